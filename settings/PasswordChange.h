#pragma once
// The small dialog in which a password is typed: one field, or two that must agree (the
// second turns green when they do and red when they do not, and OK waits for green). It
// only collects the text; the caller decides how it is kept.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // Without a caller's limit both fields take this many characters, so that whatever
    // fits the first also fits the confirmation (volume passwords reach 64).
    static constexpr int DefaultMaxLength = 64;

    explicit PasswordDialog(QWidget *parent = nullptr);
    ~PasswordDialog() override;

    void InitSingleEntry(const QString &text, int maxLength = 0);
    void InitWithConfirmation(const QString &text, int maxLength = 0);
    QString password() const;

    // The check of the two fields; public for the tests and the window selector.
    void CheckConfirmation();
    bool confirmationMatches() const { return m_matches; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void cbxPasswortAnzeigenClick(bool checked);

    QLineEdit *edtPasswort = nullptr, *edtPwConfirmed = nullptr;
    QCheckBox *cbxPasswortAnzeigen = nullptr;
    QWidget *panConfirm = nullptr;
    QPushButton *btnOK = nullptr, *btnAbbrechen = nullptr;
    bool m_shown = false;
    bool m_matches = true;
};

inline QPointer<PasswordDialog> passwordDialog;
