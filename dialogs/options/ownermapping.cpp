/*
 * Edits a list of owner pairs kept in two parallel forms: the entries, which are what gets stored,
 * and the grid rows, which are what gets shown. Load parses the stored text into entries and
 * builds the rows from them; SaveEdit and Delete change both; Save writes the entries back. Row r
 * shows entry r, but a blank last row may have no entry behind it, and m_id is -1 while that row
 * is being edited.
 */
#include "ownermapping.h"

#include "displaydialog.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo {

OwnerMappingEditor::Row OwnerMappingEditor::SplitEntry(const QString &Entry)
{
    // A missing owner reads as an empty string, and anything after the second item is dropped.
    const QStringList owners = CommaTextToList(Entry);
    return {owners.value(0), owners.value(1)};
}

QString OwnerMappingEditor::JoinEntry(const QString &A, const QString &B)
{
    return ListToCommaText({A, B});
}

bool OwnerMappingEditor::SameOwner(const QString &A, const QString &B) const
{
    return Lower(A, !m_caseSensitive, false) == Lower(B, !m_caseSensitive, false);
}

void OwnerMappingEditor::Load(IOwnerOptions *Owners)
{
    if (!Owners)
        throw com::ComError(com::E_Fail, QStringLiteral("The owner options are missing"));
    // The stored mapping flag is ignored when owners are not compared, so m_useMapping is never
    // true without m_compareOwners. The two setters keep the same rule.
    if (Owners->CompareOwners()) {
        m_compareOwners = true;
        m_useMapping = Owners->UseOwnerMapping() != 0;
    } else {
        m_compareOwners = false;
        m_useMapping = false;
    }
    m_changed = false;
    m_entries = CommaTextToList(Owners->OwnerMapping());
    RebuildRows();
    SelectFirstRow();
}

void OwnerMappingEditor::Save(IOwnerOptions *Owners) const
{
    if (!Owners)
        throw com::ComError(com::E_Fail, QStringLiteral("The owner options are missing"));
    Owners->SetCompareOwners(m_compareOwners ? com::WordTrue : com::WordFalse);
    Owners->SetUseOwnerMapping(m_useMapping ? com::WordTrue : com::WordFalse);
    // Putting a new mapping text sets MappingChanged on its own: the
    // dialog's own verdict is written after it.
    Owners->SetOwnerMapping(ListToCommaText(m_entries));
    Owners->SetMappingChanged(m_changed ? com::WordTrue : com::WordFalse);
}

void OwnerMappingEditor::SetCompareOwners(bool Compare)
{
    m_compareOwners = Compare;
    if (!Compare)
        m_useMapping = false;
}

void OwnerMappingEditor::SetUseOwnerMapping(bool Use)
{
    if (m_compareOwners)
        m_useMapping = Use;
}

bool OwnerMappingEditor::SaveEnabled() const
{
    const QString a = m_editA.trimmed();
    const QString b = m_editB.trimmed();
    // With case ignored, "dev" and " DEV " leave Save disabled: trimmed, they name the same owner.
    return !a.isEmpty() && !b.isEmpty() && !SameOwner(a, b);
}

void OwnerMappingEditor::SelectRow(int Row)
{
    if (Row < 0 || Row >= m_rows.size() || m_rows[Row].first.isEmpty())
        return;
    // The chosen row has a first name, so the blank row removed here is never the chosen one and
    // the index stays valid.
    if (m_rows.size() > 1 && m_rows.last().first.isEmpty())
        m_rows.removeLast();
    m_selected = Row;
    m_id = Row;
    ShowRow(Row);
}

void OwnerMappingEditor::New()
{
    if (m_rows.isEmpty() || !m_rows.last().first.isEmpty())
        m_rows.append(Row());
    m_selected = int(m_rows.size()) - 1;
    m_id = -1;
    ClearEdits();
}

bool OwnerMappingEditor::SaveEdit()
{
    try {
        for (int r = 0; r < m_rows.size(); ++r) {
            // The row being edited is skipped; otherwise saving a pair again unchanged would be
            // refused as its own duplicate.
            if (r == m_selected)
                continue;
            if (SameOwner(m_editA, m_rows[r].first) && SameOwner(m_editB, m_rows[r].second)) {
                ShowMsgDialog(m_events.get(), m_owner, QStringLiteral("Owner Mapping Invalid"),
                              QStringLiteral("The mapping of ") + m_editA + QStringLiteral(" to ") + m_editB +
                                  QStringLiteral(" is invalid."),
                              ebOk, itError);
                return false;
            }
        }
        const bool isNew = m_id == -1;
        Row stored;
        // A new pair first gets a placeholder entry, and m_id then points at it: with two entries
        // present it becomes 2, so a second Save overwrites that entry instead of adding another.
        if (isNew) {
            m_entries.append(JoinEntry(QString(), QString()));
            m_id = int(m_entries.size()) - 1;
        } else {
            stored = SplitEntry(m_entries.at(m_id));
        }
        // This comparison is exact, so changing "dbo" to "DBO" counts as a change even when case
        // is ignored elsewhere.
        if (stored.first != m_editA || stored.second != m_editB)
            m_changed = true;
        m_entries[m_id] = JoinEntry(m_editA, m_editB);
        const int row = isNew ? int(m_rows.size()) - 1 : m_selected;
        if (row >= 0) {
            m_rows[row] = {m_editA, m_editB};
            m_selected = row;
        }
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in Options Save Click: ") + com::exceptionMessage(e),
                          0);
        return false;
    }
}

void OwnerMappingEditor::Delete()
{
    // An unsaved row has no entry, so dropping it leaves m_entries and m_changed alone. More than
    // one row means entry 0 exists and can be selected.
    if (m_id == -1) {
        if (m_rows.size() <= 1) {
            ClearEdits();
            return;
        }
        m_rows.removeLast();
        m_selected = 0;
        m_id = 0;
        ShowRow(0);
        return;
    }
    m_entries.removeAt(m_id);
    m_changed = true;
    // Later entries move down by one, so the rows are rebuilt to keep row and entry numbers equal.
    RebuildRows();
    SelectFirstRow();
}

void OwnerMappingEditor::RebuildRows()
{
    m_rows.clear();
    for (const QString &entry : std::as_const(m_entries))
        m_rows.append(SplitEntry(entry));
    // The blank row gives New and SaveEdit a row to fill when there are no entries.
    if (m_rows.isEmpty())
        m_rows.append(Row());
}

void OwnerMappingEditor::SelectFirstRow()
{
    m_selected = 0;
    if (m_entries.isEmpty()) {
        m_id = -1;
        ClearEdits();
    } else {
        m_id = 0;
        ShowRow(0);
    }
}

void OwnerMappingEditor::ShowRow(int Row)
{
    m_editA = m_rows.value(Row).first;
    m_editB = m_rows.value(Row).second;
}

void OwnerMappingEditor::ClearEdits()
{
    m_editA.clear();
    m_editB.clear();
}

} // namespace tamzo
