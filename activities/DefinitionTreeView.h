#pragma once
// The definitions tree control: shows the nodes of TActivityDefinitions (each item knows its
// node index) and turns a drag inside the tree into a drop place the definitions understand.

#include <QTreeWidget>
#include <functional>

#include "activities/ActivityDefinitions.h"

class TDefinitionTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TDefinitionTreeView(QWidget *parent = nullptr);

    // Rebuilds the items from defs and selects node Select (none for -1).
    void Show(const TActivityDefinitions &defs, int Select);
    // The node index of the current item, -1 when none.
    int SelectedNode() const;
    void SelectNode(int Index);

    // Whether a drag of node Source may start (the node has no children).
    std::function<bool(int Source)> MayDrag;
    // A drop of node Source; Target is -1 below the last item.
    std::function<void(int Source, int Target, TActivityDefinitions::DropPlace Place)> OnDrop;

    // Where a drop at pos (viewport coordinates) lands: false when it lands nowhere.
    bool DropPlaceAt(const QPoint &pos, int &Target, TActivityDefinitions::DropPlace &Place) const;

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool accepts(const QDropEvent *e) const;
};
