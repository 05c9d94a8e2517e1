#pragma once
// The notice shown while the program waits at its end for a running backup, with a bar
// that fills up to the latest moment it waits.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "foundation/DateTime.h"

class QLabel;
class QProgressBar;
class QTimer;

class ClosingNotice : public QDialog
{
    Q_OBJECT
public:
    // now: the clock the bar follows (the wall clock unless a test hands in its own).
    explicit ClosingNotice(QWidget *parent = nullptr, std::function<TDateTime()> now = {});
    // Starts the bar towards the deadline.
    void SetDeadline(TDateTime deadline);
    // One update of the bar; closes the window once the deadline has passed.
    void timUpdateTimer();
    int position() const;

    // The bar's value with the given whole seconds left (0..1500 over five minutes).
    static int BarPosition(qint64 secondsLeft);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_centred = false;
    std::function<TDateTime()> m_now;
    TDateTime m_deadline = 0;
    QLabel *lblBeenden = nullptr;
    QProgressBar *pbrActive = nullptr;
    QTimer *timUpdate = nullptr;
};

inline QPointer<ClosingNotice> closingNotice;
