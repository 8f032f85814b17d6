#pragma once
// The owners page of the options dialog without its window: the owner
// pairs being edited, the grid rows that show them, the two edit boxes and
// the page's rules (when Save is allowed, the duplicate check, New, Save,
// Delete, row selection), and the page's load from and save to the owner
// options.
//
// Each pair is kept as an entry: the comma text of [owner A, owner B]
// (core's ListToCommaText); the stored option is the comma text of all
// entries, so every entry, holding a comma, is itself quoted. The grid's
// data rows are counted from 0 here (row r shows entry r); an empty list
// is shown as one empty row.
//
// Owner names are compared without regard to letter case unless the
// dialog's "Object names are case sensitive" box is ticked
// (SetCaseSensitive), through core's Lower.
//
// Main thread only.

#include "events/ievents.h"

#include "com/unknown.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>

namespace tamzo {

struct IOwnerOptions;

class OwnerMappingEditor
{
public:
    using Row = std::pair<QString, QString>;

    // Events receives the failure reports, Owner is the window the
    // messages are modal to (either may be null).
    void SetEvents(IEvents *Events) { m_events = com::ComPtr<IEvents>(Events); }
    void SetOwner(QObject *Owner) { m_owner = Owner; }

    // Fills the page from the owner options: the radio buttons, the mapping
    // box and area, the pairs (row 0 selected), the edits; Changed false.
    // Raises what the options raise.
    void Load(IOwnerOptions *Owners);
    // Writes CompareOwners, UseOwnerMapping, OwnerMapping (the comma text
    // of the entries) and then MappingChanged := Changed.
    void Save(IOwnerOptions *Owners) const;

    // ---- the radio buttons and the mapping box ----
    bool CompareOwners() const { return m_compareOwners; }
    // Ticks "Compare owners" (true) or "Ignore owners" (false). Ignoring
    // clears and disables the mapping box; comparing enables it. The pairs
    // stay.
    void SetCompareOwners(bool Compare);
    bool UseOwnerMapping() const { return m_useMapping; }
    void SetUseOwnerMapping(bool Use); // ignored while the box is disabled
    bool MappingBoxEnabled() const { return m_compareOwners; }
    // Whether the grid, edits and buttons are enabled.
    bool MappingAreaOn() const { return m_compareOwners && m_useMapping; }

    // ---- the case rule ----
    void SetCaseSensitive(bool CaseSensitive) { m_caseSensitive = CaseSensitive; }
    bool CaseSensitive() const { return m_caseSensitive; }
    // A and B equal under the case rule.
    bool SameOwner(const QString &A, const QString &B) const;

    // ---- the grid and the edits ----
    const QList<Row> &Rows() const { return m_rows; }
    int SelectedRow() const { return m_selected; }
    const QString &EditA() const { return m_editA; }
    const QString &EditB() const { return m_editB; }
    void SetEditA(const QString &Text) { m_editA = Text; }
    void SetEditB(const QString &Text) { m_editB = Text; }
    // Save is enabled exactly when both edits, trimmed, are not empty and
    // the names differ under the case rule.
    bool SaveEnabled() const;

    // The user selects data row `Row`: ignored for a row out of range or
    // with an empty first cell; otherwise an unsaved new last row is
    // dropped, and ID and the edits follow the row.
    void SelectRow(int Row);
    // Starts a new pair: an empty row at the end (unless the last row is
    // already empty), selected; ID -1 and the edits emptied.
    void New();
    // Stores the edited pair. A pair equal to another row's (case rule)
    // shows "Owner Mapping Invalid" and stores nothing (false). Changed
    // becomes true when the stored names differ exactly from the edits'.
    // Failures are reported as "Error in Options Save Click: " (code 0).
    bool SaveEdit();
    // Removes the selected pair (or the unsaved new row).
    void Delete();

    // ---- dialog state ----
    const QStringList &OwnerMapping() const { return m_entries; }
    int ID() const { return m_id; }
    bool Changed() const { return m_changed; }

    // The pair of one entry: its two owners (missing ones empty).
    static Row SplitEntry(const QString &Entry);
    static QString JoinEntry(const QString &A, const QString &B);

private:
    void RebuildRows();
    // The first row selected and shown: the first entry, or empty edits
    // on the blank row when there is none.
    void SelectFirstRow();
    void ShowRow(int Row);
    void ClearEdits();

    com::ComPtr<IEvents> m_events;
    QPointer<QObject> m_owner;
    bool m_compareOwners = true;
    bool m_useMapping = false;
    bool m_caseSensitive = false;
    QStringList m_entries; // OwnerMapping of the dialog
    QList<Row> m_rows;     // the grid's data rows
    int m_selected = 0;
    QString m_editA;
    QString m_editB;
    int m_id = -1;
    bool m_changed = false;
};

} // namespace tamzo
