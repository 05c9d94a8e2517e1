#pragma once
// The query dialog: one labelled field per query of a macro; on OK the macro's commands go
// to the macro runner with the answers in place of the query tokens. A count-down (MAXWAIT)
// answers by itself: OK when every required field is filled, else Cancel.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

#include "foundation/DateTime.h"
#include "tools/QueryLanguage.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWidget;

class MacroQueryDialog : public QDialog
{
    Q_OBJECT
public:
    // The answered macro as commands (answers never add or split one, see AnswerMacro).
    using TSendMacroEvent =
        std::function<void(QObject *sender, const QString &name, const QStringList &commands)>;

    explicit MacroQueryDialog(QWidget *owner = nullptr);
    ~MacroQueryDialog() override;

    // The definition of a lookup key ("???" key "???" when the list has none).
    std::function<QString(const QString &key)> LookupQuery;
    // Brings the target window back to the front after the dialog closed.
    std::function<void(quintptr target)> ActivateTarget;
    // Makes the field of a MASKEDIT row (a plain edit by default).
    static inline std::function<QLineEdit *(QWidget *parent, const QString &mask)> MaskedEditFactory;
    // The wall clock, replaceable in tests.
    std::function<TDateTime()> Now;
    TSendMacroEvent OnSendMacro;

    void ShowQueries(const QString &name, const QString &text, quintptr targetWnd, bool testMode);
    void AddQuery(const QString &token, const QString &definition);
    // The 200 ms tick of the count-down: run once when the dialog is shown, then by the
    // dialog's own timer until it answers.
    void CountDownTick();
    bool AllRequiredFilled() const;
    int QueryCount() const { return int(m_rows.size()); }

    // Row access for tests and the window selector.
    QWidget *Field(int row) const;
    QLabel *Label(int row) const;
    QLabel *CountDownLabel() const { return m_countDown; }
    QLabel *InfoLabel() const { return m_info; }

    void btnOKClick();
    void btnAbbrechenClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Row {
        TQueryEntry entry;
        QLabel *label = nullptr;
        QWidget *field = nullptr;
    };
    QString answerOf(const Row &row) const;
    QString fieldText(const Row &row) const;
    void queryChanged(int row);
    void updateInfo();
    QLabel *infoLabel(QLabel *&label);
    TDateTime now() const;

    QString m_macroName, m_macroText;
    quintptr m_target = 0;
    bool m_testMode = false;
    bool m_accepted = false;
    QList<Row> m_rows;
    TDateTime m_maxWait = 0;
    TDateTime m_deadline = 0;
    bool m_hasMaxWait = false;
    QTimer *m_countDownTimer = nullptr;

    QWidget *panClient = nullptr, *panInfo = nullptr, *panUnten = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr, *m_infoLayout = nullptr;
    QPushButton *btnOK = nullptr, *btnAbbrechen = nullptr;
    QLabel *m_info = nullptr, *m_countDown = nullptr;
};

inline QPointer<MacroQueryDialog> macroQueryDialog;
