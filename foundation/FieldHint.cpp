#include "foundation/FieldHint.h"

#include <QApplication>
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
// The field the note speaks of, and whether it was shown as the focus left that field (a
// value refused on leaving): that move of the focus does not take the note away.
QPointer<QWidget> hintField;
bool shownOnLeaving = false;

bool within(const QWidget *w, const QWidget *field)
{
    return w && field && (w == field || field->isAncestorOf(w) || w->isAncestorOf(field));
}

// The note goes when the user moves on to another field.
void followFocus()
{
    static bool following = false;
    if (following || !qApp)
        return;
    following = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *old, QWidget *now) {
        if (!shownHint || within(now, hintField))
            return;
        if (shownOnLeaving && within(old, hintField)) {
            shownOnLeaving = false;
            return;
        }
        HideFieldHint();
    });
}
} // namespace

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
    hintField = field;
    const QWidget *focus = QApplication::focusWidget();
    shownOnLeaving = !within(focus, field);
    followFocus();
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
