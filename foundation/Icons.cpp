#include "foundation/Icons.h"

TfrmIcons::TfrmIcons(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmIcons"));
}
