#pragma once
// The two-database diagram view TfDiagramCompare: the properties of a
// database diagram of side A and side B in two grids aligned row by row
// (a property of one side only has a grey placeholder row on the other),
// each under its diagram's name. The grids keep their focused rows and
// scroll positions together. Borderless; docked into the panel its page
// routine is given. One view at most.
//
// Main thread only.

#include "itemlistmodel.h"

#include <QWidget>

class QLabel;
class QTreeView;

namespace tamzo::results {

class TfDiagramCompare : public QWidget
{
    Q_OBJECT
public:
    explicit TfDiagramCompare(QWidget *Parent = nullptr);
    ~TfDiagramCompare() override;

    com::ComPtr<IEvents> Events;
    bool IgnoreScroll = false;
    QPersistentModelIndex LeftNode, RightNode;
    com::ComPtr<IDisplayList> PropertiesA, PropertiesB;
    QWidget *pLeft;
    QWidget *pRight;
    QLabel *lDiagramNameA;
    QLabel *lDiagramNameB;
    QTreeView *gridProperties;
    QTreeView *gridProperties2;
    ItemListModel *modelA;
    ItemListModel *modelB;

    // The status picture of a row, as the table view's.
    static int CalcStatusIndex(int Status);
    // What a cell shows: a placeholder row (no property name) is grey when
    // not selected and has no picture; a changed value is blue on the left
    // and red on the right.
    QColor CellBackground(bool Right, int Row, bool Selected) const;
    QColor CellTextColour(bool Right, int Row, int Column, bool Selected) const;

private:
    void pairFocus(QTreeView *From, QTreeView *To, const QModelIndex &Node);
    void pairScroll(QTreeView *To, int Value);
};

TfDiagramCompare *DiagramCompareForm();

} // namespace tamzo::results
