/*
 * Hands out rows built by a supplied maker through a loader's record set operations. OpenDataQuery
 * builds the rows into m_query, and SetupRecordset shares them as m_bound, which moves and field
 * reads use. Opening, closing or counting drops the binding, so SetupRecordset must follow each
 * open. Exceptions raised by the rows are caught and reported here.
 */
#include "rowsloader.h"

#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::rowcompare {

void RowsLoader::serve(MakeRows Make, int RecordCount)
{
    m_make = std::move(Make);
    m_recordCount = RecordCount;
}

bool RowsLoader::AddColumnToQuery(IColumn *Column, QString &Query)
{
    if (!Column)
        return NotOverridden("AddColumnToQuery", false);
    Query += QuoteName(Column->ColName());
    return true;
}

bool RowsLoader::AddOrderByColumnToQuery(IColumn *Column, QString &Query)
{
    return AddColumnToQuery(Column, Query);
}

bool RowsLoader::GetRecordCount(const QString &Query, int &Count)
{
    m_statements << Query;
    m_query.reset(); // a count closes the data query
    m_bound.reset();
    Count = m_recordCount;
    return true;
}

bool RowsLoader::OpenDataQuery(const QString &Query, const QString &DisplayName)
{
    m_statements << Query;
    m_bound.reset();
    try {
        // An unset maker takes the same path as one that throws: reported with code -15, m_opens
        // unchanged.
        if (!m_make)
            throw com::ComError(com::E_Fail, QStringLiteral("No rows to serve"));
        m_query = m_make();
        ++m_opens;
        return true;
    } catch (const std::exception &e) {
        // When the maker throws, the assignment never happens and m_query still holds the previous
        // rows; without this reset SetupRecordset could bind them.
        m_query.reset();
        ReportError(QStringLiteral("Data Query Failure##The SQL query for ") + DisplayName +
                        QStringLiteral(" has unexpectedly failed.|") + load::exceptionText(e),
                    -15);
        return false;
    }
}

bool RowsLoader::CloseDataQuery()
{
    m_query.reset();
    m_bound.reset();
    return true;
}

bool RowsLoader::LoadDataColumnNames(QVariant &Names, QString &, IColumnList *Columns, com::WordBool)
{
    try {
        if (!m_query || !Columns)
            throw com::ComError(com::E_Fail, QStringLiteral("The data query is not open"));
        QVariantList names;
        for (int i = 0; i < m_query->fieldCount(); ++i) {
            names << m_query->field(i).name;
            com::ComPtr<com::IDispatch> entry;
            // Columns pair with fields by position, so the list must follow the query's field
            // order.
            Columns->GetItem(i, entry);
            if (const com::ComPtr<IColumnListItem> column = entry.query<IColumnListItem>())
                column->SetFieldType(m_query->field(i).type);
        }
        // Assigned only after the loop, so a failure leaves Names untouched, though field types
        // already set on columns remain.
        Names = names;
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in LoadDataColumnNames: ") + load::exceptionText(e), -150);
        return false;
    }
}

void RowsLoader::SetupRecordset()
{
    // Both pointers share one set of rows and therefore one position; without an open query the
    // binding is null.
    m_bound = m_bindNothing ? nullptr : m_query;
}

bool RowsLoader::MoveNext()
{
    // Unbound answers false without a report, unlike a move that raises.
    if (!m_bound)
        return false;
    try {
        m_bound->moveNext();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in RowsLoader.MoveNext: ") + load::exceptionText(e), -200);
        return false;
    }
}

template <class Read>
void RowsLoader::readField(const char *Operation, Read read)
{
    // Unbound leaves the caller's output as it was, which is why GetFieldValue and GetFieldName
    // clear theirs themselves.
    if (!m_bound)
        return;
    try {
        read(*m_bound);
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in RowsLoader.") + QLatin1String(Operation) + QStringLiteral(": ") +
                        load::exceptionText(e),
                    100);
    }
}

void RowsLoader::GetFieldValue(int Index, QVariant &Value)
{
    if (!m_bound) {
        Value = QVariant();
        return;
    }
    readField("GetFieldValue", [&](data::Rows &rows) {
        try {
            Value = rows.value(Index).toVariant();
        } catch (const std::exception &) {
            // Clears any value left from an earlier row, then rethrows so that readField still
            // reports the error.
            Value = QVariant();
            throw;
        }
    });
}

void RowsLoader::GetFieldName(int Index, QString &Name)
{
    Name.clear();
    readField("GetFieldName", [&](data::Rows &rows) { Name = rows.field(Index).name; });
}

void RowsLoader::GetFieldPrecision(int Index, int &Precision)
{
    // Only the low byte is kept: 255 stays 255, 256 becomes 0.
    readField("GetFieldPrecision", [&](data::Rows &rows) { Precision = rows.field(Index).precision & 0xFF; });
}

void RowsLoader::GetFieldScale(int Index, int &Scale)
{
    readField("GetFieldScale", [&](data::Rows &rows) { Scale = rows.field(Index).scale & 0xFF; });
}

void RowsLoader::GetFieldSize(int Index, int &Size)
{
    readField("GetFieldSize", [&](data::Rows &rows) { Size = int(rows.actualSize(Index)); });
}

void RowsLoader::GetFieldType(int Index, int &FieldType)
{
    readField("GetFieldType", [&](data::Rows &rows) { FieldType = rows.field(Index).type; });
}

void RowsLoader::GetFieldCount(int &Count)
{
    readField("GetFieldCount", [&](data::Rows &rows) { Count = rows.fieldCount(); });
}

void RowsLoader::Eof(com::WordBool &Eof)
{
    // When unbound or raising, Eof keeps the value the caller passed in.
    readField("EOF", [&](data::Rows &rows) { Eof = rows.eof() ? com::WordTrue : com::WordFalse; });
}

} // namespace tamzo::rowcompare
