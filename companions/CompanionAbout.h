#pragma once
// The about box as the companion programs fill it: the product name, the copyright line
// (text 1381), the program's comment (text 1382) and the version line (text 1383 with the
// version and the time the program was built), in the current language.

#include <QPointer>
#include <QString>

class TAboutBoxDlg;

void FillCompanionAbout(TAboutBoxDlg &about, const QString &productName, const QString &versionText);

// The about box of a companion window, made on first use (owned by owner): brought to the
// front when it shows, else filled and shown without blocking. True when it was shown now.
bool ShowCompanionAbout(QPointer<TAboutBoxDlg> &about, QObject *owner, const QString &productName,
                        const QString &versionText);
