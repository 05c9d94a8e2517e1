#pragma once
// The week overview WeekOverviewWindow: the current week day by day with its totals, from the
// protocol window's week figures, refreshed whenever the protocol computes them. Copy,
// an HTML page that opens at once, and a jump to the protocol window.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "foundation/DateTime.h"
#include "reminders/WeekTable.h"

class QPushButton;
class QSpinBox;
class QTableWidget;
class TFormStorage;

class WeekOverviewWindow : public QWidget
{
    Q_OBJECT
public:
    // figures: the week figures to show (the protocol window's when empty); clock: "now"
    // (the wall clock when empty).
    explicit WeekOverviewWindow(std::function<const WeekFigures *()> figures = {},
                                std::function<TDateTime()> clock = {}, QWidget *parent = nullptr);
    ~WeekOverviewWindow() override;

    void FillWeekGrid();
    void ReloadTexts();
    void ApplyFont(const QFont &font);
    void btnCopyClick();
    // Writes the page and opens it; the path, "" when it could not be written.
    QString btnHtmlClick();
    void btnTimekeeperClick();
    void grdWocheSelectCell(int col, int row);

    int SelRow = 0, SelCol = 2;
    QTableWidget *grdWoche = nullptr;
    QPushButton *btnHtml = nullptr, *btnCopy = nullptr, *btnTimekeeper = nullptr, *btnClose = nullptr;
    QSpinBox *Col0Width = nullptr, *Col1Width = nullptr, *Col2Width = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void paintTable();
    // Every column at least as wide as its texts, the grid and the window as large as the
    // whole week.
    void fitToTexts();
    WeekFigures figures() const;
    TDateTime now() const;

    std::function<const WeekFigures *()> m_figures;
    std::function<TDateTime()> m_now;
    TFormStorage *m_storage = nullptr;
};

inline QPointer<WeekOverviewWindow> weekOverviewWindow;

// The week overview, made when it does not exist (the protocol window then refreshes it).
WeekOverviewWindow *OpenWeekOverview();
