// The floor under a clock at rest: the least a Qt program on X can do to show the second.
// One small window painting the time of day, woken on each whole second of the wall clock and
// painting the new text within that wake-up, its image sent over the X connection as the
// clock sends its own. With --no-paint the timer wakes it as often and nothing is painted:
// the cost of the wake-up alone. bench/run.sh measures both beside tymclock.
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace
{
class Face : public QWidget
{
public:
    QString text;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text);
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    const bool paint = !app.arguments().contains(QStringLiteral("--no-paint"));
    Face face;
    QFont font = face.font();
    font.setPointSize(20);
    face.setFont(font);
    face.resize(200, 50);
    face.setWindowTitle(QStringLiteral("bare clock"));
    face.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (paint) {
            face.text = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
            face.repaint();
        }
        timer.start(1000 - int(QDateTime::currentMSecsSinceEpoch() % 1000) + 2);
    });
    timer.start(0);
    return app.exec();
}
