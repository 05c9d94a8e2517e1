/*
 * Creates, fills and shows the about box shared by the companion programs. The caller keeps the
 * guarded pointer between calls, so one box is reused for as long as it lives.
 */
#include "companions/CompanionAbout.h"

#include <QDateTime>

#include "exchange/AboutBoxDlg.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"

bool ShowCompanionAbout(QPointer<TAboutBoxDlg> &about, QObject *owner, const QString &productName,
                        const QString &versionText)
{
    // QPointer turns null when the box is destroyed, for instance with its owner, and the next
    // call then makes a new one.
    if (!about)
        about = new TAboutBoxDlg(owner);
    if (about->IsShowing()) {
        about->BringToFront();
        return false;
    }
    // Filled again before each showing, so a language changed since the last one takes effect; a
    // box already on screen keeps its texts.
    FillCompanionAbout(*about, productName, versionText);
    about->Execute(false);
    return true;
}

void FillCompanionAbout(TAboutBoxDlg &about, const QString &productName, const QString &versionText)
{
    // The time stamp of the build: the compiler's "Mmm dd yyyy" (day padded with a blank).
    static const QDateTime built = QDateTime::fromString(QStringLiteral(__DATE__ " " __TIME__).simplified(),
                                                         QStringLiteral("MMM d yyyy hh:mm:ss"));
    about.ProductName = productName;
    about.Title = text(1380);
    about.Copyright = Format(text(1381), {QStringLiteral("2017")});
    about.Comments = text(1382);
    about.Version =
        Format(text(1383), {versionText, FormatDateTime(QStringLiteral("c"), FromQDateTime(built))});
    about.Language = LanguageOffset == LanguageEnglish ? TAboutBoxDlg::lnEnglish : TAboutBoxDlg::lnGerman;
}
