#pragma once
// The start dialog: asks whether to start, for the begin of work at the first start of a
// day, how the standstill since the last end counts at a later start, and for the start
// password.

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class TMaskEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTimer;
class QWidget;

class StartDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StartDialog(QWidget *parent = nullptr);

    void ShowPassword();
    void HidePassword();
    void ShowFirstStart(const QString &workStart, const QString &systemProposal,
                        const QString &programProposal);
    void ShowRestart(const QString &sinceText);
    void ShowPasswordOnly();
    void ApplyFont(const QFont &font);
    void FocusLastDigit();

    QString password() const;
    // The begin of work as "hh:nn"; empty while the edit holds no complete time.
    QString workStartText() const;
    bool standstillIsWork() const;

    QLineEdit *edtPasswort = nullptr;
    // The begin of work: "Start" stays disabled while a required place is empty.
    TMaskEdit *edtArbeitsbeginn = nullptr;
    QRadioButton *rbtnArbeitszeit = nullptr;
    QRadioButton *rbtnAbwesenheitszeit = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnStop = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The least width that shows every line of the parts shown.
    void fitWidth();
    void takeTime(QLabel *from);
    void updateBold();
    void updateStartButton();

    QWidget *panPasswort = nullptr, *panErsterStart = nullptr, *panWeitereStarts = nullptr;
    QGroupBox *gbxProgrammstillstandszeit = nullptr;
    QLabel *lblFrage = nullptr, *lblSystemstart = nullptr, *lblProgrammstart = nullptr, *lblUhrzeit = nullptr;
    QTimer *timUhrzeit = nullptr;
};

inline QPointer<StartDialog> startDialog;
