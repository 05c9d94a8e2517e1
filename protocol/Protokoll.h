#pragma once
// The protocol window: month files, year grids and the time accounts.

#include <QPointer>
#include <QWidget>

#include "foundation/CommandMessage.h"
#include "foundation/FormStage.h"

class TfrmProtokoll : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProtokoll(QWidget *parent = nullptr);

    FormStage Stage;
    bool IsCreated() const { return Stage.ready(); }

    TCommandEvent OnSendCommand;
};

inline QPointer<TfrmProtokoll> frmProtokoll;
