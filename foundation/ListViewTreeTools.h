#pragma once
// The list routines for a QTreeWidget that serves as list view.
//
// Its top-level items are the rows: column 0 shows the caption and column c the
// sub-item c - 1 (texts beyond the visible columns are kept as hidden sub-items). The
// image index lives in column 0 under ListViewImageIndexRole; when the view has small
// images, the item shows that image. Tick boxes are shown when the view was given them
// with SetListViewCheckBoxes.

#include <QIcon>
#include <QList>

#include "foundation/ListViewTools.h"

class QTreeWidget;

inline constexpr int ListViewImageIndexRole = Qt::UserRole + 1;

void SetListViewCheckBoxes(QTreeWidget &view, bool on);
bool ListViewHasCheckBoxes(const QTreeWidget &view);
void SetListViewSmallImages(QTreeWidget &view, const QList<QIcon> &images);

// The rows and properties of view, and back (the rows of view are replaced).
ListViewData ListViewFromTree(const QTreeWidget &view);
void ListViewToTree(const ListViewData &list, QTreeWidget &view);

// SaveListView and LoadListView of Tools_ListView for a view. Load errors are shown in
// a message box: a missing file or a damaged one only with showErrors, a file that is
// not a list file always. Save errors are returned for the caller to report.
ListFileResult SaveListView(const QTreeWidget &view, const QString &fileName, bool scrambled);
ListFileResult LoadListView(QTreeWidget &view, const QString &fileName, bool showErrors, bool scrambled);

// Puts all rows on the clipboard as plain text (ListViewAsText).
void CopyListViewAsText(const QTreeWidget &view);
void CopyListViewAsText(const ListViewData &list);

bool MoveSelectedItemUp(QTreeWidget &view);
bool MoveSelectedItemDown(QTreeWidget &view);
// Rows a and b change places; the selected one stays selected and is scrolled into view.
void SwapListItems(QTreeWidget &view, int a, int b);
