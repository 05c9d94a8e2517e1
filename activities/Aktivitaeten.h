#pragma once
// The activities window: definitions, the activity log, planning, analysis and history.

#include <QPointer>
#include <QWidget>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"

class TfrmAktivitaeten : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAktivitaeten(QWidget *parent = nullptr);

    FormStage Stage;
    bool IsCreated() const { return Stage.ready(); }

    TCommandEvent OnSendCommand;
};

inline QPointer<TfrmAktivitaeten> frmAktivitaeten;
