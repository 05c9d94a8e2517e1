#pragma once
// The about box of every program of the suite: a small component that holds the program's
// facts and makes the box (TAboutBox) when asked.
//
//     TAboutBoxDlg about;
//     about.ProductName = "tymclock"; about.Version = "0.1.0"; ...
//     about.Language = LanguageOffset == LanguageEnglish ? TAboutBoxDlg::lnEnglish : TAboutBoxDlg::lnGerman;
//     if (about.IsShowing()) about.BringToFront(); else about.Execute(false);

#include <QObject>
#include <QString>

#include "exchange/AboutFacts.h"
#include "foundation/CommandMessage.h"

class TAboutBox;

class TAboutBoxDlg : public QObject
{
    Q_OBJECT
public:
    enum TLanguage { lnGerman, lnEnglish };

    explicit TAboutBoxDlg(QObject *parent = nullptr);

    QString ProductName, Version, Copyright, Comments, Title, E_Mail;
    TLanguage Language = lnGerman;
    TNotifyEvent OnShow, OnActivate, OnHide;

    // Shows the box: modal, true when it was closed with OK; otherwise it is shown and the
    // call returns true at once.
    bool Execute(bool modal);
    bool IsShowing() const;
    void BringToFront();
    void Close();
    int Top() const;
    int Left() const;
    void SetTop(int top);
    void SetLeft(int left);

    // The system facts of this computer and program.
    static TAboutFacts SystemFacts();
};
