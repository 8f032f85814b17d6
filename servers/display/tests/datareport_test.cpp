// The data comparison HTML report over tables compared by the real data
// comparison engine (rows served by RowsLoader): whole pages against
// goldens, the paging (every shown row on exactly one page, navigation
// naming existing pages), page names that do not collide, pages read back
// by libxml2's HTML parser and by headless Chromium, and a page folder
// that cannot be made.

#include "listfixture.h"

#include "datareport.h"
#include "htmlframe.h"

#include "datafiles.h"
#include "irowcompare.h"
#include "rowsloader.h"
#include "server.h"

#include "dataaccess/fixture/datafixture.h"
#include "dataaccess/recordset.h"
#include "testsupport/damagedindex.h"
#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace tamzo::display::testing {
namespace data_report_tests {

using data::Value;

// One column of a compared table: its name, declared type and ADO type.
struct DataColumn
{
    // Goes to both sides' column lists and to the recordset field, so the table and its rows agree
    // on the name.
    QString name;
    // The first letter decides whether compareTable gives the column a size: "nvarchar" and
    // "varbinary" get 200, "int" gets none.
    QString type;
    int adoType;
};

// A file that cannot be opened reads as empty, just like an empty file. A test that compares two
// results has to assert first that one of them holds bytes, or two missing files would count as
// equal.
QByteArray fileBytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page read back with libxml2's HTML parser.
struct DataPage
{
    // Each entry is the parser's line number, a colon and its message, in the order libxml2 raised
    // them.
    QStringList errors;
    // In document order and still percent-encoded; linkTarget decodes them.
    QStringList hrefs;
    QList<QStringList> rows; // the cell texts of every <tr> with cells
};

// libxml2 keeps its strings in UTF-8 whatever the encoding of the page, so one conversion does for
// the 7-bit and the UTF-16 pages. Null, as for a missing attribute, becomes a null QString.
QString xmlString(const xmlChar *Text)
{
    return Text ? QString::fromUtf8(reinterpret_cast<const char *>(Text)) : QString();
}

// Called by libxml2 for each problem it meets; Context is the list registered with
// xmlSetStructuredErrorFunc. The message is trimmed because libxml2 ends it with a line break, and
// visitReportPage compares the end of the text.
void collectDataPageErrors(void *Context, xmlErrorPtr Error)
{
    static_cast<QStringList *>(Context)->append(
        QStringLiteral("%1: %2").arg(Error->line).arg(xmlString(reinterpret_cast<const xmlChar *>(Error->message)).trimmed()));
}

// Goes over Node and its following siblings and descends into each element after handling it, so
// links and rows are gathered in document order and a row holding a nested table comes before the
// rows of that table.
void walkDataPage(xmlNode *Node, DataPage &Page)
{
    for (xmlNode *n = Node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QString name = xmlString(n->name).toLower();
        if (name == u"a") {
            xmlChar *href = xmlGetProp(n, reinterpret_cast<const xmlChar *>("href"));
            // An anchor without an href is no link and adds nothing.
            if (href)
                Page.hrefs << xmlString(href);
            // xmlGetProp hands out a copy that the caller must free; freeing null is harmless.
            xmlFree(href);
        }
        if (name == u"tr") {
            QStringList cells;
            // Direct td children alone are the cells of this row. Cells of a nested table belong
            // to their own tr, which the recursion below reaches, though their text is also part
            // of the outer cell's text.
            for (xmlNode *c = n->children; c; c = c->next) {
                if (c->type == XML_ELEMENT_NODE && xmlString(c->name).toLower() == u"td") {
                    // The content is the text of all descendants joined, with nothing in place of
                    // a br element: two lines parted by a break read as "line oneline two".
                    xmlChar *text = xmlNodeGetContent(c);
                    cells << xmlString(text);
                    xmlFree(text);
                }
            }
            // Rows without td cells are dropped, so a caller may take first() of any kept row.
            if (!cells.isEmpty())
                Page.rows << cells;
        }
        walkDataPage(n->children, Page);
    }
}

// Parses one page and gathers its errors, links and rows. A page that cannot be read yields an
// error entry rather than a page that merely looks empty, so tests that check the errors notice
// it.
DataPage parseDataPage(const QString &Path)
{
    const QByteArray bytes = fileBytes(Path);
    DataPage page;
    // The handler is global to the thread and holds the address of a local list, so it is set just
    // for this parse and taken away again before returning; a later libxml2 error would otherwise
    // write to a list that may be gone.
    xmlSetStructuredErrorFunc(&page.errors, collectDataPageErrors);
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    // The bytes FF FE are the UTF-16LE byte order mark. They are cut off because the encoding is
    // passed by name; a page without them is read as US-ASCII, which is what the fixture's 7-bit
    // save format asks for.
    const bool utf16 = bytes.startsWith("\xFF\xFE");
    const QByteArray body = utf16 ? bytes.mid(2) : bytes;
    // HTML_PARSE_NONET keeps the parser from fetching anything over the network.
    htmlDocPtr doc = htmlCtxtReadMemory(context, body.constData(), int(body.size()), "page.html",
                                        utf16 ? "UTF-16LE" : "US-ASCII", HTML_PARSE_NONET);
    if (!doc)
        page.errors << QStringLiteral("no document");
    else
        walkDataPage(xmlDocGetRootElement(doc), page);
    // The document belongs to the caller and not to the parser context, so both are freed; a null
    // document is accepted.
    xmlFreeDoc(doc);
    htmlFreeParserCtxt(context);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return page;
}

// The file a link of the page in Folder names (percent-decoded).
QString linkTarget(const QString &Folder, const QString &Href)
{
    // Cleaning the path resolves "..", so "../names.html" seen from out/names becomes
    // out/names.html, the very string readReport starts with. The visited set and the test for the
    // overview compare such strings. "dbo.a-b%20%282%29.html" becomes "dbo.a-b (2).html".
    return QDir::cleanPath(QDir(Folder).filePath(QUrl::fromPercentEncoding(Href.toUtf8())));
}

// Stands in for today's date through SetHtmlReportClock, so that pages compared byte for byte do
// not change from day to day.
QDate dataReportDay()
{
    return QDate(2026, 3, 7);
}

// Sets up the real comparison engine over two in-memory loaders and the report display on top of
// it. A test fills tables with compareTable or mixedTable, picks the shown kinds with setShown,
// turns the comparison list into display items with reportItems and passes these to
// SaveHTMLReport, then reads the files under out back.
class DataReportTest : public ListTest
{
protected:
    // Builds from the bottom up: options and folders, loaders, the engine that is given the
    // loaders, and the display that is given the engine. The default locale and the report clock
    // are process-wide and are put back in TearDown.
    void SetUp() override
    {
        ListTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Registers the row comparison classes in this process ahead of the CoDataCompare::Create
        // below.
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
        options->GeneralOptions()->SetTempLocation(dir.path());
        // 7-bit pages, so that the goldens read as text.
        options->GeneralOptions()->SetSaveFormat(0);
        // Reports go to a folder below the temporary location, so that a listing of the report
        // folders does not show files written directly into that location.
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            *loader = ComPtr<ILoad>(new rowcompare::RowsLoader);
            (*loader)->Initialise(events->asEvents(), options.get());
        }
        // The second server's name holds characters that HTML must escape, so the goldens cover a
        // heading as well as the cell values.
        a->SetDisplayName(QStringLiteral("SERVER1.Sales"));
        b->SetDisplayName(QStringLiteral("SERVER2.Sales<&>"));
        dataCompare = CoDataCompare::Create();
        dataCompare->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, loaderA.get(),
                                loaderB.get());
        data = com::makeObject<TSQL2008DataCompareDisplay>();
        data->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, dataCompare.get());
        // A fixed locale keeps the formatting of the pages independent of the machine that runs
        // the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetHtmlReportClock(dataReportDay);
    }
    // Undoes SetUp in reverse: the process-wide clock and locale first, then the display, the
    // engine it was given, and the loaders. The loaders are handed null events and options before
    // their release, while the base fixture's objects still exist.
    void TearDown() override
    {
        SetHtmlReportClock(nullptr);
        QLocale::setDefault(QLocale::system());
        data = nullptr;
        dataCompare = nullptr;
        for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            (*loader)->Initialise(nullptr, nullptr);
            *loader = nullptr;
        }
        ListTest::TearDown();
    }

    // An empty Name gives the folder "out/" itself, which the full disk test lists.
    QString out(const QString &Name) const { return dir.filePath(QStringLiteral("out/") + Name); }

    // Compares table Name (owner dbo on both sides; its first column the
    // key) over the rows of each side, and keeps its item in the
    // comparison list.
    ComPtr<IDataCompareItem> compareTable(const QString &Name, const QList<DataColumn> &Columns,
                                          const QList<QList<Value>> &RowsA, const QList<QList<Value>> &RowsB)
    {
        // Both sides get a table of the same name and columns; just the rows differ, so a reported
        // difference comes from the data.
        ComPtr<ITable> sides[2] = {table(a.get(), Name), table(b.get(), Name)};
        QList<data::FieldInfo> fields;
        for (const DataColumn &c : Columns) {
            for (const auto &side : sides) {
                const auto made = column(side.get(), c.name, c.type);
                made->SetUDTType(-1);
                if (c.type.startsWith(u'n') || c.type.startsWith(u'v'))
                    made->SetSize(QStringLiteral("200"));
            }
            // One field per column, outside the loop over the sides, because the recordsets of
            // both sides share this list.
            fields << data::fixtureField(c.name, c.adoType);
        }
        const auto item = CoDataCompareItem::Create();
        item->Initialise(events->asEvents());
        item->SetDatabaseType(0);
        item->SetLeftItem(sides[0].get());
        item->SetRightItem(sides[1].get());
        // Pairs column c of the left table with column c of the right one, beginning at From.
        // pairsOf(0) selects all columns; pairsOf(1) leaves out the key, which matches rows and is
        // not itself compared.
        const auto pairsOf = [&](int From) {
            ComPtr<IColumnList> list = CoColumnList::Create();
            list->Initialise(events->asEvents());
            for (int c = From; c < Columns.size(); ++c) {
                ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
                pair->Initialise();
                pair->SetLeftColumn(columnAt(sides[0].get(), c).get());
                pair->SetRightColumn(columnAt(sides[1].get(), c).get());
                list->Add(pair.get());
            }
            return list;
        };
        EXPECT_TRUE(item->CopySelectColumns(pairsOf(0).get()));
        const ComPtr<IPropertyList> keys = CoPropertyList::Create();
        keys->Initialise(ptColumn, events->asEvents());
        // Needed as an argument of the Add calls; its value is not read here.
        int index = 0;
        keys->Add(columnAt(sides[0].get(), 0).get(), index);
        EXPECT_TRUE(item->CopyKeyColumns(keys.get()));
        EXPECT_TRUE(item->CopyCompareColumns(pairsOf(1).get()));
        item->SetDisplayName(QStringLiteral("dbo.") + Name);
        item->SetDisplayNameA(QStringLiteral("SERVER1.Sales.dbo.") + Name);
        item->SetDisplayNameB(QStringLiteral("SERVER2.Sales.dbo.") + Name);
        item->SetDirection(mvRight);

        // The lambdas own copies of the recordsets, so they outlive these locals, and each call
        // makes a new recordset from the stored one: a repeated load does not begin where the last
        // one stopped.
        const data::Recordset setA(fields, RowsA), setB(fields, RowsB);
        rows(false).serve([setA] { return std::make_unique<data::Recordset>(setA); }, int(RowsA.size()));
        rows(true).serve([setB] { return std::make_unique<data::Recordset>(setB); }, int(RowsB.size()));
        // The new list holds this item alone when CompareData runs. Afterwards the item joins
        // ComparisonList, which is not cleared here, so several calls in a row build a report of
        // several tables.
        dataCompare->ClearNewCompList();
        EXPECT_TRUE(dataCompare->NewComparisonList()->Add(item.get(), index));
        EXPECT_TRUE(dataCompare->CompareData()) << events->callTexts().join(u'\n').toStdString();
        EXPECT_TRUE(dataCompare->ComparisonList()->Add(item.get(), index));
        return item;
    }

    // A table of one int key column "Id" and one text column "Txt":
    // Same identical rows, Modified modified pairs, Missing rows only in
    // A and Added rows only in B, keys interleaved.
    ComPtr<IDataCompareItem> mixedTable(const QString &Name, int Same, int Modified, int Missing, int Added)
    {
        QList<QList<Value>> rowsA, rowsB;
        int key = 0;
        // The loop runs as often as the largest count, and each kind drops out at its own. With
        // counts 2, 2, 2, 2 the first round gives key 1 same, 2 modified, 3 missing, 4 added, and
        // the second round keys 5 to 8 likewise.
        const int most = std::max({Same, Modified, Missing, Added});
        for (int i = 0; i < most; ++i) {
            if (i < Same) {
                // The elements of a braced list are evaluated from left to right, so the text sees
                // the key already raised.
                rowsA << QList<Value>{Value(++key), Value(QStringLiteral("same %1").arg(key))};
                rowsB << rowsA.last();
            }
            if (i < Modified) {
                // Raised once for the pair: both rows need the same key to be matched as one
                // modified row. Since keys just grow, each side's rows are in key order.
                ++key;
                rowsA << QList<Value>{Value(key), Value(QStringLiteral("a %1").arg(key))};
                rowsB << QList<Value>{Value(key), Value(QStringLiteral("b %1").arg(key))};
            }
            if (i < Missing)
                rowsA << QList<Value>{Value(++key), Value(QStringLiteral("missing %1").arg(key))};
            if (i < Added)
                rowsB << QList<Value>{Value(++key), Value(QStringLiteral("added %1").arg(key))};
        }
        return compareTable(Name,
                            {{QStringLiteral("Id"), QStringLiteral("int"), data::adInteger},
                             {QStringLiteral("Txt"), QStringLiteral("nvarchar"), data::adVarWChar}},
                            rowsA, rowsB);
    }

    // The display items of the comparison list, every one selected
    // unless named in Unselected.
    ComPtr<IDisplayList> reportItems(const QStringList &Unselected = {})
    {
        // Builds new display items over the same engine items at each call, so a setting made on
        // an engine item before still holds afterwards.
        auto items = newList();
        EXPECT_TRUE(data->DisplayDataCompare(items.get()));
        // The selection is set either way for each item, whatever DisplayDataCompare left. Names
        // are display names with their owner, such as "dbo.F".
        for (const auto &item : itemsOf<IDataDisplayItem>(items.get()))
            item->SetSelected(Unselected.contains(item->DisplayName()) ? com::WordFalse : com::WordTrue);
        return items;
    }

    // Marks the rows of Item's index file whose record numbers are in
    // Rows as not selected, as the data grid leaves them.
    void excludeRows(IDataCompareItem *Item, const QList<int> &Rows)
    {
        // Changes the file in place, so it has to run after the table is compared and before the
        // report is saved. A failed assertion ends this helper, not the test that called it.
        QFile index(indexFileNameOf(Item->Filename()));
        ASSERT_TRUE(index.open(QIODevice::ReadWrite));
        // Record numbers count from 0 after the file header, the same numbering as the positions
        // in the list indexRecords returns.
        for (const int row : Rows) {
            ASSERT_TRUE(index.seek(indexRecordPosition(std::uint32_t(row))));
            TIndexData record;
            ASSERT_TRUE(decodeIndexData(index.read(IndexDataSize), record));
            record.Selected = false;
            const IndexDataBytes bytes = encodeIndexData(record);
            // Reading the record moved the file position past it, so without a second seek the
            // change would overwrite the following record.
            ASSERT_TRUE(index.seek(indexRecordPosition(std::uint32_t(row))));
            index.write(reinterpret_cast<const char *>(bytes.data()), IndexDataSize);
        }
    }

    // The index records of Item's files, in file order.
    QList<TIndexData> indexRecords(IDataCompareItem *Item)
    {
        // The position in the result is the record number that excludeRows takes.
        QList<TIndexData> records;
        QFile index(indexFileNameOf(Item->Filename()));
        EXPECT_TRUE(index.open(QIODevice::ReadOnly));
        // The records start right after the header.
        index.seek(DataHeaderSize);
        TIndexData record;
        // The loop ends at the first read that does not decode, as at the end of the file, so the
        // list covers the records up to that point.
        while (decodeIndexData(index.read(IndexDataSize), record))
            records << record;
        return records;
    }

    // Sets the filters in the options the display was initialised with. They are read for the next
    // report, so a test can call this again between two reports.
    void setShown(bool Identical, bool Modified, bool Missing, bool Added)
    {
        const auto filters = options->ReportFilters();
        filters->SetDisplayIdenticalRecords(com::WordBool(Identical ? com::WordTrue : com::WordFalse));
        filters->SetDisplayModifiedRecords(Modified ? com::WordTrue : com::WordFalse);
        filters->SetDisplayMissingRecords(Missing ? com::WordTrue : com::WordFalse);
        filters->SetDisplayAddedRecords(Added ? com::WordTrue : com::WordFalse);
    }

    // The page files of the report folder, sorted.
    QStringList pageFiles(const QString &Folder) const
    {
        // A missing folder gives an empty list, the same as an empty one. The order is
        // case-sensitive: "dbo.T_2 (2).html" stands before "dbo.a-b.html".
        return QDir(out(Folder)).entryList(QDir::Files, QDir::Name);
    }

    // GetItem returns the entry through its second argument as a plain IDispatch, which is then
    // asked for IColumn.
    static ComPtr<IColumn> columnAt(ITable *Table, int Index)
    {
        ComPtr<com::IDispatch> entry;
        Table->Columns()->GetItem(Index, entry);
        return entry.query<IColumn>();
    }
    // The cast holds because SetUp puts a RowsLoader into both pointers; it is needed to reach
    // serve.
    rowcompare::RowsLoader &rows(bool SideB)
    {
        return *static_cast<rowcompare::RowsLoader *>((SideB ? loaderB : loaderA).get());
    }

    // Holds the temporary files, the reports and the browser profile, and is removed with the
    // fixture.
    QTemporaryDir dir;
    ComPtr<ILoad> loaderA, loaderB;
    ComPtr<IDataCompare> dataCompare;
    ComPtr<TSQL2008DataCompareDisplay> data;
};

// Every page of a report read back: parsed, its links resolving to files,
// and its data rows (the rows after a "Status" header) as "Id|status".
struct ReportRead
{
    // For example "2|<>A": the key cell, a bar, then the status and side cells joined. A modified
    // pair gives two entries.
    QStringList dataRows;
    // The page's file name, an arrow and the link as written, still percent-encoded.
    QStringList brokenLinks;
    QStringList parseErrors;
    // Counts table pages; the overview is not among them.
    int pages = 0;
};

// Follows links from File to other pages and adds what it finds to Read. Pages link back and forth
// and to the overview, so Seen is what ends the recursion, and it works only if File is a clean
// path like those linkTarget returns.
void visitReportPage(const QString &File, const QString &Overview, QSet<QString> &Seen, ReportRead &Read)
{
    if (Seen.contains(File))
        return;
    Seen << File;
    const DataPage page = parseDataPage(File);
    // The parser's complaint about a closing p without an open one is tolerated. It is matched at
    // the end of the text because each entry begins with a line number.
    for (const QString &error : page.errors)
        if (!error.endsWith(QStringLiteral("Unexpected end tag : p")))
            Read.parseErrors << QFileInfo(File).fileName() + u' ' + error;
    if (File != Overview) {
        ++Read.pages;
        // Titles and the upper navigation come before the "Status" header and are not data. After
        // it, rows of fewer than three cells, such as a navigation row, are passed over.
        bool inTable = false;
        for (const QStringList &cells : page.rows) {
            if (!cells.isEmpty() && cells.first() == u"Status") {
                inTable = true;
                continue;
            }
            // Value cells end in a no-break space, which trimmed() removes, so the key compares as
            // a plain number.
            if (inTable && cells.size() >= 3)
                Read.dataRows << cells.at(2).trimmed() + u'|' + cells.at(0) + cells.at(1);
        }
    }
    // Depth first in link order: a table's pages follow each other.
    for (const QString &href : page.hrefs) {
        // On three pages, page 1 links to 2 before 3. Page 2 is entered first, its links to page 1
        // are already seen, and it leads on to page 3. The rows thus come in the order 1, 2, 3
        // before the overview's next table.
        const QString target = linkTarget(QFileInfo(File).path(), href);
        if (!QFileInfo::exists(target))
            Read.brokenLinks << QFileInfo(File).fileName() + QStringLiteral(" -> ") + href;
        else if (target.endsWith(QStringLiteral(".html")))
            visitReportPage(target, Overview, Seen, Read);
    }
}

// The overview is passed twice, as the first page to visit and as the one whose rows are not data.
// Both are cleaned so that they equal the target of a page's back link.
ReportRead readReport(const QString &Overview)
{
    ReportRead read;
    QSet<QString> seen;
    visitReportPage(QDir::cleanPath(Overview), QDir::cleanPath(Overview), seen, read);
    return read;
}

// ---- goldens --------------------------------------------------------------------------

const QString kDataGoldenDir = QStringLiteral(TAMZO_HTML_GOLDEN_DIR);

// Compares byte for byte, line ends included.
void expectGolden(const QString &File, const QString &Golden)
{
    const QByteArray actual = fileBytes(File);
    const QString goldenPath = kDataGoldenDir + u'/' + Golden;
    // With the variable set, the golden is rewritten first and then compared with itself, so such
    // a run shows nothing about correctness; the changed golden has to be read by a person.
    if (qEnvironmentVariableIsSet("TAMZO_UPDATE_GOLDENS")) {
        QFile f(goldenPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    const QByteArray expected = fileBytes(goldenPath);
    // A missing golden reads as empty. Without this assertion, a report that was not written would
    // match a golden that does not exist.
    ASSERT_FALSE(expected.isEmpty()) << "no golden " << goldenPath.toStdString();
    EXPECT_TRUE(actual == expected) << Golden.toStdString() << " differs:\n" << actual.toStdString();
}

// One table with each kind of row gets a page, while three others are left without one for
// different reasons: its rows are not reportable, its rows are not updateable, or the table is not
// selected.
TEST_F(DataReportTest, SmallComparisonMatchesItsGoldens)
{
    const QList<DataColumn> columns{{QStringLiteral("Id"), QStringLiteral("int"), data::adInteger},
                                    {QStringLiteral("Name <b>&\"x\""), QStringLiteral("nvarchar"), data::adVarWChar},
                                    {QStringLiteral("Data"), QStringLiteral("varbinary"), data::adVarBinary},
                                    {QStringLiteral("Note"), QStringLiteral("nvarchar"), data::adVarWChar}};
    // Turns hex digits into a binary value, "0aff" into two bytes.
    const auto bytes = [](const char *Hex) { return Value(QByteArray::fromHex(Hex)); };
    // Key 1 is identical, 2 modified, 3 only in A and 4 only in B. The null values, the markup in
    // the texts and the three styles of line break each have to come through into the page.
    compareTable(QStringLiteral("Kinds/All"), columns,
                 {{Value(1), Value(QStringLiteral("same")), bytes("0aff"), Value()},
                  {Value(2), Value(QStringLiteral("<b>old</b> & \"q\"")), bytes("01"), Value(QStringLiteral("x"))},
                  {Value(3), Value(QStringLiteral("line one\r\nline two\nthree\rfour")), Value(), Value()}},
                 {{Value(1), Value(QStringLiteral("same")), bytes("0aff"), Value()},
                  {Value(2), Value(QStringLiteral("<b>new</b> & \"q\"")), bytes("01"), Value(QStringLiteral("x"))},
                  {Value(4), Value(QStringLiteral("added")), bytes("beef"), Value(QStringLiteral("n"))}});
    mixedTable(QStringLiteral("Same"), 2, 0, 0, 0);
    mixedTable(QStringLiteral("Hidden"), 0, 1, 0, 0);
    mixedTable(QStringLiteral("Unticked"), 0, 0, 1, 0);
    setShown(true, true, true, true);
    // The identical rows of Same are not reportable unless the engine says
    // so; Hidden's modified rows are not shown when not updateable.
    const auto items = reportItems({QStringLiteral("dbo.Unticked")});
    // These switches sit on the engine item behind each display item and must be set before the
    // report is saved.
    for (const auto &item : itemsOf<IDataDisplayItem>(items.get())) {
        const auto engine = item->DataCompareItem().query<IDataCompareItem>();
        if (item->DisplayName() == u"dbo.Hidden")
            engine->SetModifiedUpdateable(com::WordFalse);
        if (item->DisplayName() == u"dbo.Kinds/All")
            engine->SetIdenticalReportable(com::WordTrue);
        if (item->DisplayName() == u"dbo.Same")
            engine->SetIdenticalReportable(com::WordFalse);
    }
    const QString overview = out(QStringLiteral("Data Report.html"));
    ASSERT_TRUE(data->SaveHTMLReport(items.get(), overview, QStringLiteral("/elsewhere/Structure Report.html")))
        << events->callTexts().join(u'\n').toStdString();
    // Same and Hidden have no row to show and Unticked is not selected, so none of them leaves a
    // file. The slash of the table name becomes "-" in the file name.
    EXPECT_EQ(pageFiles(QStringLiteral("Data Report")), QStringList{QStringLiteral("dbo.Kinds-All.html")});
    expectGolden(overview, QStringLiteral("data-overview.html"));
    expectGolden(out(QStringLiteral("Data Report/dbo.Kinds-All.html")), QStringLiteral("data-page.html"));
    const ReportRead read = readReport(overview);
    EXPECT_EQ(read.parseErrors, QStringList());
    // The structure report lies elsewhere: its link alone does not resolve.
    EXPECT_EQ(read.brokenLinks, QStringList{QStringLiteral("Data Report.html -> Structure%20Report.html")});
    EXPECT_EQ(read.dataRows, QStringList({"1|==Both", "2|<>A", "2|<>B", "3|>>A", "4|<<B"}));
    // Names, values and line breaks as the parser reads them.
    const DataPage page = parseDataPage(out(QStringLiteral("Data Report/dbo.Kinds-All.html")));
    // Six cells are the status, the side and the four columns, which tells the data table from
    // titles and navigation. Six rows are the header and five records, the modified pair counting
    // as two.
    QList<QStringList> tableRows;
    for (const QStringList &cells : page.rows)
        if (cells.size() == 6)
            tableRows << cells;
    ASSERT_EQ(tableRows.size(), 6);
    EXPECT_EQ(tableRows[0], QStringList({"Status", "Side", "Id", "Name <b>&\"x\"", "Data", "Note"}));
    EXPECT_EQ(tableRows[2].at(3), QStringLiteral("<b>old</b> & \"q\"\u00a0"));
    // "\r\n", "\n" and "\r" each became one break, and the parser's text drops breaks, so the four
    // lines run together. The cell ends in a no-break space.
    EXPECT_EQ(tableRows[4].at(3), QStringLiteral("line oneline twothreefour\u00a0"));
    // The overview ends with its table rows, and the unselected table is not among them. Third
    // from the end is therefore the first table added, shown with its real slash.
    EXPECT_EQ(parseDataPage(overview).rows.at(parseDataPage(overview).rows.size() - 3).first(),
              QStringLiteral("dbo.Kinds/All"));
}

// ---- paging ---------------------------------------------------------------------------

// The navigation links of each page of a table, page by page: the hrefs
// of the page but the back link.
QList<QStringList> navigationOf(const QString &Folder, const QStringList &Pages)
{
    // Leaves out links starting with "../", which lead up to the overview, so what remains is the
    // navigation between the pages of one table.
    QList<QStringList> out;
    for (const QString &page : Pages) {
        QStringList links;
        for (const QString &href : parseDataPage(QDir(Folder).filePath(page)).hrefs)
            if (!href.startsWith(QStringLiteral("../")))
                links << href;
        out << links;
    }
    return out;
}

TEST_F(DataReportTest, PagesHoldTwoThousandEntriesWithTheirNavigation)
{
    struct Case
    {
        const char *name;
        int added;
        int modified;
        QStringList pages;
        QList<QStringList> navigation; // top then bottom links of each page
    };
    // A page with a neighbour on one side has two live links in each navigation. With two pages,
    // "next" and "last" name the same file, which makes four equal links on page 1. At exactly
    // 2000 entries there is one page and no link.
    const Case cases[] = {
        {"2000 rows", 2000, 0, {"dbo.P.html"}, {{}}},
        {"2001 rows", 2001, 0, {"dbo.P.html", "dbo.P_2.html"},
         {{"dbo.P_2.html", "dbo.P_2.html", "dbo.P_2.html", "dbo.P_2.html"},
          {"dbo.P.html", "dbo.P.html", "dbo.P.html", "dbo.P.html"}}},
        {"4000 rows", 4000, 0, {"dbo.P.html", "dbo.P_2.html"},
         {{"dbo.P_2.html", "dbo.P_2.html", "dbo.P_2.html", "dbo.P_2.html"},
          {"dbo.P.html", "dbo.P.html", "dbo.P.html", "dbo.P.html"}}},
        // 1999 added rows and two pairs: the second pair is entry 2001.
        {"pairs are one entry", 1999, 2, {"dbo.P.html", "dbo.P_2.html"},
         {{"dbo.P_2.html", "dbo.P_2.html", "dbo.P_2.html", "dbo.P_2.html"},
          {"dbo.P.html", "dbo.P.html", "dbo.P.html", "dbo.P.html"}}},
    };
    setShown(true, true, true, true);
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dataCompare->ComparisonList()->Clear();
        // Table P is built again in each round. Clearing the comparison list and both table lists
        // leaves one P in the report instead of one for each round so far.
        a->Tables()->Clear();
        b->Tables()->Clear();
        if (c.modified == 0) {
            mixedTable(QStringLiteral("P"), 0, 0, 0, c.added);
        } else {
            // The added rows first, then the pairs.
            QList<QList<Value>> rowsA, rowsB;
            // The pairs take the highest keys and so come last: 1999 added rows and the first pair
            // fill page 1 with 2000 entries, and the second pair opens page 2.
            for (int k = 1; k <= c.added; ++k)
                rowsB << QList<Value>{Value(k), Value(QStringLiteral("added"))};
            for (int k = c.added + 1; k <= c.added + c.modified; ++k) {
                rowsA << QList<Value>{Value(k), Value(QStringLiteral("a"))};
                rowsB << QList<Value>{Value(k), Value(QStringLiteral("b"))};
            }
            compareTable(QStringLiteral("P"),
                         {{QStringLiteral("Id"), QStringLiteral("int"), data::adInteger},
                          {QStringLiteral("Txt"), QStringLiteral("nvarchar"), data::adVarWChar}},
                         rowsA, rowsB);
        }
        // Each round writes under a new name, so pages left by an earlier round cannot appear in
        // the listing.
        const QString name = QStringLiteral("round%1").arg(++round);
        ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), out(name + QStringLiteral(".html")), QString()));
        EXPECT_EQ(pageFiles(name), c.pages);
        EXPECT_EQ(navigationOf(out(name), c.pages), c.navigation);
        if (c.pages.size() == 2) {
            // Both navigations of both pages as written.
            const QString first = QString::fromLatin1(fileBytes(out(name + QStringLiteral("/dbo.P.html"))));
            const QString second = QString::fromLatin1(fileBytes(out(name + QStringLiteral("/dbo.P_2.html"))));
            // The two navigations of a page share these links but differ around the page number:
            // one is spaced with no-break entities, the other with plain blanks. Both forms are
            // therefore checked as raw text, which the parser would partly hide.
            const QString to2 = QStringLiteral("&nbsp;<a href=\"dbo.P_2.html\" class=\"navigation\">&gt;</a>&nbsp;"
                                               "&nbsp;<a href=\"dbo.P_2.html\" class=\"navigation\">&gt;|</a>");
            const QString to1 = QStringLiteral("<a href=\"dbo.P.html\" class=\"navigation\">|&lt;</a>&nbsp;"
                                               "&nbsp;<a href=\"dbo.P.html\" class=\"navigation\">&lt;</a>&nbsp;");
            EXPECT_TRUE(first.contains(
                QStringLiteral("<tr height=\"8\"><td colspan=\"2\"><font class=\"disablednavigation\">|&lt;&nbsp;"
                               "&lt;&nbsp;</font><font class=\"navigationtext\">&nbsp;1&nbsp;</font>") +
                to2 + QStringLiteral("</td></tr>\r\n")));
            EXPECT_TRUE(first.contains(QStringLiteral("<font class=\"disablednavigation\">|&lt;  &lt; </font>"
                                                      "<font class=\"navigationtext\"> 1 </font>") +
                                       to2));
            EXPECT_TRUE(second.contains(to1 + QStringLiteral("<font class=\"navigationtext\">&nbsp;2&nbsp;</font>"
                                                             "<font class=\"disablednavigation\">&nbsp;&gt;&nbsp;"
                                                             "&gt;|</font></td></tr>\r\n")));
            EXPECT_TRUE(second.contains(to1 + QStringLiteral("<font class=\"navigationtext\"> 2 </font>"
                                                             "<font class=\"disablednavigation\"> &gt;  &gt;|"
                                                             "</font></td></tr>\r\n")));
        }
        const ReportRead read = readReport(out(name + QStringLiteral(".html")));
        EXPECT_EQ(read.brokenLinks, QStringList());
        // Rows are counted here, not entries: 1999 added and 2 pairs make 2003 rows in 2001
        // entries.
        EXPECT_EQ(read.dataRows.size(), c.added + 2 * c.modified);
        if (c.modified > 0) {
            // The pair that crosses entry 2000 stays whole on page 2.
            const DataPage second = parseDataPage(out(name + QStringLiteral("/dbo.P_2.html")));
            // If paging counted rows instead of entries, a pair could be cut and leave one of its
            // rows on this page.
            int pairRows = 0;
            for (const QStringList &cells : second.rows)
                pairRows += cells.size() > 1 && (cells.at(1) == u"A" || cells.at(1) == u"B") ? 1 : 0;
            EXPECT_EQ(pairRows, 2);
        }
    }
    // The navigation texts of a middle page: links both ways.
    dataCompare->ComparisonList()->Clear();
    a->Tables()->Clear();
    b->Tables()->Clear();
    // 4500 entries fill two pages and part of a third, which makes page 2 the one with links in
    // both directions.
    mixedTable(QStringLiteral("P"), 0, 0, 0, 4500);
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), out(QStringLiteral("three.html")), QString()));
    // In each of its two navigations, "first" and "previous" lead to page 1, and "next" and "last"
    // to page 3.
    EXPECT_EQ(navigationOf(out(QStringLiteral("three")), {QStringLiteral("dbo.P_2.html")}).first(),
              QStringList({"dbo.P.html", "dbo.P.html", "dbo.P_3.html", "dbo.P_3.html", "dbo.P.html", "dbo.P.html",
                           "dbo.P_3.html", "dbo.P_3.html"}));
}

// Builds the expected rows by reading the comparison files through the engine and holds the report
// against them, for several choices of shown kinds. Comparing whole ordered lists catches a row
// that is lost, doubled or moved where two pages meet.
TEST_F(DataReportTest, NoShownRowIsLostOrWrittenTwice)
{
    // Rows of four kinds, interleaved, in tables of up to 2 pages and more.
    const auto first = mixedTable(QStringLiteral("Mix1"), 700, 900, 800, 600);  // 3000 entries
    const auto second = mixedTable(QStringLiteral("Mix2"), 1500, 10, 1500, 1); // 3011 entries
    const auto third = mixedTable(QStringLiteral("Mix3"), 0, 2000, 0, 0);
    // Every 7th row of the first table left out by the user (both
    // records of a modified pair, as the engine keeps them together).
    QList<int> excluded;
    // The records are read back because their order in the file, not the order in which mixedTable
    // made them, decides which number belongs to which row.
    const QList<TIndexData> records = indexRecords(first.get());
    for (int r = 0; r < records.size(); r += 7) {
        excluded << r;
        // Status 3 is the first record of a modified pair and 4 the second, so the partner is the
        // record after or before. Both are excluded to keep the pair together.
        if (records[r].Status == 3)
            excluded << r + 1;
        else if (records[r].Status == 4)
            excluded << r - 1;
    }
    excludeRows(first.get(), excluded);

    struct Case
    {
        const char *name;
        bool identical, modified, missing, added;
    };
    const Case cases[] = {
        {"every kind", true, true, true, true},
        {"no identical rows", false, true, true, true},
        {"modified only", false, true, false, false},
        {"missing and added", false, false, true, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setShown(c.identical, c.modified, c.missing, c.added);
        const auto items = reportItems();
        // With identical rows reportable for each table, the filter set above alone decides
        // whether they are shown.
        for (const auto &item : itemsOf<IDataDisplayItem>(items.get()))
            item->DataCompareItem().query<IDataCompareItem>()->SetIdenticalReportable(com::WordTrue);
        const QString name = QStringLiteral("mix%1").arg(++round);
        ASSERT_TRUE(data->SaveHTMLReport(items.get(), out(name + QStringLiteral(".html")), QString()));
        const ReportRead read = readReport(out(name + QStringLiteral(".html")));
        EXPECT_EQ(read.brokenLinks, QStringList());

        // What should be shown: per table, each selected record of a shown
        // kind, in file order (the Id of each row, its status marks).
        QStringList expected;
        // Entries per table, in the order first, second, third; a modified pair is one entry,
        // since pages are filled by entries.
        int entries[3] = {0, 0, 0};
        int t = 0;
        for (const auto &item : {first, second, third}) {
            // Indexed by record status: 0 identical, 1 only in A, 2 only in B, 3 and 4 the two
            // halves of a modified pair, which are shown or hidden together.
            const bool shownKinds[5] = {c.identical, c.missing, c.added, c.modified, c.modified};
            // Points the engine at this table's files; the GetFileRow calls below read from there.
            dataCompare->SetDataFileName(item->Filename());
            ComPtr<IFieldList> fields = CoFieldList::Create();
            fields->Initialise(events->asEvents());
            int position = 0;
            for (;;) {
                // The call moves position on by itself. 0 ends the rows, 1 is a row to count, and
                // other results are passed over. Nothing else in this loop looks at the selection,
                // so this is where excluded rows fall out of the expected list.
                const int got = dataCompare->GetFileRow(0, position, fields.get());
                if (got == 0)
                    break;
                if (got != 1)
                    continue;
                // Belongs to the row that GetFileRow has just read, so it must be asked before the
                // next one is fetched.
                const int status = dataCompare->GetDataIndexProp(QStringLiteral("status"));
                if (!shownKinds[status])
                    continue;
                ComPtr<com::IDispatch> id;
                fields->GetItem(0, id);
                static const char *const marks[] = {"==Both", ">>A", "<<B", "<>A", "<>B"};
                expected << id.query<IFieldListItem>()->Value() + u'|' + QLatin1StringView(marks[status]);
                // The second half of a pair adds a row but no entry.
                entries[t] += status == 4 ? 0 : 1;
            }
            dataCompare->SetDataFileName(QString());
            ++t;
        }
        EXPECT_EQ(read.dataRows.size(), expected.size());
        // Stops at the first difference: one lost row shifts all that follow and would otherwise
        // report thousands of failures. The shorter length bounds the loop because the size check
        // above does not end the test.
        for (qsizetype r = 0; r < std::min(read.dataRows.size(), expected.size()); ++r) {
            if (read.dataRows[r] != expected[r]) {
                ADD_FAILURE() << "row " << r << ": " << read.dataRows[r].toStdString() << " instead of "
                              << expected[r].toStdString();
                break;
            }
        }
        // Rounds up per table: 3000 entries give (3000 + 1999) / 2000 = 2 pages, and a table with
        // nothing shown gives 0, so it must have no page at all.
        int pages = 0;
        for (const int n : entries)
            pages += (n + DataReportPageSize - 1) / DataReportPageSize;
        EXPECT_EQ(read.pages, pages);
        // The count above follows links and this one lists files; together they show that no page
        // is left without a link to it.
        EXPECT_EQ(pageFiles(name).size(), pages);
    }
}

// Names can meet in two ways: two tables whose names become equal once the slash is replaced, and
// a table whose name equals the second page of another when case is ignored.
TEST_F(DataReportTest, CollidingTableNamesGetPagesOfTheirOwn)
{
    // UTF-16 pages this time.
    options->GeneralOptions()->SetSaveFormat(1);
    setShown(true, true, true, true);
    mixedTable(QStringLiteral("a/b"), 0, 0, 0, 1);
    mixedTable(QStringLiteral("a-b"), 0, 0, 0, 2);
    // 2001 rows make two pages, dbo.t.html and dbo.t_2.html. The second is what table T_2 runs
    // into, as names differing just in case would be one file on some file systems.
    mixedTable(QStringLiteral("t"), 0, 0, 0, 2001);
    mixedTable(QStringLiteral("T_2"), 0, 0, 0, 3);
    const QString overview = out(QStringLiteral("names.html"));
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), overview, QString()));
    EXPECT_EQ(pageFiles(QStringLiteral("names")),
              QStringList({"dbo.T_2 (2).html", "dbo.a-b (2).html", "dbo.a-b.html", "dbo.t.html", "dbo.t_2.html"}));
    // The links are percent-encoded: a blank as %20 and parentheses as %28 and %29. Tables are
    // listed in the order they were added.
    const DataPage page = parseDataPage(overview);
    EXPECT_EQ(page.hrefs, QStringList({"names/dbo.a-b.html", "names/dbo.a-b%20%282%29.html", "names/dbo.t.html",
                                       "names/dbo.T_2%20%282%29.html"}));
    const ReportRead read = readReport(overview);
    EXPECT_EQ(read.brokenLinks, QStringList());
    EXPECT_EQ(read.dataRows.size(), 1 + 2 + 2001 + 3);

    // The set carries the taken names from call to call. "X-Y" meets "x-y" without regard to case
    // and becomes "X-Y (2)"; the literal name "x-y (2)" then meets that one and gets a further
    // number.
    QSet<QString> used;
    EXPECT_EQ(dataReportBaseName(QStringLiteral("x/y"), 1, used), QStringLiteral("x-y"));
    EXPECT_EQ(dataReportBaseName(QStringLiteral("X-Y"), 1, used), QStringLiteral("X-Y (2)"));
    EXPECT_EQ(dataReportBaseName(QStringLiteral("x-y (2)"), 1, used), QStringLiteral("x-y (2) (2)"));
}

// A table name holding U+0000, which no file name can hold, gets a page
// whose name writes it as "-", as it writes "/".
TEST_F(DataReportTest, ATableNameHoldingNulGetsItsPage)
{
    setShown(true, true, true, true);
    mixedTable(QStringLiteral("n") + QChar(u'\0') + QStringLiteral("ul"), 0, 0, 0, 2);
    const QString overview = out(QStringLiteral("nul.html"));
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), overview, QString()))
        << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(pageFiles(QStringLiteral("nul")), QStringList({"dbo.n-ul.html"}));
    const ReportRead read = readReport(overview);
    EXPECT_EQ(read.brokenLinks, QStringList());
    EXPECT_EQ(read.dataRows.size(), 2);
}

TEST_F(DataReportTest, LongTableNamesGetPageNamesThatFitAFile)
{
    // Names a fuzz run found too long for a page file (kept beside the
    // goldens): each table still gets its pages, every page name fits in
    // DataReportPageNameBytes bytes, and no two tables share a page.
    QFile fixture(QStringLiteral(TAMZO_HTML_GOLDEN_DIR "/fuzz/long-page-names.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly | QIODevice::Text));
    struct Case
    {
        int rows;
        QString name;
        QString what;
    };
    QList<Case> cases;
    for (const QString &line : QString::fromUtf8(fixture.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'\t');
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        cases.append({parts[0].toInt(), parts[1], parts[2]});
    }
    // Guards against a fixture that reads as nearly empty, with which the loops below would prove
    // little.
    ASSERT_GE(cases.size(), 5);

    setShown(true, true, true, true);
    int rows = 0;
    for (const Case &c : cases) {
        mixedTable(c.name, 0, 0, 0, c.rows);
        rows += c.rows;
    }
    const QString overview = out(QStringLiteral("long.html"));
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), overview, QString()))
        << events->callTexts().join(u'\n').toStdString();
    const ReportRead read = readReport(overview);
    EXPECT_EQ(read.brokenLinks, QStringList());
    EXPECT_EQ(read.dataRows.size(), rows);

    const QStringList files = pageFiles(QStringLiteral("long"));
    int pages = 0;
    for (const Case &c : cases)
        pages += (c.rows + DataReportPageSize - 1) / DataReportPageSize;
    EXPECT_EQ(files.size(), pages);
    // Names differing just in case fall together here, so equal sizes mean that no two pages would
    // share a file even where case is ignored.
    QSet<QString> lower;
    for (const QString &file : files) {
        EXPECT_LE(file.toUtf8().size(), DataReportPageNameBytes) << file.toStdString();
        lower.insert(file.toLower());
    }
    EXPECT_EQ(lower.size(), files.size());

    // A name that fits is kept as it is; a longer one keeps its start and
    // gets "~" and a short hash.
    QSet<QString> used;
    // Repeats the naming in the order the tables were added and with an empty set of taken names.
    // A name depends on those taken before it, so another order could give names that differ from
    // the report's.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString shown = QString(QStringLiteral("dbo.") + c.name).replace(u'/', u'-');
        const int casePages = (c.rows + DataReportPageSize - 1) / DataReportPageSize;
        const QString base = dataReportBaseName(QStringLiteral("dbo.") + c.name, casePages, used);
        const QStringList names = dataReportPageNames(base, casePages);
        for (const QString &name : names)
            EXPECT_TRUE(files.contains(name)) << name.toStdString();
        // The last page has the highest number and so the longest name; if it fits, all of them
        // do. A name of 241 letters takes 4 + 241 + 5 = 250 bytes with "dbo." and ".html" and is
        // kept whole.
        const bool fits = dataReportPageNames(shown, casePages).last().toUtf8().size() <= DataReportPageNameBytes;
        EXPECT_EQ(base == shown, fits) << base.toStdString();
        if (fits)
            continue;
        EXPECT_TRUE(base.contains(u'~')) << base.toStdString();
        // The last "~" is the one put before the hash, as the table name itself may hold others.
        EXPECT_TRUE(shown.startsWith(base.left(base.lastIndexOf(u'~')))) << base.toStdString();
        // A shortened name has to use nearly all the room it has. The 20 bytes of slack cover what
        // a page name adds to the base: "_2.html" alone takes 7.
        EXPECT_GE(base.toUtf8().size(), DataReportPageNameBytes - 20);
        for (const QString &name : names)
            EXPECT_LE(name.toUtf8().size(), DataReportPageNameBytes) << name.toStdString();
    }
    // The one exactly at the limit is not shortened.
    EXPECT_TRUE(files.contains(QStringLiteral("dbo.") + QString(241, u'n') + QStringLiteral(".html")));
}

// ---- a real browser and failures ------------------------------------------------------

TEST_F(DataReportTest, ChromiumShowsATablePage)
{
    // Searched for on the PATH; without the browser the test is skipped, not failed.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    setShown(true, true, true, true);
    compareTable(QStringLiteral("Web"),
                 {{QStringLiteral("Id"), QStringLiteral("int"), data::adInteger},
                  {QStringLiteral("A<b>&c"), QStringLiteral("nvarchar"), data::adVarWChar}},
                 {{Value(1), Value(QStringLiteral("x<y & \"z\"\r\nnext"))}}, {});
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), out(QStringLiteral("web.html")), QString()));
    // --dump-dom prints the document as the browser built it, and the profile lies in the test's
    // own folder, so no user profile is touched.
    QProcess browser;
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"),
                             QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                             QStringLiteral("--dump-dom"),
                             QStringLiteral("file://") + out(QStringLiteral("web/dbo.Web.html"))});
    // Also false when the browser could not be started, so a failed launch does not go on as an
    // empty document.
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // The browser escapes text again when it prints the document. The escaped form shows that the
    // column name arrived as text; had its markup been taken for an element, a bare b tag would
    // stand here.
    EXPECT_TRUE(dom.contains(QStringLiteral("<td>A&lt;b&gt;&amp;c</td>"))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("x&lt;y &amp; \"z\"<br>next"))) << dom.toStdString();

    // Takes a picture for viewing by a person when the variable names a folder. Its outcome is not
    // checked, so it cannot fail the test.
    const QString shots = qEnvironmentVariable("TAMZO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QProcess shot;
        shot.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                              QStringLiteral("--disable-gpu"),
                              QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                              QStringLiteral("--window-size=1200,900"),
                              QStringLiteral("--screenshot=") + QDir(shots).filePath(QStringLiteral("data-report.png")),
                              QStringLiteral("file://") + out(QStringLiteral("web/dbo.Web.html"))});
        // Waiting is needed because destroying a running QProcess kills it.
        shot.waitForFinished(120000);
    }
}

TEST_F(DataReportTest, AFolderThatCannotBeMadeWritesNothing)
{
    setShown(true, true, true, true);
    mixedTable(QStringLiteral("F"), 0, 0, 0, 1);
    // The parent folder "missing" does not exist, so the page folder beside the overview cannot be
    // made.
    const QString overview = out(QStringLiteral("missing/deeper/report.html"));
    // Comparing the table may have logged calls, and the check below expects exactly one entry.
    events->clearLog();
    EXPECT_FALSE(data->SaveHTMLReport(reportItems().get(), overview, QString()));
    EXPECT_EQ(events->callTexts(), QStringList{QStringLiteral("ErrorDetails(Preparing HTML Output##Directory \"") +
                                         out(QStringLiteral("missing/deeper/report")) +
                                         QStringLiteral("\" could not be created, please ensure you have rights to "
                                                        "the location., 100)")});
    EXPECT_FALSE(QFileInfo::exists(overview));

    // No selected table: the overview alone, with its header row.
    const QString empty = out(QStringLiteral("empty.html"));
    // The one table is deselected, so nothing needs a page.
    EXPECT_TRUE(data->SaveHTMLReport(reportItems({QStringLiteral("dbo.F")}).get(), empty, QString()));
    EXPECT_EQ(parseDataPage(empty).rows.last().first(), QStringLiteral("Name"));
    EXPECT_EQ(pageFiles(QStringLiteral("empty")), QStringList());
}

// A damaged index is no end of a table's rows: the report fails naming
// the page it was writing, and the report written earlier under that name
// (its overview and the table's page) stays as it was instead of being
// replaced by one that shows the rows read before the damage as all.
TEST_F(DataReportTest, ADamagedIndexFailsTheReportNamingThePageAndKeepsTheEarlierReport)
{
    setShown(true, true, true, true);
    const ComPtr<IDataCompareItem> item = mixedTable(QStringLiteral("D"), 2, 2, 2, 2);
    const QString overview = out(QStringLiteral("damaged.html"));
    const QString page = out(QStringLiteral("damaged/dbo.D.html"));
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), overview, QString()));
    const auto bytesOf = [](const QString &Name) {
        QFile file(Name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Both files are read before the index is damaged and are what each round compares against.
    const QByteArray earlierOverview = bytesOf(overview);
    const QByteArray earlierPage = bytesOf(page);
    // An unreadable file gives empty bytes, and two empty results would pass the comparisons
    // below.
    ASSERT_FALSE(earlierPage.isEmpty());
    // The table is not compared again between rounds, so each kind of damage is done to the index
    // as the round before left it. The report must fail in every round.
    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        SCOPED_TRACE(tamzo::testing::indexDamageName(damage));
        ASSERT_TRUE(tamzo::testing::damageLastIndexRecord(item->Filename(), damage));
        events->clearLog();
        EXPECT_FALSE(data->SaveHTMLReport(reportItems().get(), overview, QString()));
        const QString reported = events->callTexts().join(u'\n');
        EXPECT_TRUE(reported.contains(QStringLiteral("ErrorDetails(Data read error##"))) << reported.toStdString();
        EXPECT_TRUE(reported.contains(QStringLiteral("Error in DataCompareDisplay.SaveHTMLReport: The compared rows "
                                                     "of dbo.D could not all be read, so its page ") +
                                      page + QStringLiteral(" was not written.")))
            << reported.toStdString();
        EXPECT_EQ(bytesOf(overview), earlierOverview);
        EXPECT_EQ(bytesOf(page), earlierPage);
    }
}

// Where a full disk stops the report: the first byte, the middle of a
// table's page larger than a write buffer, and the last buffered piece of
// the page that only its commit writes (a limit below 0 is that many bytes
// short of the page).
struct DataReportDiskCase
{
    // Becomes the last part of the test's name, so it is made of letters alone.
    const char *name;
    // Bytes a file may reach before writing fails; negative values are added to the size of the
    // page written first.
    qint64 limit;
    int rows; // rows only in B, each a row of the table's page
};

// Joins the report fixture with a parameter, so each disk case runs as a test with tables and a
// folder of its own.
class DataReportOnAFullDisk : public DataReportTest, public ::testing::WithParamInterface<DataReportDiskCase>
{
};

// The earlier report (its overview and its table's page) stays byte for
// byte, nothing is left beside it, and the failure is reported in the
// system's words.
TEST_P(DataReportOnAFullDisk, KeepsTheEarlierReportAndSaysWhy)
{
    const DataReportDiskCase c = GetParam();
    setShown(true, true, true, true);
    mixedTable(QStringLiteral("W"), 0, 0, 0, c.rows);
    const QString overview = out(QStringLiteral("full.html"));
    const QString page = out(QStringLiteral("full/dbo.W.html"));
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), overview, QString()));
    const QByteArray earlierOverview = fileBytes(overview);
    const QByteArray earlierPage = fileBytes(page);
    if (c.limit > 0) {
        // More than 64 KiB must remain after the limit, so that the failure comes while the page
        // is still being written and not at its commit.
        ASSERT_GT(earlierPage.size(), c.limit + 65536) << "the limit falls in the middle";
    }
    if (c.limit < 0) {
        // Below 16 KiB the whole page waits in the buffer, so the first write to meet the limit is
        // the one made by the commit.
        ASSERT_LT(earlierPage.size(), 16384) << "the page is held in a write buffer whole";
    }
    // Lists both the folder of the overview and that of the pages, so a temporary file left in
    // either one shows up.
    const auto entries = [&] {
        QStringList all;
        for (const QString &folder : {out(QString()), out(QStringLiteral("full"))})
            all << tamzo::testsupport::FolderEntries(folder);
        return all;
    };
    const QStringList before = entries();

    events->clearLog();
    const auto items = reportItems();
    // Starts as true, so a false afterwards can come only from SaveHTMLReport.
    bool saved = true;
    {
        // For the commit case the limit is the page's size minus 100 bytes. The inner braces end
        // the limit right after the save, so the checks and the second report run without it.
        tamzo::testsupport::FileSizeLimit full(c.limit >= 0 ? c.limit : earlierPage.size() + c.limit);
        saved = data->SaveHTMLReport(items.get(), overview, QString());
    }
    EXPECT_FALSE(saved);
    // The table's page is written first: the disk is full there.
    EXPECT_EQ(events->callTexts().join(u'\n'),
              QStringLiteral("ErrorDetails(Error in DataCompareDisplay.SaveHTMLReport: The report file ") + page +
                  QStringLiteral(" cannot be written: File too large, 0)"));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
    // pages.
    EXPECT_TRUE(fileBytes(overview) == earlierOverview) << "the earlier overview was changed";
    EXPECT_TRUE(fileBytes(page) == earlierPage) << "the earlier page was changed";
    EXPECT_EQ(entries(), before) << "no temporary file is left";

    // With room again the report is written whole.
    ASSERT_TRUE(data->SaveHTMLReport(reportItems().get(), overview, QString()));
    // The rows, the clock and the locale are unchanged, so the new page must equal the first one
    // byte for byte.
    EXPECT_TRUE(fileBytes(page) == earlierPage);
}

// 1500 rows make a page well beyond 100000 + 65536 bytes, and 40 rows one below 16384; the
// assertions in the test check both.
INSTANTIATE_TEST_SUITE_P(Writes, DataReportOnAFullDisk,
                         ::testing::Values(DataReportDiskCase{"AtTheStart", 0, 1500},
                                           DataReportDiskCase{"InTheMiddle", 100000, 1500},
                                           DataReportDiskCase{"AtCommit", -100, 40}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace data_report_tests
} // namespace tamzo::display::testing
