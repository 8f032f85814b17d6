/*
 * Builds real data files for compared tables, lists those tables in run order, and prepares the
 * answers that the database fixture gives to a run. SetUp creates the shared comparison and order
 * list and records the standard answers; a test then adds tables and entries and records its own
 * units before it starts the run. The unit and statement helpers return the text they record, so
 * the same string serves as answer and as expected log entry. Logs are compared exactly, so spaces
 * and CR LF count.
 */
#include "datatables.h"

#include "datafiles.h"
#include "datafilewriter.h"
#include "rowmatch.h"
#include "rowvalues.h"
#include "valuetext.h"

#include "dataaccess/datatypes.h"
#include "registry/registry.h"
#include "tamzoconstants.h"

#include <QFile>

#include <vector>

namespace tamzo::script::testing {

void DataUpdateTest::SetUp()
{
    ScriptTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    dataCompare = CoDataCompare::Create();
    dataCompare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loader.get(),
                            loader.get());
    order = CoDataOrderList::Create();
    order->Initialise(events->asEvents());
    for (const QString &text : runStart())
        source->addRowCount(text, 0);
    // One open transaction is the default, so a failed unit goes on to its savepoint rollback; a
    // test answers 0 instead to play a lost transaction.
    answerTransactionCount(1);
    source->addRowCount(QStringLiteral("ROLLBACK TRANSACTION TamzoUnit"), 0);
}

void DataUpdateTest::TearDown()
{
    // TearDown runs even when the ASSERT in SetUp stopped it early, so dataCompare can still be
    // null.
    if (dataCompare)
        dataCompare->SetDataFileName(QString());
    order = nullptr;
    dataCompare = nullptr;
    ScriptTest::TearDown();
}

ComPtr<IDataCompareItem> DataUpdateTest::addTable(const QString &Owner, const QString &Name,
                                                  const QList<ColumnSpec> &Columns, const QList<FileRow> &Rows,
                                                  int Direction, const QString &BOwner, const QString &BName)
{
    const ComPtr<ITable> left = newTable(Owner, Name);
    const ComPtr<ITable> right = newTable(BOwner.isEmpty() ? Owner : BOwner, BName.isEmpty() ? Name : BName);
    const ComPtr<IDataCompareItem> item = newItem(left.get(), right.get(), Direction);

    std::vector<rowcompare::FieldInfo> fields;
    // A column counts as changed if any row lists its position: pairs with {2} and {1, 2} over
    // three columns give false, true, true. Positions start at 0 and must stay below
    // Columns.size().
    QList<bool> changed(Columns.size(), false);
    for (const FileRow &row : Rows)
        for (int c : row.changed)
            changed[c] = true;
    for (qsizetype i = 0; i < Columns.size(); ++i) {
        const ColumnSpec &wanted = Columns.at(i);
        const ComPtr<IColumn> column = newColumn(wanted.name, wanted.type);
        column->SetIdentity(wanted.identity ? com::WordTrue : com::WordFalse);
        const ComPtr<IColumnListItem> pair = newPair(column.get(), int(i), wanted.fieldType);
        pair->SetModified(changed.at(i) ? com::WordTrue : com::WordFalse);
        item->SelectCols()->Add(pair.get());
        if (i == 0)
            item->KeyCols()->Add(newPair(column.get(), 0, wanted.fieldType).get());
        fields.push_back({wanted.name, wanted.fieldType, 10, 0});
    }

    // The data file and its index, as the comparison writes them.
    const QString fileName = dir.filePath(QStringLiteral("_Tamzo_%1.%2.Tmp").arg(Owner, Name));
    auto data = std::make_unique<QFile>(fileName);
    auto index = std::make_unique<QFile>(indexFileNameOf(fileName));
    // A table added again under the same Owner and Name gets the same file name, so Truncate is
    // needed to drop the earlier rows.
    EXPECT_TRUE(data->open(QIODevice::ReadWrite | QIODevice::Truncate));
    EXPECT_TRUE(index->open(QIODevice::ReadWrite | QIODevice::Truncate));
    rowcompare::DataFileWriter writer(std::move(data), std::move(index));
    writer.writeByteOrderMark();
    // The totals are not known until the rows are appended, so an empty header goes first and the
    // filled one is written after the loop.
    writer.writeHeader(TDataHeader{});
    TDataHeader header;
    for (const FileRow &row : Rows) {
        rowcompare::ModifiedColumns marks;
        for (int c : row.changed)
            marks.add(c);
        rowcompare::DataErrors errors;
        bool failed = false;
        const rowcompare::ListValues values(row.values);
        const QString text =
            rowcompare::storedRowText(fields, values, row.status >= 3 ? &marks : nullptr, errors, failed);
        EXPECT_FALSE(failed) << errors.DataErrorMessage.toStdString();
        // Statuses 1 and 3 give side 1, 2 and 4 give side 2, and 0 stays 0.
        const std::uint8_t side = row.status == 0 ? 0 : (row.status == 2 || row.status == 4 ? 2 : 1);
        writer.appendRow(text, row.status, side, row.selected);
        // Unselected rows count too. A modified pair adds one to index 3 and one to index 4, so
        // the modified count below reads index 3 alone: two pairs give 2, not 4.
        ++header.TotalRows[std::size_t(row.status)];
    }
    writer.writeHeader(header);
    writer.close();

    item->SetFilename(fileName);
    item->SetModifiedCount(int(header.TotalRows[3]));
    item->SetMissingCount(int(header.TotalRows[1]));
    item->SetAddedCount(int(header.TotalRows[2]));
    item->SetModifiedSelected(header.TotalRows[3] ? com::WordTrue : com::WordFalse);
    item->SetMissingSelected(header.TotalRows[1] ? com::WordTrue : com::WordFalse);
    item->SetAddedSelected(header.TotalRows[2] ? com::WordTrue : com::WordFalse);
    int at = 0;
    dataCompare->ComparisonList()->Add(item.get(), at);
    return item;
}

// The expected logs rely on entries running in the order of these calls.
void DataUpdateTest::addEntry(IDataCompareItem *Item, int UpdateType)
{
    const ComPtr<IDataOrderItem> entry = CoDataOrderItem::Create();
    entry->Initialise();
    entry->SetItem(Item);
    entry->SetUpdateType(UpdateType);
    int at = 0;
    order->Add(entry.get(), at);
}

QString DataUpdateTest::unit(const QString &Text, bool First, const QString &Error)
{
    QString sent = QStringLiteral("SAVE TRANSACTION TamzoUnit\r\n") + Text;
    // SAVE TRANSACTION is refused outside a transaction, so the opening line must stand before it.
    if (First)
        sent.prepend(QStringLiteral("IF @@TRANCOUNT = 0 SELECT TOP 0 NULL FROM sysobjects\r\n"));
    if (Error.isEmpty())
        source->addRowCount(sent, 1);
    else
        source->addError(sent, 2627, Error);
    return sent;
}

QString DataUpdateTest::statement(const QString &Text)
{
    source->addRowCount(Text, 0);
    return Text;
}

QString DataUpdateTest::checked(const QString &Statement, const QString &Verb, const QString &Table,
                                const QString &Condition)
{
    QString message = Verb + QStringLiteral(" changed no row or more than one: the row of ") + Table +
                      QStringLiteral(" where ") + Condition;
    // The message sits inside an N'...' literal, so its quotes are doubled: [Code] = 'a' becomes
    // [Code] = ''a''.
    message.replace(u'\'', QStringLiteral("''"));
    // The check must directly follow the statement, because the next one resets @@ROWCOUNT.
    // Passing the message as the argument of '%s' keeps a percent sign in a name from being read
    // as a format.
    return Statement + QStringLiteral("\r\nIF @@ROWCOUNT <> 1 RAISERROR(N'%s', 16, 1, N'") + message +
           QStringLiteral("')\r\n");
}

QStringList DataUpdateTest::runStart()
{
    // With XACT_ABORT on, a run-time error would end the whole transaction and leave no savepoint
    // to return to.
    return {QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                           "CONCAT_NULL_YIELDS_NULL ON\r\nSET XACT_ABORT OFF"),
            QStringLiteral("SET NUMERIC_ROUNDABORT OFF")};
}

void DataUpdateTest::answerTransactionCount(int Count)
{
    QList<data::FieldInfo> fields{data::fixtureField(QString(), data::adInteger)};
    source->addResult(QStringLiteral("SELECT @@TRANCOUNT"), data::Recordset(fields, {{data::Value(Count)}}));
}

void DataUpdateTest::setBulkSwitch(bool Key, bool Value)
{
    platform::Registry registry;
    // Deleting first makes the result independent of earlier calls. Only key and value together
    // switch bulk batches off.
    registry.deleteKey(QStringLiteral("\\NoBulk"));
    if (Key)
        registry.createKey(QStringLiteral("\\NoBulk"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\SQL Tamzo V4\\Options"), true));
    if (Value)
        registry.writeInteger(QStringLiteral("NoBulk"), 1);
    else
        registry.deleteValue(QStringLiteral("NoBulk"));
    registry.closeKey();
}

QStringList DataUpdateTest::progressTexts() const
{
    QStringList out;
    for (const auto &call : events->callsOf(EventsMember::UpdateProgress))
        out << call.args.value(0);
    return out;
}

} // namespace tamzo::script::testing
