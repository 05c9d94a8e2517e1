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

class TWrappingCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TWrappingCheckBox(QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool hitButton(const QPoint &pos) const override;
};

class TWrappingRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit TWrappingRadioButton(QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool hitButton(const QPoint &pos) const override;
};
