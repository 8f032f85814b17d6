/*
 * Generates a repeatable database schema for benchmarks, alters a share of it, saves it, and
 * measures time and memory. generateSchema fills a schema object from generateTable and
 * generateProcedure, whose output depends only on their number arguments, so equal calls describe
 * equal objects. changeSchema then drops, adds and alters entries in place and counts what it did;
 * it relies on the positions and numbering the generators use. The memory figures come from the
 * Linux proc files and the glibc allocator.
 */
#include "benchschema.h"

#include "dbxmlschema.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cstring>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace tamzo::bench {

namespace {

// Finds the line that starts with key and converts its kilobytes to bytes: "VmRSS: 2048 kB" gives
// 2097152. std::stoll skips the leading blanks and stops before the unit. The answer is -1 when
// the file cannot be read or has no such line.
qint64 statusValue(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::strlen(key))) * 1024;
    return -1;
}

template <class I>
com::ComPtr<I> make(const com::Guid &classId)
{
    return com::createObject<I>(classId);
}

// Add requires an index variable; callers here have no use for its value, so it ends with this
// function.
void add(IPropertyList *list, com::IDispatch *item)
{
    int index = 0;
    list->Add(item, index);
}

void keyColumn(IPropertyList *list, const QString &name, int pos)
{
    auto column = make<ISQLConstraintCol>(catalogue::CLASS_SQLConstraintCol);
    column->SetColName(name);
    column->SetColPos(pos);
    column->SetSortDir(1);
    add(list, column.get());
}

// A fixed moment instead of the current time, so that separately generated schemas carry the same
// dates. Table t is dated t seconds later.
const QDateTime modified(QDate(2024, 3, 15), QTime(14, 30, 5, 123));

// The list hands out a plain IDispatch, which is then queried for the interface the caller wants.
// partOf does the same for the columns and indexes inside a table.
template <class I>
com::ComPtr<I> objectOf(IObjectList *list, int index)
{
    com::ComPtr<com::IDispatch> item;
    list->GetItem(index, item);
    return com::queryAs<I>(item.get());
}

template <class I>
com::ComPtr<I> partOf(IPropertyList *list, int index)
{
    com::ComPtr<com::IDispatch> item;
    list->GetItem(index, item);
    return com::queryAs<I>(item.get());
}

} // namespace

qint64 residentNow() { return statusValue("VmRSS:"); }

// Taking the minimum drops rounds slowed by other activity. Work runs three times, so it must be
// repeatable and any state it leaves is seen by the next round.
double bestOf3(const std::function<void()> &Work)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        Work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}
qint64 residentPeak() { return statusValue("VmHWM:"); }
void resetPeak()
{
    // Writing 5 here makes the kernel set the peak resident size (VmHWM) back to the current one,
    // so a later residentPeak covers only what follows.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

qint64 heapInUse()
{
    // Blocks that malloc maps directly are counted in hblkhd and not in uordblks, so large
    // allocations would be missed without the sum.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

com::ComPtr<ISQLTable> generateTable(int t)
{
    static const char *types[] = {"int", "nvarchar", "datetime", "decimal", "bit", "varchar", "bigint"};
    auto table = make<ISQLTable>(catalogue::CLASS_SQLTable);
    table->SetID(1000 + t);
    table->SetName(QStringLiteral("Table%1").arg(t));
    table->SetOwner(QStringLiteral("dbo"));
    table->SetModified(modified.addSecs(t));
    table->SetPrincipal(QStringLiteral("dbo"));
    table->SetFileGroup(QStringLiteral("PRIMARY"));
    for (int c = 0; c < 20; ++c) {
        auto column = make<ISQLColumn>(catalogue::CLASS_SQLColumn);
        // The type shifts by one with each table, so neighbouring tables differ: column 1 is
        // nvarchar in table 0 and datetime in table 1.
        const char *type = types[(t + c) % 7];
        column->SetColName(c == 0 ? QStringLiteral("ID") : QStringLiteral("Column%1").arg(c));
        column->SetPos(c + 1);
        column->SetUDTType(-1);
        column->SetDataType(QLatin1String(type));
        column->SetBaseType(QLatin1String(type));
        // The tests go by letters of the type name: a first letter n or v picks nvarchar and
        // varchar, and a second letter e picks only decimal. A new entry in types must be checked
        // against them.
        if (type[0] == 'n' || type[0] == 'v')
            column->SetSize(QStringLiteral("50"));
        if (type[1] == 'e')
            column->SetSize(QStringLiteral("18, 2"));
        if (type[0] == 'n' || type[0] == 'v')
            column->SetCollation(QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));
        column->SetNullable(c > 0 ? com::WordTrue : com::WordFalse);
        if (c == 0) {
            column->SetIdentity(com::WordTrue);
            column->SetIdentitySettings(QStringLiteral("(1, 1)"));
        }
        if (c == 5) {
            column->SetDefaultValue(QStringLiteral("((0))"));
            column->SetDefaultName(QStringLiteral("DF_Table%1_Column5").arg(t));
        }
        column->SetAnsiPadded(com::WordTrue);
        add(table->Columns().get(), column.get());
    }
    auto primary = make<ISQLIndex>(catalogue::CLASS_SQLIndex);
    primary->SetIndexName(QStringLiteral("PK_Table%1").arg(t));
    primary->SetIndexType(0);
    primary->SetIsUnique(com::WordTrue);
    primary->SetIsClustered(com::WordTrue);
    primary->SetIndexGroup(QStringLiteral("PRIMARY"));
    primary->SetAllowRowLocks(com::WordTrue);
    primary->SetAllowPageLocks(com::WordTrue);
    primary->SetIndexID(1);
    keyColumn(primary->Columns().get(), QStringLiteral("ID"), 1);
    add(table->Indexes().get(), primary.get());
    // This index is added after the primary key; changeSchema alters the fill factor of the index
    // at position 1.
    auto index = make<ISQLIndex>(catalogue::CLASS_SQLIndex);
    index->SetIndexName(QStringLiteral("IX_Table%1_Column1").arg(t));
    index->SetIndexType(1);
    index->SetFillFactor(90);
    index->SetIndexGroup(QStringLiteral("PRIMARY"));
    index->SetIndexID(2);
    keyColumn(index->Columns().get(), QStringLiteral("Column1"), 1);
    keyColumn(index->Columns().get(), QStringLiteral("Column2"), 2);
    add(table->Indexes().get(), index.get());
    // Table 0 has no predecessor and so no foreign key. Table 7 gets FK_Table7_Table6, pointing at
    // ID 1006.
    if (t > 0) {
        auto key = make<ISQLForeignKey>(catalogue::CLASS_SQLForeignKey);
        key->SetID(500000 + t);
        key->SetKeyName(QStringLiteral("FK_Table%1_Table%2").arg(t).arg(t - 1));
        key->SetRefTableID(1000 + t - 1);
        key->SetTable(table.get());
        keyColumn(key->Columns().get(), QStringLiteral("Column3"), 1);
        keyColumn(key->References().get(), QStringLiteral("ID"), 1);
        add(table->ForeignKeys().get(), key.get());
    }
    return table;
}

com::ComPtr<ISQLStoredProcedure> generateProcedure(int p, int tables)
{
    auto procedure = make<ISQLStoredProcedure>(catalogue::CLASS_SQLStoredProcedure);
    procedure->SetID(900000 + p);
    procedure->SetName(QStringLiteral("Procedure%1").arg(p));
    procedure->SetOwner(QStringLiteral("dbo"));
    procedure->SetModified(modified);
    QString text = QStringLiteral("CREATE PROCEDURE [dbo].[Procedure%1]\r\n  @id int\r\nAS\r\nBEGIN\r\n").arg(p);
    // The eight selects read consecutive tables, wrapping at the table count: with 10 tables,
    // procedure 3 starts at Table5 and its sixth line reads Table0. qMax avoids a division by zero
    // when there are no tables.
    for (int line = 0; line < 8; ++line)
        text += QStringLiteral("  SELECT c.[Column%1], c.[Column2] FROM [dbo].[Table%2] c WHERE c.[ID] = @id;\r\n")
                    .arg(line + 1)
                    .arg((p * 5 + line) % qMax(tables, 1));
    text += QStringLiteral("END");
    procedure->SetDefinition(text);
    procedure->SetQuoted(com::WordTrue);
    procedure->SetAnsiNulls(com::WordTrue);
    return procedure;
}

bool saveSchema(ISQLSchema *schema, const QString &file)
{
    TDBxmlSchema doc;
    doc.StartSave(nullptr, QStringLiteral("BENCH"), QStringLiteral("Bench"), 7, 3);
    // A kind that cannot be saved ends the function before EndSave is given the file name;
    // procedures are not tried once the tables have failed.
    if (!doc.SaveTables(schema->Tables().get()) || !doc.SaveProcedures(schema->Procedures().get()))
        return false;
    doc.EndSave(file);
    doc.ClearLists();
    return true;
}

com::ComPtr<ISQLSchema> generateSchema(int tables, int procedures)
{
    auto schema = make<ISQLSchema>(catalogue::CLASS_SQLSchema);
    // Ascending order puts the table a foreign key refers to into the schema before the table that
    // holds the key.
    for (int t = 0; t < tables; ++t) {
        int at = 0;
        schema->Tables()->Add(generateTable(t).get(), at);
    }
    for (int p = 0; p < procedures; ++p) {
        int at = 0;
        schema->Procedures()->Add(generateProcedure(p, tables).get(), at);
    }
    return schema;
}

SchemaChanges changeSchema(ISQLSchema *schema, int tables, int procedures)
{
    SchemaChanges made;
    // At least one, even for small schemas. For 1000 tables the share is 10: 10 dropped, 10 added
    // and 10 altered, so made.tables ends at 30 and made.parts at 10.
    const int tableShare = qMax(1, tables / 100);
    const com::ComPtr<IObjectList> tableList = schema->Tables();
    for (int i = 0; i < tableShare && tableList->Count() > 0; ++i, ++made.tables)
        tableList->Delete(tableList->Count() - 1);
    // Counted after the drop and before the additions, so that the step and the loop bound below
    // rest on the surviving tables alone.
    const int kept = tableList->Count();
    for (int i = 0; i < tableShare; ++i, ++made.tables) {
        int at = 0;
        // Numbering goes on from the original count, so a new table does not take the name or ID
        // of a dropped one.
        tableList->Add(generateTable(tables + i).get(), at);
    }
    // Spreads the alterations over the survivors: 990 kept and a share of 10 give step 99 and
    // positions 1, 100, 199 up to 892. With a single original table nothing survives the drop and
    // the loop does not run.
    const int step = qMax(1, kept / tableShare);
    for (int i = 0; i < tableShare && 1 + i * step < kept; ++i, ++made.tables, ++made.parts) {
        const auto table = objectOf<ISQLTable>(tableList.get(), 1 + i * step);
        // Four kinds of change take turns: a column resized, a column added, a column dropped, an
        // index fill factor changed. Each touches one part, which is why parts rises together with
        // tables.
        switch (i % 4) {
        case 0: partOf<ISQLColumn>(table->Columns().get(), 2)->SetSize(QStringLiteral("99")); break;
        case 1: {
            auto column = CoSQLColumn::Create();
            column->SetColName(QStringLiteral("Added"));
            column->SetDataType(QStringLiteral("int"));
            // The generated columns occupy positions 1 to 20.
            column->SetPos(21);
            int at = 0;
            table->Columns()->Add(column.get(), at);
            break;
        }
        case 2: table->Columns()->Delete(10); break;
        default: partOf<ISQLIndex>(table->Indexes().get(), 1)->SetFillFactor(70); break;
        }
    }

    const int procedureShare = qMax(1, procedures / 100);
    const com::ComPtr<IObjectList> procedureList = schema->Procedures();
    for (int i = 0; i < procedureShare && procedureList->Count() > 0; ++i, ++made.procedures)
        procedureList->Delete(procedureList->Count() - 1);
    const int keptProcedures = procedureList->Count();
    for (int i = 0; i < procedureShare; ++i, ++made.procedures) {
        int at = 0;
        procedureList->Add(generateProcedure(procedures + i, tables).get(), at);
    }
    // Same spacing as for the tables, but starting at position 0: 500 procedures give a share of
    // 5, 495 kept and step 99, so 0, 99, 198, 297 and 396 are altered.
    const int procedureStep = qMax(1, keptProcedures / procedureShare);
    for (int i = 0; i < procedureShare && i * procedureStep < keptProcedures; ++i, ++made.procedures) {
        const auto procedure = objectOf<ISQLStoredProcedure>(procedureList.get(), i * procedureStep);
        procedure->SetDefinition(procedure->Definition() + QStringLiteral("\r\n-- changed"));
    }
    return made;
}

} // namespace tamzo::bench
