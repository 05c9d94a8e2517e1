#pragma once
// CalculatorWindow: the time and date calculator, a small tool window with a time tab
// (difference of two times, a time plus or minus hours, minutes and seconds) and a date
// tab (days, months and years between two dates, a date plus or minus years, months and
// days). The arithmetic is calculator::CalculateTimes/CalculateDates; the window keeps its
// fields in the settings file, section "Rechner", and is freed when it is closed.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "foundation/DateTime.h"
#include "tools/TimeCalculator.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TMaskEdit;
class TRadioGroup;

class CalculatorWindow : public QWidget
{
    Q_OBJECT
public:
    enum Page : int { PageTime = 0, PageDate = 1 };

    explicit CalculatorWindow(QWidget *parent = nullptr);
    ~CalculatorWindow() override;

    // "now" of the Now and Today buttons; the wall clock when unset.
    std::function<TDateTime()> Clock;

    void ApplyFont(const QFont &font);
    void TranslateTexts();
    // F5 and F6: the page with its changing and change handlers; nothing when it is shown.
    void SelectPage(Page page);

    void btnBerechnenClick();
    void btnCloseClick();
    void btnJetztStartClick();
    void btnJetztEndeClick();
    void btnHeuteStartClick();
    void btnHeuteEndeClick();
    void grpZeitArtClick();
    void grpDatumArtClick();

    QTabWidget *pcntRechner = nullptr;
    QWidget *tabZeit = nullptr, *tabDatum = nullptr;
    TMaskEdit *edtStartzeit = nullptr, *edtEndzeit = nullptr;
    QPushButton *btnJetztStart = nullptr, *btnJetztEnde = nullptr;
    TRadioGroup *grpZeitArt = nullptr, *grpDatumArt = nullptr;
    QLineEdit *edtStunden = nullptr, *edtMinuten = nullptr, *edtSekunden = nullptr;
    QLabel *lblStunden = nullptr, *lblMinuten = nullptr, *lblSekunden = nullptr;
    QPlainTextEdit *memZeitErgebnis = nullptr, *memDatumErgebnis = nullptr;
    QDateEdit *dtStart = nullptr, *dtEnde = nullptr;
    QPushButton *btnHeuteStart = nullptr, *btnHeuteEnde = nullptr;
    QLineEdit *edtJahre = nullptr, *edtMonate = nullptr, *edtTage = nullptr;
    QLabel *lblJahre = nullptr, *lblMonate = nullptr, *lblTage = nullptr;
    QPushButton *btnBerechnen = nullptr, *btnClose = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TDateTime now() const;
    // Whether the time fields the kind reads are complete; the result says what is missing
    // of the first that is not. Complete fields are shown with their hours right aligned.
    bool timesComplete(calculator::TimeKind kind);
    void EditChange(QLineEdit *edit);
    void pcntRechnerChanging();
    void pcntRechnerChange();
    void restoreFields();
    void saveFields() const;
    // The page's result from the inputs of its last calculation, or the empty result's caption.
    void showResult(Page page);

    QPointer<QWidget> m_focus[2];
    std::function<QStringList()> m_result[2];
    int m_shownPage = PageTime;
};

inline QPointer<CalculatorWindow> calculatorWindow;

// The calculator, made when it does not exist yet (the caller shows it).
CalculatorWindow *OpenCalculator();
