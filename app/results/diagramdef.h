#pragma once
// The one-database diagram view TfDiagramDef: the properties of the
// focused database diagram in a two-column grid under its name.
// Borderless; docked into the panel its page routine is given. One view at
// most.
//
// Main thread only.

#include "itemlistmodel.h"

#include <QWidget>

class QLabel;
class QTreeView;

namespace tamzo::results {

class TfDiagramDef : public QWidget
{
    Q_OBJECT
public:
    explicit TfDiagramDef(QWidget *Parent = nullptr);
    ~TfDiagramDef() override;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IDisplayList> Properties;
    QLabel *lDiagramName;
    QTreeView *gridProperties;
    ItemListModel *model;
};

TfDiagramDef *DiagramDefForm();

} // namespace tamzo::results
