#pragma once
// Copying the selected rows of a result grid to the clipboard: Ctrl+C in
// the grid and the "Copy" item of its context menu put the rows, with the
// captions of the visible columns as the first line, on the clipboard in
// each format the grid offers (a cell that shows only a picture as the text
// its model answers for Qt::AccessibleTextRole):
//
//   "CSV"                               text/csv (comma-separated, quoted
//                                       where a field needs it)
//   "HTML Format"                       text/html (a table)
//   "Plain text", "Unicode text"        text/plain (tab-separated)
//   "Rich Text Format"                  text/rtf, application/rtf
//   "Rich Text Format Without Objects"  the same RTF table, also under
//                                       text/richtext
//   "Virtual Tree Data"                 the rows' item indexes, one 32-bit
//                                       integer each (kVirtualTreeDataMime)
//
// Main thread only.

#include <QStringList>

class QAbstractItemView;
class QAction;
class QMimeData;
class QTreeView;

namespace tamzo::results {

inline constexpr const char *kVirtualTreeDataMime = "application/x-tamzo-virtual-tree-data";

// The formats of the structure result grids, and of the object views'
// grids.
QStringList StructureGridCopyFormats();
QStringList ObjectGridCopyFormats();

// The selected rows of Grid (in row order) in Formats; the item index of a
// row is its ItemRole value when the model answers one, else its row.
// Null when no row is selected.
QMimeData *GridSelectionMimeData(const QTreeView *Grid, const QStringList &Formats, int ItemRole = -1);

// Gives Grid the "&Copy" action (Ctrl+C while the grid has the focus)
// copying its selected rows in Formats. A grid without a context menu of
// its own gets one offering the action; a window with its own menu adds
// the returned action to it.
QAction *EnableGridCopy(QTreeView *Grid, const QStringList &Formats, int ItemRole = -1);

} // namespace tamzo::results
