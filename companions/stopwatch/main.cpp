// tymwatch: a stand-alone stopwatch with split time. Several may run side by side.

#include <QApplication>

#include "companions/stopwatch/StopwatchWindow.h"
#include "foundation/AppFont.h"
#include "foundation/FormatSettings.h"
#include "foundation/InterfaceStyle.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "platform/Session.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UseInterfaceStyle();
    QApplication::setApplicationName(QStringLiteral("KVX Stoppuhr"));
    InitFormatSettings();
    OverlayTextTable(QStringLiteral(":/tymwatch/texts-stopwatch.txt"));
    // Whole-program tests read the messages from their log instead of boxes.
    if (!TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty())
        SetMessageSink([](MessageKind, const QString &message) {
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
        });
    // English until the stored or chosen language is known.
    LanguageOffset = LanguageEnglish;
    const StopwatchOptions options = ParseStopwatchCommandLine(QApplication::arguments().mid(1));
    const QString settings = StopwatchSettingsFile(QApplication::applicationFilePath(), options.Portable,
                                                   GetSpecialFolder(CSIDL_APPDATA));

    FontSize = 9;
    InitAppFont();
    ReadScaling();

    StopwatchWindow stopwatch(options, settings, MonotonicMs, [] { return platform::uptimeMs(); });
    platform::onTerminationSignal([&stopwatch](int) { stopwatch.close(); });
    stopwatch.show();
    return QApplication::exec();
}
