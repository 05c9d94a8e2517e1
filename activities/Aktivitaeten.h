#pragma once
// The activities window: definitions, the activity log, planning, analysis and history.
//
// It holds the definitions tree (TActivityDefinitions) and the activity log
// (TActivityLog) and shows them; the clock window switches activities through the
// methods below, which take the current time themselves (Clock) and delegate to the log.

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "activities/ActivityDefinitions.h"
#include "activities/ActivityLog.h"
#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"

class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// The picture of a definition in the tree: active (flag 0) or inactive.
QIcon DefinitionStateIcon(int flag);

class TfrmAktivitaeten : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAktivitaeten(QWidget *parent = nullptr);

    FormStage Stage;
    bool IsCreated() const { return Stage.ready(); }

    TCommandEvent OnSendCommand;

    // The current time; tests put a fixed one here.
    std::function<TDateTime()> Clock;

    TActivityDefinitions Definitions;
    TActivityLog Log;

    // ---- definitions ----
    static QString DefinitionsFileName(); // UserDir + "Aktivitäten.lst"
    // Replaces the tree with the file's content (an unreadable file is reported with
    // text 103 and leaves the tree as it was).
    void ReadDefinitionsFile(const QString &FileName);
    bool WriteDefinitionsFile(const QString &FileName);
    // Writes the sample definitions of the interface language when "Aktivitäten.lst" is
    // missing, reads them and has the clock window rebuild its menus; true when it did.
    bool CreateDefaultDefinitions();
    void UpdateActiveFlags(int Index);
    // After a change at node Index (-1: none): couples the flags and marks the definitions
    // as changed.
    void DefinitionChanged(int Index);
    bool DefinitionsChanged = false;

    // ---- the activity log ----
    static QString LogFileName(); // UserDir + "Aktivitäten.log"
    int SwitchActivity(const QString &Name, const QString &Note);
    int SwitchActivityAt(const QString &TimeText, const QString &Name, const QString &Note);
    int AppendRecord(const QString &Name, const QString &Note, TDateTime When);
    void SetRecordActivity(int Row, const QString &Name, bool SaveNow);
    void SetRecordNote(int Row, const QString &Note);
    void UpdateEndTimes(TDateTime When);
    void SetActivityStart(TDateTime When);
    TDateTime GetActivityStart() const { return Log.ActivityStart; }
    QString GetActivityStartText() const { return Log.ActivityStartText; }
    QString GetCurrentActivity() const { return Log.CurrentActivity; }
    void RecomputeCurrentActivity();
    void SaveRecords();
    void btnSaveLogClick();
    void btnResetLogClick();

    // Shows the rows of the log and the definitions tree again.
    void RefreshRecords();
    void RefreshDefinitions();

    // Activates a tab; nothing when it is already active.
    void SelectPage(QWidget *Page);

    QTabWidget *pcntAktivitaeten = nullptr;
    QWidget *tabDefinitionen = nullptr;
    QWidget *tabAufzeichnungen = nullptr;
    QTreeWidget *tvwAktivitaeten = nullptr;
    QTableWidget *grdLog = nullptr;
    QPushButton *btnSaveLog = nullptr;
    QPushButton *btnResetLog = nullptr;
    // The close buttons: hide the window, the save-and-close ones after saving the tab.
    QPushButton *btnSaveCloseDef = nullptr;
    QPushButton *btnCloseDef = nullptr;
    QPushButton *btnSaveCloseLog = nullptr;
    QPushButton *btnCloseLog = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TDateTime now() const;
    void markRecordsChanged(bool changed);
};

inline QPointer<TfrmAktivitaeten> frmAktivitaeten;
