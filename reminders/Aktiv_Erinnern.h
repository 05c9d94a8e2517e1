#pragma once
// The reminder window TfrmPlanErinnerung, so far with its task tab "Aufgaben [F6]" only
// (TTaskListPage); the clock's menu "&Aufgaben ..." opens it on that tab.

#include <QPointer>
#include <QWidget>

class QTabWidget;
class TTaskListPage;
class ReminderManager;

class TfrmPlanErinnerung : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPlanErinnerung(ReminderManager &manager, QWidget *parent = nullptr);

    void ReloadTexts();

    QTabWidget *pcntErinnern = nullptr;
    TTaskListPage *tabErledigungen = nullptr;
};

inline QPointer<TfrmPlanErinnerung> frmPlanErinnerung;

// The reminder window on its task tab, made when it does not exist; null while the
// reminder module is not there yet.
TfrmPlanErinnerung *OpenTaskList();
