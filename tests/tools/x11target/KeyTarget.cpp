// A window of another process that receives typed keys: a text field with the focus whose
// text is written (UTF-8) to the file named by the first argument after every change.
// With "--clipboard TEXT [secret]" it owns the clipboard instead, holding TEXT (marked as a
// password manager's secret with "secret"), until it is ended.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    if (argc >= 3 && QByteArray(argv[1]) == "--clipboard") {
        auto *data = new QMimeData;
        data->setText(QString::fromUtf8(argv[2]));
        if (argc >= 4 && QByteArray(argv[3]) == "secret")
            data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(data);
        return app.exec();
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("key target"));
    edit.setGeometry(0, 0, 600, 400);
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&edit, out] {
        QSaveFile f(out);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(edit.toPlainText().toUtf8());
            f.commit();
        }
    });
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    // Tell the test that the field has the focus.
    QTimer::singleShot(0, [&edit, out] {
        auto ready = [&edit, out] {
            if (!edit.hasFocus() || !edit.isActiveWindow())
                return false;
            QSaveFile f(out + QStringLiteral(".ready"));
            return f.open(QIODevice::WriteOnly) && f.commit();
        };
        if (!ready()) {
            auto *t = new QTimer(&edit);
            QObject::connect(t, &QTimer::timeout, [t, ready] {
                if (ready())
                    t->stop();
            });
            t->start(20);
        }
    });
    return app.exec();
}
