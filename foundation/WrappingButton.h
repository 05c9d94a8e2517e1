#pragma once
// A check box or radio button whose caption breaks into lines where the room its layout
// gives it is narrower than the caption (a small screen, a large font, a longer translation),
// as a word-wrapped label does: a caption that cannot break makes its page scroll sideways,
// and what stands at the right of the page is then out of view. With room, it looks and
// measures as the plain button does.

#include <QCheckBox>
#include <QRadioButton>

namespace wrapping_button
{
// The height the caption of `button` needs at `width`, indicator beside it.
int heightForWidth(const QAbstractButton *button, bool radio, int width);
// The least width: the indicator and the caption's longest word.
QSize minimumSizeHint(const QAbstractButton *button, bool radio);
// Draws the indicator and the caption broken into lines where the button is narrower than
// its caption; false where the button has the room and draws itself.
bool paint(QAbstractButton *button, bool radio);
} // namespace wrapping_button

// The button of kind Base (QCheckBox or QRadioButton) that breaks its caption.
template <class Base, bool Radio> class TWrapping : public Base
{
public:
    explicit TWrapping(QWidget *parent = nullptr) : Base(parent)
    {
        QSizePolicy policy = Base::sizePolicy();
        // A plain check box asks for its whole caption's width at the least (Minimum).
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        Base::setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return wrapping_button::heightForWidth(this, Radio, width);
    }
    QSize minimumSizeHint() const override { return wrapping_button::minimumSizeHint(this, Radio); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (!wrapping_button::paint(this, Radio))
            Base::paintEvent(e);
    }
    bool hitButton(const QPoint &pos) const override
    {
        // Every line of a broken caption takes the click, as the one line of a whole one does.
        return Base::width() < Base::sizeHint().width() ? Base::rect().contains(pos) : Base::hitButton(pos);
    }
};

using TWrappingCheckBox = TWrapping<QCheckBox, false>;
using TWrappingRadioButton = TWrapping<QRadioButton, true>;
