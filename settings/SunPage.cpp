// The handlers of the sun page: the place and zone controls feed the dialog's calculator,
// the results are shown at once; the places file and the year's export.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "foundation/Codec1252.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/SunTime.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "settings/OptionsWindow.h"
#include "settings/SunCities.h"

namespace
{
// A change of one of these settings ends in sunValueChanged, whether it came from the user or from
// code; the place name cbbStadt is handled apart, because it first has to fetch coordinates.
const QStringList SunControls = {
    QStringLiteral("edtLatDeg"),        QStringLiteral("edtLatMin"),      QStringLiteral("edtLatSec"),
    QStringLiteral("cbbLatDir"),        QStringLiteral("edtLonDeg"),      QStringLiteral("edtLonMin"),
    QStringLiteral("edtLonSec"),        QStringLiteral("cbbLonDir"),      QStringLiteral("cbbZenith"),
    QStringLiteral("edtTimeZoneHours"), QStringLiteral("edtTimeZoneMin"), QStringLiteral("cbxUseSysTimeZone"),
    QStringLiteral("dtpSunrise")};

QString placesFile()
{
    return UserDir + QStringLiteral("sunrise.ini");
}
} // namespace

TSunTime &OptionsWindow::SunTime()
{
    return *m_sunTime;
}

// Runs before any sun setting may change: the calculator must exist when valueChanged arrives, and
// m_sunToday must be set before the first scheduling compares it with the clock.
void OptionsWindow::setupSunService()
{
    m_sunTime = std::make_unique<TSunTime>();
    // The day the store took for "today" when it was made.
    m_sunToday = std::floor(m_store.floatValue(QStringLiteral("dtpSunrise")));
    m_sunDayTimer = new QTimer(this);
    m_sunDayTimer->setSingleShot(true);
    connect(m_sunDayTimer, &QTimer::timeout, this, [this] { sunDayChange(); });
    scheduleSunDayChange();
    // m_loading holds back only the place name here. Sun controls pass even while it is raised,
    // which sunDayChange relies on; their loop guard is m_sunSyncing, tested in sunValueChanged.
    connect(&m_store, &SettingsStore::valueChanged, this, [this](const QString &name) {
        if (SunControls.contains(name))
            sunValueChanged(name);
        else if (name == QLatin1String("cbbStadt") && !m_sunSyncing && m_loading == 0)
            cbbStadtChange();
    });
}

void OptionsWindow::setupSunPage()
{
    const std::pair<const char *, void (OptionsWindow::*)()> buttons[] = {
        {"btnStadtSpeichern", &OptionsWindow::btnStadtSpeichernClick},
        {"btnStadtLoeschen", &OptionsWindow::btnStadtLoeschenClick},
        {"btnSunriseDateiErstellen", &OptionsWindow::btnSunriseDateiErstellenClick},
    };
    // A button the window does not have is skipped. The method pointer is copied into the lambda
    // because the buttons array is gone by the time of a click.
    for (const auto &[name, handler] : buttons)
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, [this, h = handler] { (this->*h)(); });
    // The document button of the export field opens the written file.
    if (auto *open = addOpenFolderButton(QStringLiteral("fnmSunrise"), QStringLiteral("btnSunrisePathOpen")))
        connect(open, &QAbstractButton::clicked, this, [this] { btnSunrisePathOpenClick(); });
}

void OptionsWindow::applySunPlace()
{
    TSunTime &sun = *m_sunTime;
    const auto edit = [this](const char *name) { return m_store.intValue(QLatin1String(name)); };
    // At the pole or the antimeridian minutes and seconds have no room: the edits show 0
    // and the calculation takes the last second before. The direction index 1 (south,
    // east) makes the angle negative.
    const auto angle = [&](TAngle &a, const QString &prefix, int limit, const char *dir) {
        const QString deg = prefix + QStringLiteral("Deg"), min = prefix + QStringLiteral("Min"),
                      sec = prefix + QStringLiteral("Sec");
        const bool atLimit = m_store.intValue(deg) >= limit;
        for (const QString &name : {min, sec}) {
            if (auto *w = findChild<QWidget *>(name))
                w->setEnabled(!atLimit);
            if (atLimit)
                m_store.setInt(name, 0);
        }
        // Latitude 90 with direction 1 becomes 89, 59, 59 and negative. Number and sign are set
        // inside one update, since they form one value.
        a.BeginUpdate();
        if (atLimit)
            a.Set(limit - 1, 59, 59);
        else
            a.Set(m_store.intValue(deg), m_store.intValue(min), m_store.intValue(sec));
        a.SetNegative(edit(dir) == 1);
        a.EndUpdate();
    };
    angle(sun.Latitude(), QStringLiteral("edtLat"), 90, "cbbLatDir");
    angle(sun.Longitude(), QStringLiteral("edtLon"), 180, "cbbLonDir");

    static const int zenith[] = {90, 96, 102, 108};
    // The clamp keeps a stored index outside 0..3 from reading past the table. Index 0 gives 90
    // degrees 50 minutes, index 2 gives 102 degrees 0 minutes.
    const int z = std::clamp(edit("cbbZenith"), 0, 3);
    sun.ZenithDistance().Set(zenith[z], z == 0 ? 50 : 0, 0);
    for (const char *name : {"cbbLatDir", "cbbLonDir", "cbbZenith"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            setTag(w, edit(name));
}

// The one path from the controls to the results: zone, then place, then display. It returns at
// once while m_sunSyncing is set, because ShowSystemTimeZone writes the zone edits, which are sun
// controls themselves, and would otherwise call back into here.
void OptionsWindow::sunValueChanged(const QString &name)
{
    if (m_sunSyncing)
        return;
    TSunTime &sun = *m_sunTime;
    const bool useSys = m_store.boolValue(QStringLiteral("cbxUseSysTimeZone"));
    enableZoneEdits();
    if (name == QLatin1String("dtpSunrise"))
        sun.SetDate(m_store.floatValue(name));
    if (useSys) {
        if (!sun.UseSysTimeZone())
            sun.SetUseSysTimeZone(true);
        ShowSystemTimeZone();
    } else {
        // The edits keep the zone last shown, and the calculation takes it.
        sun.SetUseSysTimeZone(false);
        sun.SetTimeZone(ZoneFromEdits(m_store.intValue(QStringLiteral("edtTimeZoneHours")),
                                      m_store.intValue(QStringLiteral("edtTimeZoneMin"))));
    }
    applySunPlace();
    ShowSunTimes();
}

// The zone is typed in only while the system's zone is not taken.
void OptionsWindow::enableZoneEdits()
{
    const bool useSys = m_store.boolValue(QStringLiteral("cbxUseSysTimeZone"));
    for (const char *n : {"edtTimeZoneHours", "edtTimeZoneMin", "lblEdtTimeZoneHours", "lblEdtTimeZoneMin"})
        if (auto *w = findChild<QWidget *>(QLatin1String(n)))
            w->setEnabled(!useSys);
}

void OptionsWindow::scheduleSunDayChange()
{
    const TDateTime t = now();
    // The date has already moved on since m_sunToday was taken, so sunDayChange is due now; 0 lets
    // it run from the event loop instead of from inside this call.
    if (std::floor(t) != m_sunToday) {
        m_sunDayTimer->start(0);
        return;
    }
    // At 18:00 a quarter of a day is left: 0.25 * 86400000 = 21600000 ms. Even a whole day plus
    // the 20 ms fits an int.
    const double toMidnight = (std::floor(t) + 1 - t) * MSecsPerDay;
    // A little past midnight, so that the new day has begun by any clock's rounding.
    m_sunDayTimer->start(int(std::min(std::ceil(toMidnight), double(MSecsPerDay))) + 20);
}

// Runs from the timer and always sets it again, so the single shot goes on day after day. If it
// fires while the date is still the old one, nothing but the new scheduling happens.
void OptionsWindow::sunDayChange()
{
    const TDateTime today = std::floor(now());
    if (today != m_sunToday) {
        // A date the user picked stays; only "today" follows the calendar.
        if (std::floor(m_store.floatValue(QStringLiteral("dtpSunrise"))) == m_sunToday) {
            // m_loading keeps the automatic step from counting as a user's change. m_sunSyncing is
            // left alone, so valueChanged still reaches sunValueChanged and the times are
            // recalculated for the new day.
            ++m_loading;
            m_store.setFloat(QStringLiteral("dtpSunrise"), today);
            --m_loading;
        }
        // Stored only after the comparison above, which needs the old day: with 45000 as the old
        // today, a picked 45000 moves to 45001 and a picked 45010 stays.
        m_sunToday = today;
    }
    scheduleSunDayChange();
}

void OptionsWindow::ShowSystemTimeZone()
{
    // Below stage 3 nothing is shown, and without the system zone the edits hold the user's own
    // zone, which must not be overwritten.
    if (Stage.value() < 3 || !m_sunTime->UseSysTimeZone())
        return;
    int hours = 0, minutes = 0;
    ZoneToEdits(m_sunTime->TimeZone(), hours, minutes);
    // Shown, not entered: no write back, and no change of the settings.
    const bool was = m_sunSyncing;
    // The old value is put back afterwards instead of false, so a caller that already holds the
    // guard keeps it.
    m_sunSyncing = true;
    ++m_loading;
    m_store.setInt(QStringLiteral("edtTimeZoneHours"), hours);
    m_store.setInt(QStringLiteral("edtTimeZoneMin"), minutes);
    --m_loading;
    m_sunSyncing = was;
}

void OptionsWindow::ShowSunTimes()
{
    if (Stage.value() < 3)
        return;
    TSunTime &sun = *m_sunTime;
    sun.SetDate(m_store.floatValue(QStringLiteral("dtpSunrise")));
    const bool was = m_sunSyncing;
    m_sunSyncing = true;
    ++m_loading;
    m_store.setText(QStringLiteral("lblSunrise"), suncities::TimeCell(sun.Sunrise()));
    m_store.setText(QStringLiteral("lblNoon"), suncities::TimeCell(sun.SolarNoon()));
    m_store.setText(QStringLiteral("lblSunset"), suncities::TimeCell(sun.Sunset()));
    const auto length = sun.DayLength();
    m_store.setText(QStringLiteral("lblDaylight"),
                    length ? FormatDuration(text(1205), RoundToMinute(*length)) : QStringLiteral("N/A"));
    --m_loading;
    m_sunSyncing = was;
}

// ---- places ---------------------------------------------------------------------------

void OptionsWindow::LoadCityList()
{
    if (!QFileInfo::exists(placesFile()))
        return;
    auto *combo = findChild<QComboBox *>(QStringLiteral("cbbStadt"));
    if (!combo)
        return;
    // Clearing and refilling an editable combo box changes its text, so the typed name is read
    // first and put back at the end.
    const QString current = m_store.textValue(QStringLiteral("cbbStadt"));
    const bool was = m_sunSyncing;
    // Two guards for two routes: m_sunSyncing stops cbbStadtChange when the store reports the
    // name, the blocker stops the combo box's own signals.
    m_sunSyncing = true;
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(suncities::LoadNames(placesFile()));
    combo->setEditText(current);
    m_sunSyncing = was;
}

void OptionsWindow::enableCityButtons()
{
    const bool any = !m_store.textValue(QStringLiteral("cbbStadt")).isEmpty();
    for (const char *name : {"btnStadtSpeichern", "btnStadtLoeschen"})
        if (auto *b = findChild<QWidget *>(QLatin1String(name)))
            b->setEnabled(any);
}

void OptionsWindow::btnStadtSpeichernClick()
{
    const QString name = m_store.textValue(QStringLiteral("cbbStadt"));
    if (name.isEmpty())
        return;
    // A name the file cannot hold as its key would come back as another place, or break
    // the file's lines.
    if (!suncities::IsStorableName(name)) {
        // The file is written in Windows-1252: a letter outside it ("Ł") is named as the
        // reason, apart from the characters that break the file's lines.
        const auto outside =
            std::find_if(name.cbegin(), name.cend(), [](QChar c) { return !cp1252::canEncode(c); });
        showInfo(outside != name.cend() ? Format(text(9014), {name, QString(*outside)})
                                        : Format(text(5421), {name}));
        return;
    }
    const auto coordinate = [this](const char *deg, const char *min, const char *sec, const char *dir) {
        suncities::Coordinate c;
        c.degrees = m_store.intValue(QLatin1String(deg));
        c.minutes = m_store.intValue(QLatin1String(min));
        c.seconds = m_store.intValue(QLatin1String(sec));
        c.direction = m_store.intValue(QLatin1String(dir));
        return c;
    };
    const QString value =
        suncities::FormatValue(coordinate("edtLatDeg", "edtLatMin", "edtLatSec", "cbbLatDir"),
                               coordinate("edtLonDeg", "edtLonMin", "edtLonSec", "cbbLonDir"));
    QString error;
    if (!suncities::SavePlace(placesFile(), name, value, &error)) {
        // An empty error means SavePlace refused the name itself; otherwise the text tells what
        // went wrong with the file.
        showError(error.isEmpty() ? Format(text(5421), {name}) : error);
        return;
    }
    OptionHasChanged(nullptr);
    LoadCityList();
}

void OptionsWindow::btnStadtLoeschenClick()
{
    const QString name = m_store.textValue(QStringLiteral("cbbStadt"));
    QString error;
    if (!suncities::DeletePlace(placesFile(), name, &error)) {
        showError(error);
        return;
    }
    // The name must go before LoadCityList, which restores whatever the setting holds. Emptying it
    // also runs cbbStadtChange, which disables both buttons and leaves the coordinates as they
    // are.
    m_store.setText(QStringLiteral("cbbStadt"), QString());
    OptionHasChanged(nullptr);
    LoadCityList();
    if (auto *combo = findChild<QComboBox *>(QStringLiteral("cbbStadt"))) {
        combo->setFocus();
        if (isVisible() && combo->count() > 0)
            combo->showPopup();
    }
}

// Also runs for a name that is not in the file: ReadValue then gives an empty text and the
// coordinates stay, so they can be saved under the new name.
void OptionsWindow::cbbStadtChange()
{
    OptionHasChanged(nullptr);
    enableCityButtons();
    const QString name = m_store.textValue(QStringLiteral("cbbStadt"));
    if (name.isEmpty())
        return;
    const QString value = suncities::ReadValue(placesFile(), name);
    if (value.isEmpty())
        return;
    suncities::ReadCoordinate lat, lon;
    suncities::ParseValue(value, lat, lon);
    const auto put = [this](const char *field, const std::optional<int> &v) {
        if (v)
            m_store.setInt(QLatin1String(field), *v);
    };
    // Degrees go first. Each write can run applySunPlace at once, and with an old latitude of 90
    // still in place it would set freshly written minutes and seconds back to 0.
    put("edtLatDeg", lat.degrees);
    put("edtLatMin", lat.minutes);
    put("edtLatSec", lat.seconds);
    put("cbbLatDir", lat.direction);
    put("edtLonDeg", lon.degrees);
    put("edtLonMin", lon.minutes);
    put("edtLonSec", lon.seconds);
    put("cbbLonDir", lon.direction);
    // One calculation with the complete place, whatever the single writes above caused. Of the
    // names, only dtpSunrise makes a difference inside.
    sunValueChanged(QStringLiteral("cbbLonDir"));
}

// ---- the export -------------------------------------------------------------------------

namespace
{
QString exportFileName(const QString &field)
{
    // The quotes go first, so blanks inside them are trimmed as well; export and open button share
    // this and reach the same file.
    return WithoutEnclosingQuotes(field).trimmed();
}
} // namespace

bool OptionsWindow::confirm(const QString &question, const QString &caption)
{
    if (ConfirmHook)
        return ConfirmHook(question);
    return QMessageBox::question(this, caption.isEmpty() ? windowTitle() : caption, question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void OptionsWindow::btnSunriseDateiErstellenClick()
{
    auto *button = findChild<QWidget *>(QStringLiteral("btnSunriseDateiErstellen"));
    if (button)
        button->setEnabled(false);
    // Every return below, early or late, passes this guard, so the button and the cursor come back
    // after each refusal and failure too.
    const auto done = qScopeGuard([button] {
        if (button)
            button->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const QString file = exportFileName(m_store.textValue(QStringLiteral("fnmSunrise")));
    m_store.setText(QStringLiteral("fnmSunrise"), SettingsStore::quoteIfBlank(file));
    if (file.isEmpty()) {
        showInfo(text(120));
        return;
    }
    QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir() && !MakeOwnerOnlyPath(folder)) {
        showInfo(text(110));
        return;
    }
    const QString shortName = QFileInfo(file).fileName();
    if (QFileInfo::exists(file) && !confirm(Format(text(109), {shortName})))
        return;

    suncities::ExportOptions options;
    options.year = m_store.intValue(QStringLiteral("edtSunriseYear"));
    if (m_store.boolValue(QStringLiteral("rbtnSunriseTab"))) {
        options.separator = u'\t';
    } else {
        const QString sep = m_store.textValue(QStringLiteral("edtSunriseTrenn"));
        // Without a separator the cells would run together into one column.
        if (sep.isEmpty()) {
            showInfo(text(5420));
            return;
        }
        options.separator = sep.at(0);
    }
    // Without a limiter, or with an empty field, it stays empty and the cells are written bare; of
    // a longer text only the first character counts.
    if (!m_store.boolValue(QStringLiteral("rbtnSunriseKeine")))
        options.limiter = m_store.textValue(QStringLiteral("edtSunriseGrenze")).left(1);
    if (m_store.boolValue(QStringLiteral("cbxSunriseTitle")))
        for (int id = 1940; id <= 1944; ++id)
            options.headers << text(id);
    options.dateFormat = DateFormat;

    // A calculator of its own, since ExportBytes moves the date through the whole year and would
    // leave the page's one on 31 December.
    TSunTime calculator;
    calculator.CopySettings(*m_sunTime);
    QString error;
    if (!suncities::ExportFile(file, calculator, options, &error)) {
        showError(Format(text(102), {file}) + (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error));
        if (!QFileInfo::exists(file))
            showInfo(text(111));
        return;
    }
    if (confirm(Format(text(128), {shortName})))
        platform::desktopOpener().open(file, QString());
}

void OptionsWindow::btnSunrisePathOpenClick()
{
    const QString file = exportFileName(m_store.textValue(QStringLiteral("fnmSunrise")));
    if (file.isEmpty()) {
        showInfo(text(120));
        return;
    }
    // Only an existing file is opened; a folder of that name or a missing file gets the message.
    if (QFileInfo(file).isFile())
        platform::desktopOpener().open(file, QString());
    else
        showInfo(Format(text(103), {QFileInfo(file).fileName()}));
}
