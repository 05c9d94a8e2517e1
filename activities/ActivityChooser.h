#pragma once
// The activity chooser: a small always-on-top window in which the user picks the activity
// to switch to, with an optional remark. It switches nothing itself: OK reports
//   {"ACTIVITY", context, name, remark}      an activity was chosen
//   {"ACTIVITY"}                             OK without a choice
// and "Neue Aktivität" reports {"AKT_DEF"} through OnSendCommand, and the window closes
// after OK (it frees itself; activityChooser is then null).
//
// The clock window opens it with OpenActivityChooser, which reuses an open chooser:
//
//     OpenActivityChooser(names, QStringLiteral("UPDATE"),
//                         [uhr](QObject *s, const CommandMessage &m) { uhr->ExecuteCommand(s, m); });
//
// A switch to a real activity elsewhere closes it (TActivityLog::OnCloseChooser).

#include <QPointer>
#include <QWidget>

#include "foundation/CommandMessage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TActivityChoice;

class ActivityChooser : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityChooser(QWidget *parent = nullptr);
    ~ActivityChooser() override;

    TCommandEvent OnSendCommand;
    void SetContext(const QString &Text) { m_context = Text; }
    QString Context() const { return m_context; }
    // Empties the list and fills it with names; nothing is selected.
    void SetActivities(const QStringList &Names);
    void ApplyFont(const QFont &Font);

    void btnOKClick();
    void btnNewAktClick();

    // The list, remark and buttons (shared with the client).
    TActivityChoice *Choice;
    QListWidget *lbxAktivitaeten;
    QLabel *lblRemark;
    QLineEdit *edtRemark;
    QPushButton *btnOK;
    QPushButton *btnNewAkt;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void send(const CommandMessage &message);
    QString m_context;
};

inline QPointer<ActivityChooser> activityChooser;

// Creates the chooser or reuses the open one, fills it with names, sets context and
// callback, and shows it on top.
ActivityChooser *OpenActivityChooser(const QStringList &names, const QString &context,
                                     const TCommandEvent &onSendCommand);
// Closes an open chooser.
void CloseActivityChooser();
