#include "settings/ScalePreview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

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

QPoint Layout::Place(const Entry &e, const QRect &work) const
{
    const int c = e.column - 1, r = e.row - 1;
    int left = work.left() + 1, top = work.top() + 1;
    for (int k = c - 1; k >= 0; --k)
        if (m_cells[k][r].placed) {
            left = m_cells[k][r].right;
            break;
        }
    for (int k = r - 1; k >= 0; --k)
        if (m_cells[c][k].placed) {
            top = m_cells[c][k].bottom;
            break;
        }
    return {left, top};
}

void Layout::Record(const Entry &e, const QPoint &topLeft, const QSize &size)
{
    Cell &cell = m_cells[e.column - 1][e.row - 1];
    cell = {true, topLeft.x(), topLeft.y(), topLeft.x() + size.width() + 1, topLeft.y() + size.height() + 1};
}

} // namespace scalepreview

TfrmScaleBy::TfrmScaleBy(const QString &name, scalepreview::Layout &layout, QWidget *parent)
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
    connect(take, &QPushButton::clicked, this, &TfrmScaleBy::btnTakeClick);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmScaleBy::btnCancelClick);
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
    // The scaled font decides what the controls need: no button row is cut off.
    QWidget::layout()->invalidate();
    QWidget::layout()->activate();
    resize(size().expandedTo(sizeHint()));
    setWindowTitle(QStringLiteral("%1 (%2 dpi)").arg(::text(2009)).arg(ppi));
    PlaceIn(layout);
}

void TfrmScaleBy::PlaceIn(scalepreview::Layout &layout)
{
    const scalepreview::Entry *e = scalepreview::Find(objectName());
    if (!e)
        return;
    const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    const QPoint at = layout.Place(*e, work);
    move(at);
    layout.Record(*e, at, frameGeometry().size());
}

void TfrmScaleBy::btnTakeClick()
{
    if (OnTake)
        OnTake(this, Z, Scaled, N);
    cancel(false);
}

void TfrmScaleBy::btnCancelClick()
{
    cancel(true);
}

void TfrmScaleBy::cancel(bool fireEvent)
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

void TfrmScaleBy::closeEvent(QCloseEvent *e)
{
    // Closing one preview by its close box closes them all, as "Abbrechen" does.
    if (!Closing) {
        Closing = true;
        if (CloseAll)
            CloseAll();
    }
    QWidget::closeEvent(e);
}
