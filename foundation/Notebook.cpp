/*
 * Appends a page, setting a positive Tag before addTab inserts it.
 */
#include "foundation/Notebook.h"

#include "foundation/Tag.h"

int TNotebook::addPage(QWidget *page, const QString &caption, int tag)
{
    if (tag > 0)
        setTag(page, tag);
    return addTab(page, caption);
}
