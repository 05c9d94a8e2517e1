#pragma once
// The question for the date format of a month file whose stored dates do not match the
// program's date format: the user picks separator and order until the date reads.

#include <QDialog>
#include <QPointer>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TWindowFrame;

// The date format of a separator choice (0 the regional one, 1 ".", 2 "/", 3 "_", 4 ",",
// -1 none) and an order choice (0 DD MM YYYY, 1 MM DD YYYY, 2 YYYY MM DD, -1 none).
QString BuildDateFormatPattern(int separatorIndex, int orderIndex, QChar regionalSeparator);

// The choices that describe format, when it is longer than 4 characters (else both -1).
void DateFormatChoices(const QString &format, QChar regionalSeparator, int &separatorIndex, int &orderIndex);

class DateFormatDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DateFormatDialog(QWidget *owner = nullptr);

    static DateFormatDialog *CreateWithValues(QWidget *owner, const QString &dateText, const QString &format);
    void SetValues(const QString &dateText, const QString &format);

    int separatorIndex() const;
    int orderIndex() const;
    void setSeparatorIndex(int index);
    void setOrderIndex(int index);

    // Ends the dialog for good: saves its position and frees it (dateFormatDialog := nil).
    void Release();

    QLabel *lblProblem;
    QGroupBox *grpDatumTrennung;
    QGroupBox *grpDatumReihenfolge;
    QLineEdit *edtDatum;
    QLineEdit *edtDatumFormat;
    QPushButton *btnOK;
    QPushButton *btnAbbrechen;
    QPushButton *btnOptionen;

    // Set by the options window: whether it can be shown, and showing it at its
    // date-format page. Without them the options button stays hidden.
    static inline std::function<bool()> OptionsReady;
    static inline std::function<void()> ShowDateFormatOptions;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void groupClicked();
    void updateOk();

    QButtonGroup *m_separators;
    QButtonGroup *m_orders;
    TWindowFrame *m_frame;
};

// Created on the first question and kept until its close box is used.
inline QPointer<DateFormatDialog> dateFormatDialog;

// The question a reader asks: shows the dialog modally with dateText and format; true after
// OK with both replaced by the dialog's values. Tests and callers without a desktop put
// their own answer in place through SetDateFormatAnswer.
bool AskDateFormat(QWidget *owner, QString &dateText, QString &format);

// Replaces the dialog by answer (an empty function restores the dialog) and returns the
// one it replaces.
using DateFormatAnswerFn = std::function<bool(QString &dateText, QString &format)>;
DateFormatAnswerFn SetDateFormatAnswer(DateFormatAnswerFn answer);

// Closes (and frees) the dialog when it exists; readers call it once they are done.
void CloseDateFormatQuestion();
