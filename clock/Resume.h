#pragma once
// The dialog after waking from a standby that switched the absence on: end the absence,
// keep it, or end the program.

#include <QDialog>
#include <QPointer>

#include "clock/PowerEvents.h"

class ResumeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ResumeDialog(QWidget *parent = nullptr);
    bool IsReady() const { return m_ready; }
    // The answer; the close box ends the program.
    power::ResumeChoice choice() const { return m_choice; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_centred = false;
    power::ResumeChoice m_choice = power::ResumeChoice::EndProgram;
    bool m_ready = false;
};

inline QPointer<ResumeDialog> resumeDialog;
