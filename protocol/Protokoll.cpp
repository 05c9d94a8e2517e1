#include "protocol/Protokoll.h"

#include "foundation/Tag.h"
#include "foundation/Translate.h"

TfrmProtokoll::TfrmProtokoll(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmProtokoll"));
    resize(800, 560);
    TranslateForm(this);
    Stage.raise(3);
}
