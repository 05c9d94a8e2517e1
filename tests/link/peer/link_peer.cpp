// A second program of the link for the tests with real processes.
//
//   link_peer client             listens as the client, says hello to the clock (and again
//                                when it is asked to: a clock that was not listening yet
//                                asks once its link is up), prints each info item it gets
//                                ("INFO <kind> <text>") and acknowledges it, and ends after
//                                the end of the activity list
//   link_peer send <socket> <message> <hex record>
//                                sends one message and prints the answer ("RESULT <n>")

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "link/LinkRecords.h"
#include "link/LinkTransport.h"

using namespace tymlink;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("send")) {
        const int result =
            SendLinkMessageTo(args[1], args[2].toInt(), QByteArray::fromHex(args[3].toLatin1()));
        std::printf("RESULT %d\n", result);
        return 0;
    }
    if (args.value(0) != QLatin1String("client"))
        return 2;
    LinkServer server;
    if (!server.listen(QLatin1String(ClientClass))) {
        std::fprintf(stderr, "listen: %s\n", qPrintable(server.errorString()));
        return 3;
    }
    QObject::connect(&server, &LinkServer::received, &app, [&](int message, const QByteArray &record) {
        if (message != WM_INFOITEM)
            return;
        const auto info = TInfoRecord::decode(record);
        std::printf("INFO %d %s\n", info->Kind, info->Text.toUtf8().constData());
        std::fflush(stdout);
        const int ack = SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST,
                                        TRequestRecord{0, QStringLiteral("Info angekommen")}.encode());
        if (ack != LINK_HANDLED)
            app.exit(4);
        else if (info->Kind == 2 && info->Text.startsWith(QStringLiteral("Bitte melde Dich")))
            SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST,
                            TRequestRecord{2, QStringLiteral("Client ist da\t4711")}.encode());
        else if (info->Kind == 3 && info->Text == QStringLiteral("Akti\u00e4ten\u00afENDE"))
            app.exit(0);
    });
    // A clock that does not listen yet asks for the hello itself once its link is up
    // ("Bitte melde Dich"), as it does for a real client started before it.
    QTimer::singleShot(0, &app, [&] {
        SendLinkMessage(QLatin1String(ClockClass), WM_REQUEST,
                        TRequestRecord{2, QStringLiteral("Client ist da\t4711")}.encode());
    });
    QTimer::singleShot(60000, &app, [&] { app.exit(6); });
    return app.exec();
}
