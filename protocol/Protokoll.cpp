#include "protocol/Protokoll.h"

#include "foundation/Tag.h"
#include "foundation/Translate.h"

TfrmProtokoll::TfrmProtokoll(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmProtokoll"));
    setTag(this, 2600);
    resize(800, 560);
    TranslateForm(this);
    Stage.raise(3);
}
