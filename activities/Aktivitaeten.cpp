#include "activities/Aktivitaeten.h"

#include "foundation/Tag.h"
#include "foundation/Translate.h"

TfrmAktivitaeten::TfrmAktivitaeten(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAktivitaeten"));
    setTag(this, 2800);
    resize(800, 560);
    TranslateForm(this);
    Stage.raise(3);
}
