#pragma once
// The settings wizard "Erste Schritte": eleven steps, each with a short explanation. At
// every step the clock window (OnStep) opens the place that belongs to it, and the wizard
// points at that window with the blinking red frame and stands beside it. It stays above
// the other windows while the user works in the window of the step. Opened at the very first start and by the
// remote command WIZARD; it frees itself when closed.

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

#include "clock/WizardSteps.h"

class QLabel;
class QPushButton;
class QTextBrowser;

class SetupWizard : public QWidget
{
    Q_OBJECT
public:
    explicit SetupWizard(QWidget *parent = nullptr);
    ~SetupWizard() override;

    // Marks the wizard as opened at the very first start of the program.
    void SetFirstRun(bool value);
    bool FirstRun() const { return m_steps.firstRun(); }
    // True for steps 2, 5, 6 and 7 only the first time they are shown in a first-run
    // wizard (and marks them visited); true for every other step.
    bool IsFirstVisit(int step) { return m_steps.isFirstVisit(step); }
    // Shows form (restored) with the red frame 10 pixels around it, form above the frame,
    // the wizard and form sharing the screen (shareTheScreen) so that neither covers the
    // other, nor the clock either of them.
    void HighlightForm(QWidget *form);
    // Shows step (its header, picture and text), then tells OnStep.
    void ShowStep(int step);
    int CurrentStep() const { return m_steps.step(); }
    // The current step again in the current language.
    void ReloadTexts();
    void ApplyFont(const QFont &font);

    // The three buttons.
    void btnWeiterClick();
    void btnZurueckClick();
    void btnSchliessenClick();

    std::function<void(QObject *sender, int step)> OnStep;
    std::function<void(QObject *sender)> OnFinished;
    // The control the step's text speaks of: it is scrolled into view now and whenever its
    // window is resized (the window manager gives a window that made room its size later).
    void KeepControlInView(QWidget *control);
    // After the step's control has been scrolled into view; for the session tests' record.
    std::function<void()> OnControlShown;

    QLabel *panSchritt = nullptr;
    QWidget *panBild = nullptr;
    QLabel *imgDeutsch = nullptr, *imgEnglisch = nullptr;
    QTextBrowser *rtfBeschreibung = nullptr;
    QPushButton *btnSchliessen = nullptr, *btnZurueck = nullptr, *btnWeiter = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    // A click on one of the wizard's buttons while a step's drop-down list or menu is open
    // closes that popup and still reaches the button.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void headerFont();
    void showCurrentStep();
    // Ends the text box's view at the bottom of the last line it shows whole.
    void showWholeLines();
    // The wizard and the window of a step share the screen: the wizard keeps its place for the
    // run where the window lies clear of it or can be moved clear; else it stands beside the
    // window, or, where there is no room beside it, it becomes a strip along a screen edge and
    // the window moves (and shrinks where it must) into the rest.
    void shareTheScreen(QWidget *form);
    // Moves form (shrunk down to its smallest size at most) to the nearest place in area clear
    // of the obstacles; false where there is none.
    bool fitForm(QWidget *form, const QRect &area, const QList<QRect> &obstacles);
    QRect stripPlace(const QRect &area, const QMargins &margins, const QList<QRect> &inView) const;
    int compactHeight(int width, int most) const;
    // Compact: width is the width the wizard takes then.
    void setCompact(bool compact, int width = 0);
    // The height the text needs to show its first lines whole at width, in every step.
    int firstLinesHeight(int width, int lines) const;
    // Scrolls the pages of form to its focused control.
    void showFocusedControl(QWidget *form);

    struct Moved {
        QPointer<QWidget> form;
        QRect geometry;
        QSize minimum;
    };
    WizardSteps m_steps;
    QSize m_normalSize;
    QRect m_startGeometry;  // where the run started
    bool m_placed = false;  // the wizard has taken its place for this run
    bool m_compact = false; // smaller than its own size: a corner or a strip
    QList<QRect> m_seen;    // the windows of the run, with the red frame's room around them
    QList<Moved> m_moved;   // the windows that made room for it, as they were
    int m_life = 0;         // 0 while created, 1 created, 2 placed at the first show
    // The window of the current step.
    QPointer<QWidget> m_highlighted;
    // The control the current step's text speaks of.
    QPointer<QWidget> m_control;
    void showControl();
    void scrollToControl(QWidget *control);
};

inline QPointer<SetupWizard> setupWizard;
