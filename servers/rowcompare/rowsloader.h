#pragma once
// A loader that serves rows it is given instead of a database, for the
// tests and the benchmark of the data comparison: every data query it
// opens is a tamzo::data::Rows made anew by its row maker, read through
// the loader's record set operations exactly as a database loader's query
// is. It runs no SQL; the statements it is asked to run are only logged.
//
//   auto loader = com::ComPtr<ILoad>(new RowsLoader);
//   static_cast<RowsLoader *>(loader.get())->serve(makeRows, 1000);
//
// Threading: the thread of the run.

#include "loadbase.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tamzo::rowcompare {

class RowsLoader final : public load::TLoad<ILoad>
{
public:
    using MakeRows = std::function<std::unique_ptr<data::Rows>()>;

    // Each data query serves the rows of Make (called at every open);
    // GetRecordCount answers RecordCount whatever the rows hold.
    void serve(MakeRows Make, int RecordCount);
    // SetupRecordset binds nothing, as a loader that lost its query does.
    void setBindNothing(bool Value) { m_bindNothing = Value; }
    // The statements asked for, in order; and how many data queries opened.
    const QStringList &statements() const { return m_statements; }
    int opens() const { return m_opens; }

    bool OpenConnection() override { return true; }
    bool CloseConnection() override { return true; }
    // The column's name in brackets, as select and as sort expression.
    bool AddColumnToQuery(IColumn *Column, QString &Query) override;
    bool AddOrderByColumnToQuery(IColumn *Column, QString &Query) override;
    bool GetRecordCount(const QString &Query, int &Count) override;
    bool OpenDataQuery(const QString &Query, const QString &DisplayName) override;
    bool CloseDataQuery() override;
    // The field names of the open query; each column's field type.
    bool LoadDataColumnNames(QVariant &Names, QString &FieldList, IColumnList *Columns, com::WordBool Side) override;

    void SetupRecordset() override;
    // A move that raises is reported with code -200 and answers false.
    bool MoveNext() override;
    void GetFieldValue(int Index, QVariant &Value) override;
    void GetFieldName(int Index, QString &Name) override;
    void GetFieldPrecision(int Index, int &Precision) override;
    void GetFieldScale(int Index, int &Scale) override;
    void GetFieldSize(int Index, int &Size) override;
    void GetFieldType(int Index, int &FieldType) override;
    void GetFieldCount(int &Count) override;
    void Eof(com::WordBool &Eof) override;

private:
    template <class Read>
    void readField(const char *Operation, Read read);

    MakeRows m_make;
    int m_recordCount = 0;
    bool m_bindNothing = false;
    QStringList m_statements;
    int m_opens = 0;
    std::shared_ptr<data::Rows> m_query; // the open data query
    std::shared_ptr<data::Rows> m_bound; // its record set, once bound
};

} // namespace tamzo::rowcompare
