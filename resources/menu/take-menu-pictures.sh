#!/bin/sh
# Takes the menu pictures (16 x 16) from Debian's adwaita-icon-theme, whose icons are free
# under LGPL-3 or CC-BY-SA-3.0 (see /usr/share/doc/adwaita-icon-theme/copyright). Run once
# with the package installed; the pictures are kept beside this script and SOURCES.txt
# names the icon each one was taken from.
set -e
cd "$(dirname "$0")"
theme=/usr/share/icons/Adwaita/16x16
echo "Menu pictures: 16 x 16 icons of the Adwaita icon theme (Debian package adwaita-icon-theme)," > SOURCES.txt
echo "licensed LGPL-3 or CC-BY-SA-3.0, by the GNOME Project (see the package's copyright file)." >> SOURCES.txt
echo "" >> SOURCES.txt
while read -r picture icon; do
  [ -n "$picture" ] || continue
  file=$(ls "$theme"/*/"$icon".symbolic.png | head -1)
  cp "$file" "$picture.png"
  echo "$picture.png	$icon" >> SOURCES.txt
done <<'LIST'
imgBeenden application-exit-symbolic
imgHauptparameterdatei document-properties-symbolic
imgHomepage go-home-symbolic
imgZeitRechner accessories-calculator-symbolic
imgTools applications-utilities-symbolic
imgAktivitaeten view-list-bullet-symbolic
imgStoppuhr preferences-system-time-symbolic
imgTimer alarm-symbolic
imgAktivitaetenhistorie document-open-recent-symbolic
imgProblemMelden dialog-warning-symbolic
imgModule view-app-grid-symbolic
imgAktivitaetenDefinieren document-edit-symbolic
imgAktivitaetenliste view-list-symbolic
imgLanguage preferences-desktop-locale-symbolic
imgOptionen preferences-system-symbolic
imgInfo help-about-symbolic
imgErledigungen emblem-ok-symbolic
imgProtokollierung x-office-calendar-symbolic
imgFtpClient folder-remote-symbolic
imgAktivitaetenPlanen appointment-new-symbolic
imgAktivitaetenAuswerten x-office-spreadsheet-symbolic
imgSelected object-select-symbolic
imgUnselected checkbox-symbolic
imgChecked checkbox-checked-symbolic
imgUnchecked checkbox-symbolic
imgCountdown task-due-symbolic
imgPause media-playback-pause-symbolic
imgClientStarten media-playback-start-symbolic
imgMinimieren window-minimize-symbolic
imgWiederherstellen window-restore-symbolic
imgAktivitaetenerinnerung appointment-soon-symbolic
imgEspeak audio-speakers-symbolic
imgAbwesenheiten system-users-symbolic
imgFeiertage starred-symbolic
imgAnzeige video-display-symbolic
imgVariablenAnzeigen view-more-symbolic
imgExport document-send-symbolic
imgUpdate software-update-available-symbolic
imgAktivitaet user-available-symbolic
imgPresentation preferences-desktop-display-symbolic
imgWochenuebersicht view-grid-symbolic
imgTimers view-dual-symbolic
imgShow view-reveal-symbolic
imgCopy edit-copy-symbolic
imgDelete edit-delete-symbolic
imgEdit document-edit-symbolic
imgHide view-conceal-symbolic
imgNew document-new-symbolic
imgNewSub list-add-symbolic
imgTest media-record-symbolic
imgHandbuch help-browser-symbolic
LIST
