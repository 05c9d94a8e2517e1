#include "foundation/FieldHint.h"

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace
{
QPointer<QLabel> shownHint;
}

void ShowFieldHint(QWidget *field, const QString &reason)
{
    if (!field)
        return;
    HideFieldHint();
    // A child of the field, so that it goes with the field's window; clicks go through it
    // to whatever lies below.
    auto *hint = new QLabel(reason, field, Qt::ToolTip | Qt::WindowTransparentForInput);
    hint->setObjectName(QStringLiteral("lblFieldHint"));
    hint->setPalette(QToolTip::palette());
    hint->setFont(QToolTip::font());
    hint->setAutoFillBackground(true);
    hint->setFrameShape(QFrame::Box);
    hint->setMargin(4);
    hint->setWordWrap(true);
    hint->setMaximumWidth(hint->fontMetrics().averageCharWidth() * 60);
    hint->adjustSize();
    // Beside the field, so that the fields below stay in view.
    hint->move(field->mapToGlobal(QPoint(field->width() + 4, 0)));
    hint->show();
    constexpr int ShownMilliseconds = 8000;
    QTimer::singleShot(ShownMilliseconds, hint, [hint] {
        hint->hide();
        hint->deleteLater();
    });
    shownHint = hint;
}

void HideFieldHint()
{
    if (!shownHint)
        return;
    shownHint->hide();
    shownHint->deleteLater();
    shownHint = nullptr;
}

QString FieldHintText()
{
    return shownHint && shownHint->isVisible() ? shownHint->text() : QString();
}
