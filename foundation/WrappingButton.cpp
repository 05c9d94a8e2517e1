/*
 * Measures and paints a check box or radio button whose caption breaks into lines once the button
 * is narrower than its sizeHint(). Measuring and painting take the caption's place from the same
 * captionRect, so the lines break alike in both. All three public functions read sizeHint() as the
 * one-line size; a sizeHint() that called back into them would recurse.
 */
#include "foundation/WrappingButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace
{
constexpr int CaptionFlags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter;

QStyleOptionButton optionOf(const QAbstractButton *button)
{
    QStyleOptionButton o;
    o.initFrom(button);
    o.text = button->text();
    o.icon = button->icon();
    o.iconSize = button->iconSize();
    if (button->isDown())
        o.state |= QStyle::State_Sunken;
    o.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
    // A partly checked box also reports isChecked(), so On has to be taken out before NoChange
    // goes in.
    if (auto *box = qobject_cast<const QCheckBox *>(button);
        box && box->isTristate() && box->checkState() == Qt::PartiallyChecked)
        o.state = (o.state & ~QStyle::State_On & ~QStyle::State_Off) | QStyle::State_NoChange;
    return o;
}

// The room left of the caption: the indicator and the gap after it.
int indicatorRoom(const QAbstractButton *button, bool radio)
{
    const QStyle *s = button->style();
    const auto width = radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth;
    const auto spacing = radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing;
    return s->pixelMetric(width, nullptr, button) + s->pixelMetric(spacing, nullptr, button);
}

int indicatorWidth(const QAbstractButton *button, bool radio)
{
    return button->style()->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
}

int indicatorHeight(const QAbstractButton *button, bool radio)
{
    return button->style()->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, button);
}

// The height of 1 << 20 is room without a limit, so only the width shapes the lines. The width
// stays at least 1 when the button is narrower than its indicator.
QRect captionRect(const QAbstractButton *button, bool radio, int width)
{
    return QRect(indicatorRoom(button, radio), 0, std::max(1, width - indicatorRoom(button, radio)), 1 << 20);
}
} // namespace

namespace wrapping_button
{
int heightForWidth(const QAbstractButton *button, bool radio, int width)
{
    const int plain = button->sizeHint().height();
    if (width >= button->sizeHint().width())
        return plain;
    const QRect needed =
        button->fontMetrics().boundingRect(captionRect(button, radio, width), CaptionFlags, button->text());
    return std::max({plain, needed.height() + 2, indicatorHeight(button, radio)});
}

// Wide enough for the longest word, measured without the undrawn &: room 22 and a word of 70 give
// 94, unless the one-line width is smaller.
QSize minimumSizeHint(const QAbstractButton *button, bool radio)
{
    QString shown = button->text();
    shown.remove(u'&');
    int longest = 0;
    for (const QString &word : shown.split(u' ', Qt::SkipEmptyParts))
        longest = std::max(longest, button->fontMetrics().horizontalAdvance(word));
    const QSize plain = button->sizeHint();
    const int width = std::min(plain.width(), indicatorRoom(button, radio) + longest + 2);
    return QSize(width, heightForWidth(button, radio, width));
}

bool paint(QAbstractButton *button, bool radio)
{
    // False means nothing was drawn and no painter opened, so the caller has to paint the button
    // itself.
    if (button->width() >= button->sizeHint().width())
        return false;
    QStylePainter p(button);
    QStyleOptionButton o = optionOf(button);
    // The indicator at the top of the first line, as a word-wrapped label's check box stands.
    QStyleOptionButton indicator = o;
    indicator.text.clear();
    const int lineHeight = button->fontMetrics().height();
    indicator.rect = QRect(0, std::max(0, (lineHeight - indicatorHeight(button, radio)) / 2),
                           indicatorWidth(button, radio), indicatorHeight(button, radio));
    p.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, indicator);
    const QRect text = captionRect(button, radio, button->width()).intersected(button->rect());
    // Top instead of centre keeps the first line beside the indicator when the button is higher
    // than its text.
    p.drawItemText(text, (CaptionFlags & ~Qt::AlignVCenter) | Qt::AlignTop, button->palette(),
                   button->isEnabled(), button->text(), QPalette::WindowText);
    if (button->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        // Without a vertical flag the text is measured from the top, so the focus frame lies
        // around the lines as drawn.
        focus.rect =
            button->fontMetrics().boundingRect(text, CaptionFlags & ~Qt::AlignVCenter, button->text());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    return true;
}
} // namespace wrapping_button
