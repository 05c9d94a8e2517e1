#pragma once
// The about box: product name, version, copyright and a comment, and below them a grid of
// system facts whose date, time and uptime rows refresh every second. Made and shown by
// TAboutBoxDlg (AboutBoxDlg.h); at most one exists at a time.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "exchange/AboutFacts.h"
#include "foundation/CommandMessage.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    // The labels' language; fills the grid.
    void SetLanguage(bool english);
    // Fills the rows for now (the timer passes the current time).
    void FillGrid(TDateTime now);
    void SetMailLink(const QString &address, const QString &subject);
    // Shows or hides the icon as the day asks and lays out the labels.
    void LayOutLabels(TDateTime now);

    TAboutFacts Facts;
    std::function<TDateTime()> Clock;

    TNotifyEvent OnShowDlg, OnActivateDlg, OnHideDlg;

    QLabel *ProgramIcon, *ProductName, *Version, *Copyright, *Kommentar;
    QTableWidget *grdInfo;
    QPushButton *btnOK;
    QTimer *Timer;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TDateTime now() const;
    void fitLabelColumn();
    bool m_english = false;
    QString m_mail;
    QString m_subject;
};

inline QPointer<TAboutBox> AboutBox;
