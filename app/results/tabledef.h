#pragma once
// The one-database table view TfTableDef: eight pages of the focused table
// (columns, primary keys and indexes, foreign keys, constraints, extended
// properties, permissions, full-text index columns, and its CREATE script
// in a read-only editor), one shown at a time under the table's name. A
// grid page is read once per table, when first shown; the script page is
// read whenever it is shown. Borderless; docked into the panel its page
// routine is given. One view at most, reused for the next table.
//
// Main thread only.

#include "itemlistmodel.h"

#include "idisplay.h"
#include "schemamodel/ischemamodel.h"

#include <QWidget>

#include <array>

class QLabel;
class QTreeView;

namespace tamzo::results {

class TSqlViewer;

class TfTableDef : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGridPages = 7;
    static constexpr int kScriptPage = 7;

    explicit TfTableDef(QWidget *Parent = nullptr);
    ~TfTableDef() override;

    com::ComPtr<IEvents> Events;
    com::ComPtr<ITable> Table;
    com::ComPtr<IDisplay> Display;
    com::ComPtr<ISchema> Schema;
    // The lists of the grid pages in page order (null until shown).
    std::array<com::ComPtr<IDisplayList>, kGridPages> Lists;
    // Pages 0 to 7: their panels and name labels; the grids of pages 0 to
    // 6 and their rows.
    std::array<QWidget *, kGridPages + 1> Pages{};
    std::array<QLabel *, kGridPages + 1> Labels{};
    std::array<QTreeView *, kGridPages> Grids{};
    std::array<ItemListModel *, kGridPages> Models{};
    TSqlViewer *cDef;

    // Empties the grids, the editor and the lists.
    void Reset();
    // Shows page PageIndex (any other index shows none), reading it first
    // as its rule says.
    void ShowPage(int PageIndex);

private:
    void loadGrid(int Page);
};

TfTableDef *TableDefForm();

} // namespace tamzo::results
