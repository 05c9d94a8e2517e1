#include "settings/Optionen.h"

#include "foundation/Tag.h"
#include "foundation/Translate.h"

TfrmOptionen::TfrmOptionen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptionen"));
    resize(640, 480);
    TranslateForm(this);
    Stage.raise(3);
}

void TfrmOptionen::LoadAtStart()
{
}
