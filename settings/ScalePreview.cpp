#include "settings/ScalePreview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "foundation/AppFont.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "platform/Monitors.h"

namespace scalepreview
{

const Entry *Find(const QString &name)
{
    for (const Entry &e : Table)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

QString ScaleText(const Entry &e)
{
    return e.automatic ? QStringLiteral("Automatic Scale")
                       : QStringLiteral("Z = %1; N = %2").arg(e.z).arg(e.n);
}

QString PercentText(int z, int n)
{
    if (n <= 0)
        return QString();
    const double p = z * 100.0 / n;
    if (z < n && p != std::floor(p))
        return QString::asprintf("%2.1f%%", p);
    return QStringLiteral("%1%").arg(qRound(p));
}

namespace
{
constexpr int Gap = 1;

// Fills the windows in `order` into the work area, each at the highest free spot, then the
// one furthest left. One that finds no room stays at the top left corner; false then.
bool fill(const QList<QSize> &frames, const QList<int> &order, const QRect &work, QList<QPoint> &at)
{
    at = QList<QPoint>(frames.size(), work.topLeft());
    bool all = true;
    QList<QRect> placed;
    for (int i : order) {
        const QSize size = frames[i];
        QList<QPoint> spots{work.topLeft() + QPoint(Gap, Gap)};
        for (const QRect &a : placed) {
            for (const QRect &b : placed)
                spots << QPoint(a.right() + 1 + Gap, b.bottom() + 1 + Gap);
            spots << QPoint(a.right() + 1 + Gap, work.top() + Gap)
                  << QPoint(work.left() + Gap, a.bottom() + 1 + Gap);
        }
        std::sort(spots.begin(), spots.end(), [](const QPoint &l, const QPoint &r) {
            return l.y() != r.y() ? l.y() < r.y() : l.x() < r.x();
        });
        const auto free = std::find_if(spots.begin(), spots.end(), [&](const QPoint &p) {
            const QRect r(p, size);
            const QRect apart = r.adjusted(-Gap, -Gap, Gap, Gap);
            return work.contains(r) && std::none_of(placed.begin(), placed.end(),
                                                    [&](const QRect &o) { return o.intersects(apart); });
        });
        if (free == spots.end()) {
            all = false;
            continue;
        }
        at[i] = *free;
        placed << QRect(*free, size);
    }
    return all;
}

// The table's own grid: each column's previews below each other, a column right of the
// widest one before it; false when it leaves the work area.
bool grid(const QList<QSize> &frames, const QRect &work, QList<QPoint> &at)
{
    if (frames.size() != Count)
        return false;
    at = QList<QPoint>(frames.size(), work.topLeft());
    int x = work.left() + Gap;
    for (int column = 1; column <= 4; ++column) {
        int y = work.top() + Gap, width = 0;
        for (int i = 0; i < Count; ++i) {
            if (Table[i].column != column)
                continue;
            at[i] = {x, y};
            if (!work.contains(QRect(at[i], frames[i])))
                return false;
            y += frames[i].height() + Gap;
            width = std::max(width, frames[i].width());
        }
        x += width + Gap;
    }
    return true;
}
} // namespace

QList<QPoint> Arrange(const QList<QSize> &frames, const QRect &work)
{
    QList<QPoint> at;
    if (grid(frames, work, at))
        return at;
    // Biggest first packs closest as a rule; a small screen may need another order, which a
    // bounded search with a fixed seed finds (the same one at every opening).
    QList<int> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    auto area = [&](int i) { return frames[i].width() * frames[i].height(); };
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return area(l) > area(r); });
    QList<QPoint> first;
    if (fill(frames, order, work, first))
        return first;
    std::mt19937 random(1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::shuffle(order.begin(), order.end(), random);
        if (fill(frames, order, work, at))
            return at;
    }
    return first;
}

} // namespace scalepreview

ScalePreviewWindow::ScalePreviewWindow(const QString &name, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    // Scaling is what this window shows: it takes the font, but not the program's scaling.
    ApplyAppFont(this);

    auto *outer = new QVBoxLayout(this);
    auto *animation = new QProgressBar(this);
    animation->setObjectName(QStringLiteral("Animate"));
    animation->setRange(0, 0); // runs without end
    animation->setTextVisible(false);
    outer->addWidget(animation);
    auto *samples = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i) {
        auto *b = new QPushButton(QString::number(i), this);
        b->setObjectName(QStringLiteral("btnSample%1").arg(i));
        samples->addWidget(b);
    }
    outer->addLayout(samples);
    m_scale = new QLabel(this);
    m_scale->setObjectName(QStringLiteral("lblScale"));
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("lblPercent"));
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_scale, 1);
    labels->addWidget(m_percent);
    outer->addLayout(labels);
    auto *buttons = new QHBoxLayout;
    auto *take = new QPushButton(this);
    take->setObjectName(QStringLiteral("btnTake"));
    setTag(take, 7930);
    auto *cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    setTag(cancelButton, 8900);
    buttons->addWidget(take);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);
    connect(take, &QPushButton::clicked, this, &ScalePreviewWindow::btnTakeClick);
    connect(cancelButton, &QPushButton::clicked, this, &ScalePreviewWindow::btnCancelClick);
    TranslateForm(this);

    const scalepreview::Entry *e = scalepreview::Find(name);
    if (!e)
        return;
    const int ppi = platform::WindowPixelsPerInch(this);
    if (e->automatic) {
        Z = N = ppi;
        Scaled = true;
        m_scale->setText(scalepreview::ScaleText(*e));
    } else {
        Z = e->z;
        N = e->n;
        m_scale->setText(scalepreview::ScaleText(*e));
        m_percent->setText(scalepreview::PercentText(Z, N));
    }
    ScaleFormBy(this, QSize(180, 100), Z, N, Scaled);
    // A push button is at least 80 pixels wide by the style, whatever the scale: that would
    // make every small preview as wide as three of them. The buttons take what their text
    // needs at the preview's font instead.
    // Margins and gaps shrink and grow with the scale too, as the design's would.
    const int gap = std::max(1, qRound(4.0 * Z / N));
    for (QLayout *l : findChildren<QLayout *>()) {
        l->setSpacing(gap);
        if (l == QWidget::layout())
            l->setContentsMargins(gap, gap, gap, gap);
    }
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setSizePolicy(QSizePolicy::Ignored, b->sizePolicy().verticalPolicy());
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) +
                           2 * b->fontMetrics().averageCharWidth());
    }
    // The scaled font decides what the controls need: no button row is cut off.
    QWidget::layout()->invalidate();
    QWidget::layout()->activate();
    // The size is what the preview shows: fixed, which also keeps window managers from
    // offering to maximise it.
    setFixedSize(size().expandedTo(sizeHint()));
    setWindowTitle(QStringLiteral("%1 (%2 dpi)").arg(::text(2009)).arg(ppi));
}

void ScalePreviewWindow::btnTakeClick()
{
    // The previews go first: they stay on top, and the question the choice may bring (the
    // restart) would open under them.
    const auto take = OnTake;
    const int z = Z, n = N;
    const bool scaled = Scaled;
    cancel(false);
    if (take)
        take(this, z, scaled, n);
}

void ScalePreviewWindow::btnCancelClick()
{
    cancel(true);
}

void ScalePreviewWindow::cancel(bool fireEvent)
{
    if (Closing)
        return;
    Closing = true;
    if (fireEvent && OnCancel)
        OnCancel(this);
    if (CloseAll)
        CloseAll();
    close();
}

void ScalePreviewWindow::closeEvent(QCloseEvent *e)
{
    // Closing one preview by its close box closes them all, as "Abbrechen" does.
    if (!Closing) {
        Closing = true;
        if (CloseAll)
            CloseAll();
    }
    QWidget::closeEvent(e);
}
