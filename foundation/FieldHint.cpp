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
    // A child of the field, so that it goes with the field's window.
    auto *hint = new QLabel(reason, field, Qt::ToolTip);
    hint->setObjectName(QStringLiteral("lblFieldHint"));
    hint->setPalette(QToolTip::palette());
    hint->setFont(QToolTip::font());
    hint->setAutoFillBackground(true);
    hint->setFrameShape(QFrame::Box);
    hint->setMargin(4);
    hint->setWordWrap(true);
    hint->setMaximumWidth(hint->fontMetrics().averageCharWidth() * 60);
    hint->adjustSize();
    hint->move(field->mapToGlobal(QPoint(0, field->height())));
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
