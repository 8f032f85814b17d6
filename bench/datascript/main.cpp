// Data script benchmark: writes the data file of one compared table of N
// rows only in database B (12 columns: integer key, big integer, texts
// with quotes, a small integer, a decimal, a float, a bit, dates, binary
// and a uniqueidentifier, with NULLs in two of them) with the data
// comparison's own writer, then writes the data update script that
// inserts them into database A with CreateDataUpdateScript, through a
// loader on the recorded-result data source. The peer, in the same run,
// reads the same rows alone through GetFileRow. Prints rows/s and MB/s of
// the script and rows/s of the read, and the script's time over the
// read's (goal at most 1.5). Best of three rounds each. The floor: the
// finished script's bytes alone written to a file the way the script is
// (row-sized pieces through CreateFileStream, committed), so that the
// ratio the file system leaves to the writer shows beside it.
//
//   datascript_bench [rows]

#include "benchschema.h"
#include "datafiles.h"
#include "datafilewriter.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "iwarnings.h"
#include "options.h"
#include "rowvalues.h"
#include "schemamodelserver.h"
#include "scripter.h"
#include "server.h"
#include "shared/sharedserver.h"
#include "sql2005load.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "valuetext.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "dataaccess/datatypes.h"
#include "dataaccess/fixture/datafixture.h"
#include "schemamodel/ischemamodel.h"
#include "testsupport/recordingevents.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tamzo;
using com::ComPtr;

namespace {

// One row of this table describes a column to both sides: the stored row format takes name,
// fieldType, precision and scale, and the schema model takes name, type and fieldType. A change
// here therefore reaches the data file and the script together.
struct Column
{
    const char *name;
    // The SQL type name, set as both the data type and the base type of the model column.
    const char *type;
    // Must suit the value rowValues returns at the same position.
    int fieldType;
    int precision;
    int scale;
};

// The order is a contract: rowValues lists its values in it, SetFieldIndex refers to it, and
// position 0 is the one key column.
const Column kColumns[] = {
    {"Id", "int", data::adInteger, 10, 0},          {"Code", "bigint", data::adBigInt, 19, 0},
    {"Name", "nvarchar", data::adVarWChar, 0, 0},   {"Note", "varchar", data::adVarChar, 0, 0},
    {"Qty", "smallint", data::adSmallInt, 5, 0},    {"Price", "decimal", data::adNumeric, 18, 2},
    {"Rate", "float", data::adDouble, 53, 0},       {"Flag", "bit", data::adBoolean, 1, 0},
    {"At", "datetime", data::adDBTimeStamp, 23, 3}, {"Day", "datetime", data::adDBTimeStamp, 23, 3},
    {"Data", "varbinary", data::adVarBinary, 0, 0}, {"Ref", "uniqueidentifier", data::adGUID, 0, 0},
};

// Every value derives from i alone, so a given row count yields the same table on every run.
// Multiples of 5 have a NULL Note, multiples of 7 a NULL Data, and row 35 is the first with both.
QList<QVariant> rowValues(int i)
{
    // The remainder keeps the dates within ten years from 2010, however many rows are asked for.
    // Row 1 gets 2010-01-02 00:00:07.919.
    const QDateTime at(QDate(2010, 1, 1).addDays(i % 3650), QTime::fromMSecsSinceStartOfDay((i * 7919) % 86400000),
                       Qt::UTC);
    // Code is widened before the multiplication because row 200,000 gives about 200 billion,
    // beyond an int. The cents are padded to two digits, so row 5 costs 5.05 and not 5.5. Row 255
    // ends its Ref in 0000000000FF and has the eight bytes ffffffff as Data.
    return {i,
            qlonglong(i) * 1000003LL,
            QStringLiteral("O'Brien & Sons %1, it's \"quoted\"").arg(i),
            i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("Note for row %1 of the table").arg(i)),
            i % 30000,
            QStringLiteral("%1.%2").arg(i % 100000).arg(i % 100, 2, 10, QLatin1Char('0')),
            double(i) / 7.0,
            i % 2 == 0,
            at,
            QDateTime(at.date(), QTime(0, 0), Qt::UTC),
            i % 7 == 0 ? QVariant() : QVariant(QByteArray::number(i, 16).repeated(4)),
            QStringLiteral("{6F9619FF-8B86-D011-B42D-%1}").arg(i, 12, 16, QLatin1Char('0')).toUpper()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 and is raised to 1, so the table always has at least one
    // row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;

    // Registration comes before the first Create and createObject calls, which make objects of
    // these classes.
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(load::sql2005LoadClasses());
    com::registerClassesInProcess(rowcompare::rowCompareClasses());
    com::registerClassesInProcess(warnings::warningsClasses());
    // The current source is set for the whole process, so it is in place before the loader exists
    // and is taken out again at the end.
    auto source = std::make_shared<data::FixtureSource>();
    data::DataSource::setCurrent(source);

    // The data file, the script and the floor file share this folder, so their times meet the same
    // file system. The folder and its contents go when main returns.
    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("_Tamzo1_dbo.Bench.Tmp"));
    const QString scriptFile = dir.filePath(QStringLiteral("bench.data.sql"));

    // The table's data file, as the comparison writes it.
    {
        // Field n describes value n of rowValues, so this list keeps the order of kColumns.
        std::vector<rowcompare::FieldInfo> fields;
        for (const Column &c : kColumns)
            fields.push_back({QString::fromLatin1(c.name), c.fieldType, c.precision, c.scale});
        auto data = std::make_unique<QFile>(dataFile);
        auto index = std::make_unique<QFile>(indexFileNameOf(dataFile));
        if (!data->open(QIODevice::ReadWrite | QIODevice::Truncate) ||
            !index->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot create the data file\n");
            return 1;
        }
        // The writer takes ownership of both files; data and index are null from here on.
        rowcompare::DataFileWriter writer(std::move(data), std::move(index));
        writer.writeByteOrderMark();
        // A default header goes in ahead of the rows and is written again after them, when the row
        // count is known.
        writer.writeHeader(TDataHeader{});
        TDataHeader header;
        rowcompare::DataErrors errors;
        // Rows count from 1, so the keys run from 1 to rows without duplicates.
        for (int i = 1; i <= rows; ++i) {
            const QList<QVariant> values = rowValues(i);
            bool failed = false;
            // Status 2 marks a row found only in B. The header total, the item's added count and
            // the csAdded read further down all depend on that status.
            writer.appendRow(rowcompare::storedRowText(fields, rowcompare::ListValues(values), nullptr, errors, failed),
                             2, 2);
            if (failed) {
                std::fprintf(stderr, "row %d: %s\n", i, qPrintable(errors.DataErrorMessage));
                return 1;
            }
        }
        // The totals are indexed by row status, so the slot must match the status given to
        // appendRow.
        header.TotalRows[2] = rows;
        writer.writeHeader(header);
        // Closed here, before the scripter and the reader open the same file by name.
        writer.close();
    }

    const ComPtr<testing::RecordingEvents> events = testing::RecordingEvents::create();
    const ComPtr<IOptions> options = CoOptions::Create();
    options->Initialise(events->asEvents());
    options->LoadDefaults();
    const ComPtr<IWarnings> warnings = CoWarnings::Create();
    warnings->Initialise(events->asEvents());
    ComPtr<ILoad> loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
    loader->Initialise(events->asEvents(), options.get());
    loader->SetConnectionString(QStringLiteral("Driver={SQL Server Native Client 10.0};Server=MAIN;Database=Sales"));
    loader->SetServerType(stSQLServer2005);
    const ComPtr<IDataCompare> compare = CoDataCompare::Create();
    // One loader stands for both databases; the rows come from the data file written above.
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loader.get(), loader.get());

    // The compared table and its data update entry.
    const ComPtr<ITable> table = CoSQLTable::Create<ITable>();
    table->Initialise(events->asEvents(), options.get());
    table->SetOwner(QStringLiteral("dbo"));
    table->SetName(QStringLiteral("Bench"));
    const ComPtr<IDataCompareItem> item = CoDataCompareItem::Create();
    item->Initialise(events->asEvents());
    // The same table is both sides, so every column pairs with itself and no difference in
    // structure enters the script.
    item->SetLeftItem(table.get());
    item->SetRightItem(table.get());
    // Left is the side to be updated, and CreateDataUpdateScript is given the same direction.
    item->SetDirection(mvLeft);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const ComPtr<IColumn> column = CoSQLColumn::Create<IColumn>();
        column->Initialise(events->asEvents());
        column->SetColName(QString::fromLatin1(kColumns[i].name));
        column->SetDataType(QString::fromLatin1(kColumns[i].type));
        column->SetBaseType(QString::fromLatin1(kColumns[i].type));
        // Each column joins the select list, and the first also joins the key list. Each list gets
        // a pair object of its own.
        for (const ComPtr<IColumnList> &list : {item->SelectCols(), item->KeyCols()}) {
            // The key list is recognised by object identity, and all columns but the first are
            // kept out of it.
            if (list.get() == item->KeyCols().get() && i > 0)
                continue;
            const ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
            pair->Initialise();
            // The position of the value in the stored row, which is the column's index in
            // kColumns.
            pair->SetFieldIndex(i);
            pair->SetFieldType(kColumns[i].fieldType);
            pair->SetLeftColumn(column.get());
            pair->SetRightColumn(column.get());
            list->Add(pair.get());
        }
    }
    // Must equal the number of status 2 rows in the file.
    item->SetAddedCount(rows);
    item->SetAddedSelected(com::WordTrue);
    item->SetFilename(dataFile);
    const ComPtr<IDataOrderList> order = CoDataOrderList::Create();
    order->Initialise(events->asEvents());
    const ComPtr<IDataOrderItem> entry = CoDataOrderItem::Create();
    entry->Initialise();
    entry->SetItem(item.get());
    entry->SetUpdateType(utAdded);
    int at = 0;
    order->Add(entry.get(), at);

    const ComPtr<IScripter> scripter = com::makeObject<script::TScripter<IScripter>, IScripter>();
    scripter->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                         warnings.get());

    bool ok = true;
    const double scriptSeconds = bench::bestOf3([&] {
        // Emptied each round, so the log does not grow from one round to the next.
        events->clearLog();
        // The call stands before ok in the condition, so a round still runs after a failed one,
        // and one failure keeps ok false to the end.
        ok = scripter->CreateDataUpdateScript(order.get(), compare.get(), loader.get(), stSQLServer2005, mvLeft,
                                              scriptFile, -1) &&
             ok;
    });
    const qint64 scriptBytes = QFileInfo(scriptFile).size();
    if (!ok || events->count(EventsMember::ErrorDetails) > 0) {
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            std::fprintf(stderr, "%s\n", qPrintable(call.text()));
        std::fprintf(stderr, "the script was not written\n");
        return 1;
    }

    int read = 0;
    const double readSeconds = bench::bestOf3([&] {
        compare->SetDataFileName(dataFile);
        const ComPtr<IFieldList> fields = CoFieldList::Create();
        fields->Initialise(events->asEvents());
        int position = 0;
        // Reset each round, so the check below sees the count of a single pass and not the sum of
        // three.
        read = 0;
        // Every row is an added one, so each call should yield 1 and any other result ends the
        // pass. An early stop shows up as a count below rows.
        while (compare->GetFileRow(csAdded, position, fields.get()) == 1)
            ++read;
        fields->Clear();
        compare->SetDataFileName(QString());
    });
    if (read != rows) {
        std::fprintf(stderr, "read %d rows of %d\n", read, rows);
        return 1;
    }

    // The floor: the script's own bytes written again, row-sized pieces
    // through the same kind of stream, committed.
    QByteArray scriptText;
    {
        QFile done(scriptFile);
        if (done.open(QIODevice::ReadOnly))
            scriptText = done.readAll();
    }
    const QString floorFile = dir.filePath(QStringLiteral("floor.data.sql"));
    // The average script bytes per row, rounded down to an even number: 1,001 becomes 1,000. The
    // minimum of 2 keeps the loop below advancing even for a tiny script.
    const qsizetype piece = std::max<qsizetype>(2, scriptText.size() / std::max(1, rows)) & ~qsizetype(1);
    const double floorSeconds = bench::bestOf3([&] {
        auto stream = CreateFileStream(floorFile, false);
        // The last piece is cut to the bytes that remain.
        for (qsizetype at = 0; at < scriptText.size(); at += piece)
            stream->write(scriptText.constData() + at, std::min(piece, scriptText.size() - at));
        if (!stream->commit())
            std::fprintf(stderr, "the floor file was not written\n");
    });

    std::printf("rows: %d x %d columns, data file %.1f MB, script %.1f MB\n", rows, int(std::size(kColumns)),
                double(QFileInfo(dataFile).size()) / 1e6, double(scriptBytes) / 1e6);
    std::printf("script (CreateDataUpdateScript): %.3f s, %.0f rows/s, %.1f MB/s written\n", scriptSeconds,
                rows / scriptSeconds, double(scriptBytes) / 1e6 / scriptSeconds);
    std::printf("read alone (GetFileRow):         %.3f s, %.0f rows/s\n", readSeconds, rows / readSeconds);
    std::printf("the script's bytes alone written:  %.3f s (%lld bytes in pieces of %lld)\n", floorSeconds,
                (long long)scriptText.size(), (long long)piece);
    // With 1.5 s for the script, 1.0 s for the read and 0.2 s for the floor, this prints a ratio
    // of 1.50, the writer's own part 0.30, the file's 0.20 and a floor of 1.20.
    std::printf("ratio script / read: %.2f (goal at most 1.5); the writer's own part %.2f of the read, "
                "the file's %.2f (floor of the ratio on this file system %.2f)\n",
                scriptSeconds / readSeconds, (scriptSeconds - readSeconds - floorSeconds) / readSeconds,
                floorSeconds / readSeconds, (readSeconds + floorSeconds) / readSeconds);

    loader->Initialise(nullptr, nullptr);
    data::DataSource::setCurrent(nullptr);
    return 0;
}
