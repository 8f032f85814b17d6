// The structure and comparison HTML reports: whole pages against goldens
// (byte for byte, both encodings, the clock fixed), names holding markup
// and non-ASCII characters, every page read back by libxml2's HTML parser,
// the comparison page rendered by headless Chromium when it is installed,
// and the failures (no file made, a failing text, a failing selection)
// leaving an earlier file as it was.

#include "definitionfixture.h"

#include "htmlframe.h"
#include "sql2005displayserver.h"

#include "testsupport/fulldisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tamzo::display::testing {
namespace html_report_tests {

const QString kGoldenDir = QStringLiteral(TAMZO_HTML_GOLDEN_DIR);

QByteArray readBytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a page whichever encoding it was written in.
QString pageText(const QByteArray &Bytes)
{
    if (Bytes.startsWith("\xFF\xFE"))
        return QString(reinterpret_cast<const QChar *>(Bytes.constData() + 2), (Bytes.size() - 2) / 2);
    return QString::fromLatin1(Bytes);
}

// What a page of Text is on disk in Encoding: FF FE and UTF-16LE, or
// ASCII with every other character as a decimal reference.
QByteArray expectedBytes(const QString &Text, TSaveFormat Encoding)
{
    if (Encoding == sfUnicode) {
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(utf16(Text));
    }
    QByteArray out;
    for (const char32_t c : Text.toUcs4())
        out += c < 0x80 ? QByteArray(1, char(c)) : "&#" + QByteArray::number(uint(c)) + ';';
    return out;
}

// The first line where two texts part, for the failure message.
std::string firstDifference(const QString &Actual, const QString &Expected)
{
    const QStringList a = Actual.split(QStringLiteral("\r\n")), e = Expected.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString l = i < a.size() ? a[i] : QStringLiteral("(none)");
        const QString r = i < e.size() ? e[i] : QStringLiteral("(none)");
        if (l != r)
            return "line " + std::to_string(i + 1) + "\n  actual:   " + l.toStdString() + "\n  expected: " +
                   r.toStdString();
    }
    return "line ends differ";
}

// A page checked with libxml2's HTML parser.
struct ParsedPage
{
    QStringList errors;             // the parser's messages
    QStringList ids;                // every id, in page order
    QSet<QString> anchors;          // <a name>
    QStringList hrefs;              // every href
    QStringList nameCells;          // the cell after each "+" cell
    QSet<QString> hiddenRows;       // ids of the hidden rows
    QStringList expanders;          // ids of the "+" links
    int rows = 0;                   // every <tr>
};

QString xmlText(const xmlChar *Text)
{
    return Text ? QString::fromUtf8(reinterpret_cast<const char *>(Text)) : QString();
}

QString attribute(xmlNode *Node, const char *Name)
{
    xmlChar *value = xmlGetProp(Node, reinterpret_cast<const xmlChar *>(Name));
    const QString text = xmlText(value);
    xmlFree(value);
    return text;
}

QString nodeText(xmlNode *Node)
{
    xmlChar *value = xmlNodeGetContent(Node);
    const QString text = xmlText(value);
    xmlFree(value);
    return text;
}

void collectErrors(void *Context, xmlErrorPtr Error)
{
    static_cast<QStringList *>(Context)->append(QStringLiteral("%1: %2").arg(Error->line).arg(
        xmlText(reinterpret_cast<const xmlChar *>(Error->message)).trimmed()));
}

void walk(xmlNode *Node, ParsedPage &Page)
{
    for (xmlNode *n = Node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const QString name = xmlText(n->name).toLower();
        const QString id = attribute(n, "id");
        if (!id.isEmpty())
            Page.ids << id;
        if (name == u"tr") {
            ++Page.rows;
            if (id.startsWith(u'T'))
                Page.hiddenRows << id.mid(1);
        }
        if (name == u"a") {
            if (!attribute(n, "name").isEmpty())
                Page.anchors << attribute(n, "name");
            if (xmlHasProp(n, reinterpret_cast<const xmlChar *>("href")))
                Page.hrefs << attribute(n, "href");
            if (id.startsWith(u'V')) {
                Page.expanders << id.mid(1);
                // The name cell follows the "+" cell.
                xmlNode *cell = n->parent ? n->parent->next : nullptr;
                while (cell && cell->type != XML_ELEMENT_NODE)
                    cell = cell->next;
                Page.nameCells << (cell ? nodeText(cell) : QStringLiteral("(no cell)"));
            }
        }
        walk(n->children, Page);
    }
}

ParsedPage parsePage(const QByteArray &Bytes)
{
    ParsedPage page;
    xmlSetStructuredErrorFunc(&page.errors, collectErrors);
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    const char *encoding = Bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "US-ASCII";
    const QByteArray body = Bytes.startsWith("\xFF\xFE") ? Bytes.mid(2) : Bytes;
    htmlDocPtr doc = htmlCtxtReadMemory(context, body.constData(), int(body.size()), "report.html", encoding,
                                        HTML_PARSE_NONET);
    if (!doc)
        page.errors << QStringLiteral("no document");
    else
        walk(xmlDocGetRootElement(doc), page);
    xmlFreeDoc(doc);
    htmlFreeParserCtxt(context);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return page;
}

// What every page must satisfy: parsed without errors but the one the
// fixed markup gives (and those Allowed), no id twice, every "#" link has
// its anchor, every hidden row its "+" link.
void expectSoundPage(const ParsedPage &Page, const QStringList &Allowed = {})
{
    // The only complaint allowed: the fixed markup opens a table or a div
    // inside <P>, which closes the paragraph, so its </P> finds none open.
    for (const QString &error : Page.errors)
        EXPECT_TRUE(error.endsWith(QStringLiteral("Unexpected end tag : p")) ||
                    std::any_of(Allowed.begin(), Allowed.end(), [&](const QString &A) { return error.endsWith(A); }))
            << error.toStdString();
    QSet<QString> seen;
    for (const QString &id : Page.ids) {
        EXPECT_FALSE(seen.contains(id)) << "id repeated: " << id.toStdString();
        seen << id;
    }
    for (const QString &href : Page.hrefs) {
        if (href.startsWith(u'#')) {
            EXPECT_TRUE(Page.anchors.contains(href.mid(1))) << "no anchor for " << href.toStdString();
        }
    }
    for (const QString &key : Page.hiddenRows)
        EXPECT_TRUE(Page.expanders.contains(key)) << "no \"+\" for hidden row " << key.toStdString();
}

QDate fixedDay()
{
    return QDate(2026, 3, 7);
}

// The 2008 display, except that the object named "Empty" has no text at
// all (the display's own texts always begin with a heading line).
class EmptyTextDisplay final : public TSQL2008Display
{
public:
    bool DisplayDefinition(IBaseObject *Object, int Kind, QString &Text) override
    {
        if (Object && Object->Name() == QStringLiteral("Empty")) {
            Text.clear();
            return true;
        }
        return TSQL2008Display::DisplayDefinition(Object, Kind, Text);
    }
};

class HtmlReportTest : public DefinitionTest
{
protected:
    void SetUp() override
    {
        DefinitionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetHtmlReportClock(fixedDay);
    }
    void TearDown() override
    {
        SetHtmlReportClock(nullptr);
        QLocale::setDefault(QLocale::system());
        DefinitionTest::TearDown();
    }

    void setSaveFormat(TSaveFormat Encoding)
    {
        options->GeneralOptions()->SetSaveFormat(Encoding == sfUnicode ? 1 : 0);
    }
    QString path(const QString &Name) const { return dir.filePath(Name); }

    ComPtr<IBaseDefinition> code(ISQLSchema *Schema, int Kind, const QString &Name, const QString &Definition,
                                 const QString &Owner = QStringLiteral("dbo"))
    {
        const auto o = com::queryAs<IBaseDefinition>(object(Schema, Kind, Name, Owner).get());
        o->SetDefinition(Definition);
        return o;
    }

    // The structure view's items of schema A through Shown (the 2008
    // display when null), every one selected but those Unselected names.
    ComPtr<IDisplayList> structureItems(const QStringList &Unselected = {}, bool None = false,
                                        IDisplay *Shown = nullptr, bool Flat = true)
    {
        const auto list = newList();
        EXPECT_TRUE((Shown ? Shown : display.get())->DisplaySchema(a.get(), list.get(), Flat));
        for (const auto &item : itemsOf<ISchemaItem>(list.get()))
            item->SetSelected(wordBool(!None && !Unselected.contains(item->Name())));
        return list;
    }

    // The result list of A against B, every item selected.
    ComPtr<IDisplayList> comparisonItems()
    {
        EXPECT_TRUE(compareSchemas());
        compare->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
        const auto list = newList();
        EXPECT_TRUE(compare->DisplaySchemaCompare(list.get(), true));
        for (const auto &item : itemsOf<ICompareItem>(list.get()))
            item->SetSelected(com::WordTrue);
        return list;
    }

    // A small database: a table, a view of two lines, a procedure without
    // a text (EmptyTextDisplay), a user (no owner), a function that is
    // never selected and a database property; names with a blank.
    void structureFixture()
    {
        const auto t = table(a.get(), QStringLiteral("Orders"));
        column(t.get(), QStringLiteral("Id"));
        code(a.get(), otView, QStringLiteral("Big Orders"),
             QStringLiteral("CREATE VIEW [dbo].[Big Orders] AS\r\nSELECT * FROM [dbo].[Orders] WHERE Id > 10"));
        code(a.get(), otSP, QStringLiteral("Empty"), QString());
        object(a.get(), otUser, QStringLiteral("reader"), QString());
        code(a.get(), otFunction, QStringLiteral("NotShown"), QStringLiteral("CREATE FUNCTION NotShown()"));
        auto p = CoSQLExtendedProperty::Create();
        p->Initialise(events->asEvents());
        p->SetPropName(QStringLiteral("Version"));
        p->SetPropValue(QStringLiteral("1.0"));
        add(a->Properties().get(), p.get());
    }

    // Two databases: an identical table, a view only in B, a procedure
    // with a changed line between equal ones and a line only in A, a
    // function whose texts differ in letter case only, an identical
    // partition function (its summary label is spelt with two blanks).
    void comparisonFixture()
    {
        for (ISQLSchema *side : {a.get(), b.get()})
            column(table(side, QStringLiteral("Same")).get(), QStringLiteral("Id"));
        code(b.get(), otView, QStringLiteral("OnlyB"), QStringLiteral("CREATE VIEW [dbo].[OnlyB] AS\r\nSELECT 1 AS x"));
        code(a.get(), otSP, QStringLiteral("Changed"),
             QStringLiteral("CREATE PROCEDURE Changed AS\r\nSELECT 1\r\nRETURN 0\r\nGO"));
        code(b.get(), otSP, QStringLiteral("Changed"),
             QStringLiteral("CREATE PROCEDURE Changed AS\r\nSELECT 2\r\nRETURN 0"));
        code(a.get(), otFunction, QStringLiteral("Cased"), QStringLiteral("CREATE FUNCTION Cased() RETURNS int"));
        code(b.get(), otFunction, QStringLiteral("Cased"), QStringLiteral("create function Cased() returns int"));
        for (ISQLSchema *side : {a.get(), b.get()})
            code(side, otPartitionFunction, QStringLiteral("ByYear"),
                 QStringLiteral("CREATE PARTITION FUNCTION ByYear (int) AS RANGE LEFT FOR VALUES (2025)"), QString());
    }

    // The written page against its golden (stored as UTF-8 text with CR
    // LF): in UTF-16 with the mark, or in ASCII with references. Set
    // TAMZO_UPDATE_GOLDENS to write the golden from the page instead.
    void expectGolden(const QString &File, const QString &Golden, TSaveFormat Encoding)
    {
        const QByteArray actual = readBytes(File);
        const QString goldenPath = kGoldenDir + u'/' + Golden;
        if (qEnvironmentVariableIsSet("TAMZO_UPDATE_GOLDENS") && Encoding == sfUnicode) {
            QFile out(goldenPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(pageText(actual).toUtf8());
            return;
        }
        const QString golden = QString::fromUtf8(readBytes(goldenPath));
        ASSERT_FALSE(golden.isEmpty()) << goldenPath.toStdString();
        EXPECT_TRUE(actual == expectedBytes(golden, Encoding))
            << Golden.toStdString() << " (" << (Encoding == sfUnicode ? "UTF-16" : "ASCII") << "): "
            << firstDifference(pageText(actual), Encoding == sfUnicode ? golden : pageText(expectedBytes(golden, sfANSI)));
    }

    // The SQL Server 2005 display, initialised.
    ComPtr<TSQL2005Display> display2005()
    {
        const ComPtr<TSQL2005Display> d = com::makeObject<TSQL2005Display>();
        d->Initialise(events->asEvents(), options.get());
        return d;
    }

    QTemporaryDir dir;
};

// ---- whole pages ------------------------------------------------------------------

TEST_F(HtmlReportTest, StructureReportPagesMatchTheirGoldens)
{
    structureFixture();
    const ComPtr<EmptyTextDisplay> shown = com::makeObject<EmptyTextDisplay>();
    shown->Initialise(events->asEvents(), options.get());
    struct Case
    {
        const char *golden;
        bool summary;
        bool none; // no item selected
    };
    const Case cases[] = {
        {"structure-detail.html", false, false},
        {"structure-summary.html", true, false},
        {"structure-none-selected.html", false, true},
    };
    for (const Case &c : cases)
        for (const TSaveFormat encoding : {sfUnicode, sfANSI}) {
            SCOPED_TRACE(c.golden);
            setSaveFormat(encoding);
            const QString file = path(QStringLiteral("structure.html"));
            const auto items = structureItems({QStringLiteral("NotShown")}, c.none);
            ASSERT_TRUE(shown->SaveHTMLReport(a.get(), items.get(), file, c.summary));
            expectGolden(file, QLatin1StringView(c.golden), encoding);
            expectSoundPage(parsePage(readBytes(file)));
        }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

// The SQL Server 2005 display's page: its thirty kinds in the summary,
// the database properties keyed "Properties", every other row by its entry
// number; the triggers listed under their table, so that the Tables
// section opens again after the Triggers section, and a numbered
// procedure in its procedure's section.
TEST_F(HtmlReportTest, Sql2005StructureReportPagesMatchTheirGoldens)
{
    structureFixture();
    ComPtr<com::IDispatch> first;
    a->Tables()->GetItem(0, first);
    const auto orders = first.query<ITable>();
    column(table(a.get(), QStringLiteral("Lines")).get(), QStringLiteral("Id"));
    const auto trigger = com::queryAs<ITrigger>(
        code(a.get(), otTrigger, QStringLiteral("Orders Audit"),
             QStringLiteral("CREATE TRIGGER [dbo].[Orders Audit] ON [dbo].[Orders] FOR INSERT AS\r\nRETURN"))
            .get());
    trigger->SetTriggerOwner(toTable);
    trigger->SetEnabled(com::WordTrue);
    add(orders->Triggers().get(), trigger.get());
    com::queryAs<ISQLStoredProcedure>(
        code(a.get(), otSP, QStringLiteral("Numbered"), QStringLiteral("CREATE PROCEDURE Numbered AS SELECT 1")).get())
        ->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE Numbered;2 AS SELECT 2"));
    const auto shown = display2005();
    struct Case
    {
        const char *golden;
        bool summary;
    };
    const Case cases[] = {{"structure-detail-2005.html", false}, {"structure-summary-2005.html", true}};
    for (const Case &c : cases)
        for (const TSaveFormat encoding : {sfUnicode, sfANSI}) {
            SCOPED_TRACE(c.golden);
            setSaveFormat(encoding);
            const QString file = path(QStringLiteral("structure.html"));
            const auto items = structureItems({QStringLiteral("NotShown")}, false, shown.get(), false);
            ASSERT_TRUE(shown->SaveHTMLReport(a.get(), items.get(), file, c.summary));
            expectGolden(file, QLatin1StringView(c.golden), encoding);
            // The Tables section opens twice, each time under its anchor.
            expectSoundPage(parsePage(readBytes(file)), {QStringLiteral("ID Tables already defined")});
        }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

TEST_F(HtmlReportTest, ComparisonReportPagesMatchTheirGoldens)
{
    comparisonFixture();
    const auto items = comparisonItems();
    struct Case
    {
        const char *golden;
        bool summary;
        const char *dataReport;
    };
    const Case cases[] = {
        {"comparison-detail.html", false, "/reports/Data Report.html"},
        {"comparison-summary.html", true, ""},
    };
    for (const Case &c : cases)
        for (const TSaveFormat encoding : {sfUnicode, sfANSI}) {
            SCOPED_TRACE(c.golden);
            setSaveFormat(encoding);
            const QString file = path(QStringLiteral("comparison.html"));
            ASSERT_TRUE(compare->SaveHTMLReport(items.get(), file, QLatin1StringView(c.dataReport), c.summary));
            expectGolden(file, QLatin1StringView(c.golden), encoding);
            expectSoundPage(parsePage(readBytes(file)));
        }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

// Two procedures of a million lines each whose alignment runs through many
// yield points. The report keeps the program's events running: a zero
// timer fires only then (the report does not return to the event loop),
// and from its third firing on the progress window answers that the user
// clicked Cancel. The report stops at once, makes no file (an earlier one
// stays), and closes the progress window it opened.
TEST_F(HtmlReportTest, ALongAlignmentKeepsEventsRunningAndStopsWhenTheUserCancels)
{
    QStringList lines;
    constexpr int kLines = 1000000;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("SELECT %1 FROM [dbo].[T%1]").arg(i);
    const QString textA = lines.join(QStringLiteral("\r\n"));
    for (int i = 0; i + 1 < kLines; i += 100)
        lines.swapItemsAt(i, i + 1);
    const QString textB = lines.join(QStringLiteral("\r\n"));
    lines.clear();
    code(a.get(), otSP, QStringLiteral("Big"), textA);
    code(b.get(), otSP, QStringLiteral("Big"), textB);
    const auto items = comparisonItems();
    const QString file = path(QStringLiteral("comparison.html"));
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier report");
    }
    events->clearLog();

    // The program's event loop (this test program has none of its own).
    static int argc = 1;
    static char name[] = "display_tests";
    static char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 3)
            events->setDefaultAnswer(EventsMember::UpdateProgress, 1);
    });
    ticker.start();
    EXPECT_FALSE(compare->SaveHTMLReport(items.get(), file, QString(), false));
    ticker.stop();
    events->setDefaultAnswer(EventsMember::UpdateProgress, 0);

    EXPECT_GE(ticks, 3);
    EXPECT_EQ(readBytes(file), QByteArray("an earlier report"));
    const QStringList calls = events->callTexts();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.first(), QStringLiteral("ShowProgress()"));
    EXPECT_EQ(calls.last(), QStringLiteral("CloseProgress()"));
    const int itemCount = items->Count();
    for (qsizetype i = 1; i + 1 < calls.size(); ++i)
        EXPECT_TRUE(calls[i].startsWith(QStringLiteral("UpdateProgress(Comparing the definitions of dbo.Big..., ")))
            << calls[i].toStdString();
    EXPECT_TRUE(calls[1].endsWith(QStringLiteral(", %1, -1)").arg(itemCount))) << calls[1].toStdString();
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0);
}

// The summary rows of a comparison page.
int summaryRows(const QString &Page)
{
    const QString summary = Page.section(QStringLiteral("Comparison Results"), 0, 0);
    return int(summary.count(QStringLiteral("<tr height=\"25\"><td nowrap>")));
}

TEST_F(HtmlReportTest, Sql2005ComparisonReportPagesMatchTheirGoldens)
{
    comparisonFixture();
    a->SetServerVersion(sv9);
    b->SetServerVersion(sv9);
    ASSERT_TRUE(compareSchemas());
    const auto shown = display2005();
    const ComPtr<TSQL2005CompareDisplay> compare2005 = com::makeObject<TSQL2005CompareDisplay>();
    compare2005->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(), shown.get(),
                            shown.get());
    const auto items = newList();
    ASSERT_TRUE(compare2005->DisplaySchemaCompare(items.get(), true));
    for (const auto &item : itemsOf<ICompareItem>(items.get()))
        item->SetSelected(com::WordTrue);
    struct Case
    {
        const char *golden;
        bool summary;
        const char *dataReport;
    };
    const Case cases[] = {
        {"comparison-detail-2005.html", false, "/reports/Data \"<1>\".html"},
        {"comparison-summary-2005.html", true, ""},
    };
    const QString file = path(QStringLiteral("comparison.html"));
    for (const Case &c : cases)
        for (const TSaveFormat encoding : {sfUnicode, sfANSI}) {
            SCOPED_TRACE(c.golden);
            setSaveFormat(encoding);
            ASSERT_TRUE(compare2005->SaveHTMLReport(items.get(), file, QLatin1StringView(c.dataReport), c.summary));
            expectGolden(file, QLatin1StringView(c.golden), encoding);
            expectSoundPage(parsePage(readBytes(file)));
            EXPECT_EQ(summaryRows(pageText(readBytes(file))), 30);
        }

    // A database of another version: the first thirteen kinds only, every
    // reported item still listed.
    b->SetServerVersion(sv8);
    ASSERT_TRUE(compare2005->SaveHTMLReport(items.get(), file, QString(), false));
    const QString page = pageText(readBytes(file));
    EXPECT_EQ(summaryRows(page), 13);
    EXPECT_FALSE(page.contains(QStringLiteral("Synonyms")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"PartitionFunctions\" class=\"itemtxt\">")));
    EXPECT_EQ(parsePage(readBytes(file)).expanders.size(), items->Count());
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

// The 2008 and 2005 pages of one comparison differ only in the summary
// rows the 2005 display knows and in the partition functions' label.
TEST_F(HtmlReportTest, Sql2005AndSql2008ComparisonPagesShareTheirResults)
{
    comparisonFixture();
    a->SetServerVersion(sv9);
    b->SetServerVersion(sv9);
    const auto items = comparisonItems();
    const ComPtr<TSQL2005CompareDisplay> compare2005 = com::makeObject<TSQL2005CompareDisplay>();
    compare2005->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
    setSaveFormat(sfUnicode);
    const QString file2008 = path(QStringLiteral("c8.html"));
    const QString file2005 = path(QStringLiteral("c5.html"));
    ASSERT_TRUE(compare->SaveHTMLReport(items.get(), file2008, QString(), false));
    ASSERT_TRUE(compare2005->SaveHTMLReport(items.get(), file2005, QString(), false));
    const QString page2008 = pageText(readBytes(file2008));
    const QString page2005 = pageText(readBytes(file2005));
    EXPECT_EQ(summaryRows(page2008), 33);
    EXPECT_EQ(summaryRows(page2005), 30);
    EXPECT_TRUE(page2008.contains(QStringLiteral(">Partition  Functions</a>")));
    EXPECT_TRUE(page2005.contains(QStringLiteral(">Partition Functions</a>")));
    const QString results = QStringLiteral("Comparison Results");
    EXPECT_EQ(page2005.mid(page2005.indexOf(results)), page2008.mid(page2008.indexOf(results)));
}

// ---- names as written ---------------------------------------------------------------

const QString kMarkupName = QStringLiteral("T<b>&\"x'\u00e9\u4e2d");
const QString kMarkupOwner = QStringLiteral("o&<");

TEST_F(HtmlReportTest, NamesAreEscapedReferencedAndShownAsWritten)
{
    const auto t = table(a.get(), kMarkupName);
    t->SetOwner(kMarkupOwner);
    column(t.get(), QStringLiteral("c<1>"));
    code(a.get(), otView, QStringLiteral("V&"), QStringLiteral("CREATE VIEW [V&] AS\r\nSELECT '<b>' AS \"q\""));
    a->SetDisplayName(QStringLiteral("DB <\u00e9>"));
    b->SetDisplayName(QStringLiteral("DB \"B\""));
    const QString rawNames[] = {kMarkupOwner + u'.' + kMarkupName, QStringLiteral("dbo.V&")};
    const auto sql2005 = display2005();

    for (const TSaveFormat encoding : {sfANSI, sfUnicode}) {
        // Both versions write the structure page alike: a character outside
        // ASCII as a reference.
        for (IDisplay *shown :
             {static_cast<IDisplay *>(display.get()), static_cast<IDisplay *>(sql2005.get())}) {
            SCOPED_TRACE(encoding == sfANSI ? "ASCII" : "UTF-16");
            SCOPED_TRACE(shown == display.get() ? "2008" : "2005");
            setSaveFormat(encoding);

            const QString structure = path(QStringLiteral("s.html"));
            ASSERT_TRUE(shown->SaveHTMLReport(a.get(), structureItems({}, false, shown).get(), structure, false));
            const QByteArray bytes = readBytes(structure);
            const QString page = pageText(bytes);
            const QString escapedName = QStringLiteral("o&amp;&lt;.T&lt;b&gt;&amp;&quot;x'") +
                                        (encoding == sfANSI ? QStringLiteral("&#233;&#20013;")
                                                            : QStringLiteral("\u00e9\u4e2d"));
            EXPECT_TRUE(page.contains(QStringLiteral("<td nowrap>") + escapedName + QStringLiteral("</td>")))
                << page.toStdString();
            EXPECT_TRUE(page.contains(encoding == sfANSI ? QStringLiteral("DB &lt;&#233;&gt;")
                                                         : QStringLiteral("DB &lt;\u00e9&gt;")));
            EXPECT_TRUE(page.contains(QStringLiteral("<tr><td>SELECT '&lt;b&gt;' AS &quot;q&quot;</td></tr>")));
            if (encoding == sfANSI) {
                for (const char c : bytes) {
                    ASSERT_LT(uchar(c), 0x80) << "a byte outside ASCII";
                }
            }
            const ParsedPage parsed = parsePage(bytes);
            expectSoundPage(parsed);
            EXPECT_EQ(parsed.nameCells, QStringList(std::begin(rawNames), std::end(rawNames)));
        }

        b->Clear();
        const QString comparison = path(QStringLiteral("c.html"));
        ASSERT_TRUE(compare->SaveHTMLReport(comparisonItems().get(), comparison,
                                            QStringLiteral("/out dir/data report#1 & <2>.html"), false));
        const QString cpage = pageText(readBytes(comparison));
        EXPECT_TRUE(cpage.contains(
            QStringLiteral("<a href=\"data%20report%231%20%26%20%3C2%3E.html\" class=\"datalink\">")))
            << cpage.toStdString();
        EXPECT_TRUE(cpage.contains(QStringLiteral("DB &quot;B&quot;")));
        const ParsedPage parsed = parsePage(readBytes(comparison));
        expectSoundPage(parsed);
        EXPECT_EQ(parsed.nameCells, QStringList(std::begin(rawNames), std::end(rawNames)));
        EXPECT_EQ(parsed.expanders, QStringList({"0", "1"}));
        EXPECT_EQ(QSet<QString>(parsed.expanders.begin(), parsed.expanders.end()), parsed.hiddenRows);
        engine->ClearComparison();
        engine = nullptr;
    }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

// The structure report keys its rows by entry number: objects of two
// kinds sharing an ID, and system objects with negative IDs, each open
// their own row; the database properties are keyed "Properties" by the
// SQL Server 2005 display.
TEST_F(HtmlReportTest, StructureRowsAreKeyedByEntryNumber)
{
    auto p = CoSQLExtendedProperty::Create();
    p->Initialise(events->asEvents());
    p->SetPropName(QStringLiteral("Version"));
    add(a->Properties().get(), p.get());
    const auto t = table(a.get(), QStringLiteral("T"));
    column(t.get(), QStringLiteral("c"));
    t->SetID(7);
    const auto v = code(a.get(), otView, QStringLiteral("V"), QStringLiteral("CREATE VIEW V AS SELECT 1"));
    com::queryAs<IBaseObject>(v.get())->SetID(7);
    const auto s = code(a.get(), otView, QStringLiteral("sys_v"), QStringLiteral("CREATE VIEW sys_v AS SELECT 2"));
    com::queryAs<IBaseObject>(s.get())->SetID(-12);
    const QString file = path(QStringLiteral("s.html"));
    const auto sql2005 = display2005();
    for (IDisplay *shown : {static_cast<IDisplay *>(display.get()), static_cast<IDisplay *>(sql2005.get())}) {
        const QString first = shown == display.get() ? QStringLiteral("0") : QStringLiteral("Properties");
        ASSERT_TRUE(shown->SaveHTMLReport(a.get(), structureItems({}, false, shown).get(), file, false));
        const ParsedPage page = parsePage(readBytes(file));
        expectSoundPage(page);
        EXPECT_EQ(page.expanders, QStringList({first, "1", "2", "3"}));
        EXPECT_EQ(page.hiddenRows, QSet<QString>({first, "1", "2", "3"}));
        EXPECT_EQ(page.nameCells, QStringList({"Database Properties", "dbo.T", "dbo.V", "dbo.sys_v"}));
    }
}

// ---- a real browser -------------------------------------------------------------------

TEST_F(HtmlReportTest, ChromiumRendersTheComparisonReport)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    comparisonFixture();
    const auto t = table(a.get(), kMarkupName);
    column(t.get(), QStringLiteral("c"));
    setSaveFormat(sfANSI);
    const QString file = path(QStringLiteral("comparison.html"));
    ASSERT_TRUE(compare->SaveHTMLReport(comparisonItems().get(), file, QString(), false));
    const ParsedPage parsed = parsePage(readBytes(file));

    const auto run = [&](const QStringList &Extra) {
        QProcess browser;
        browser.setProcessChannelMode(QProcess::SeparateChannels);
        browser.start(chromium, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                            QStringLiteral("--disable-gpu"),
                                            QStringLiteral("--user-data-dir=") + path(QStringLiteral("profile"))} +
                                    Extra + QStringList{QStringLiteral("file://") + file});
        EXPECT_TRUE(browser.waitForFinished(120000));
        return browser.readAllStandardOutput();
    };
    const QString dom = QString::fromUtf8(run({QStringLiteral("--dump-dom")}));
    ASSERT_FALSE(dom.isEmpty());
    // The names as text: the DOM serialiser escapes < and & again, the
    // rest stays as written.
    EXPECT_TRUE(dom.contains(QStringLiteral("dbo.T&lt;b&gt;&amp;\"x'\u00e9\u4e2d"))) << dom.toStdString();
    EXPECT_EQ(dom.count(QStringLiteral("<tr")), parsed.rows);
    EXPECT_EQ(dom.count(QStringLiteral("id=\"V")), parsed.expanders.size());

    const QString shots = qEnvironmentVariable("TAMZO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        run({QStringLiteral("--window-size=1200,900"),
             QStringLiteral("--screenshot=") + QDir(shots).filePath(QStringLiteral("comparison-report.png"))});
    }
}

// ---- failures -------------------------------------------------------------------------

// A display whose definition texts fail after the first object (as a
// display does when a getter fails: it reports and answers false).
class FailingTextDisplay final : public TSQL2008Display
{
public:
    bool DisplayDefinition(IBaseObject *Object, int Kind, QString &Text) override
    {
        if (calls++ == 0)
            return TSQL2008Display::DisplayDefinition(Object, Kind, Text);
        return false;
    }
    int calls = 0;
};

TEST_F(HtmlReportTest, AFailedReportKeepsTheEarlierFile)
{
    code(a.get(), otView, QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT 1"));
    code(a.get(), otView, QStringLiteral("V2"), QStringLiteral("CREATE VIEW V2 AS SELECT 2"));
    code(b.get(), otView, QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT 1"));
    const QString earlier = QStringLiteral("an earlier report");
    const QString file = path(QStringLiteral("report.html"));
    const auto resetFile = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(earlier.toUtf8());
    };
    const ComPtr<FailingTextDisplay> failing = com::makeObject<FailingTextDisplay>();
    failing->Initialise(events->asEvents(), options.get());
    const auto items = comparisonItems();
    // A list the selection steps refuse: an entry that is no item.
    const auto stray = newList();
    stray->Add(newList().get());
    const QString missingFolder = path(QStringLiteral("no such folder/report.html"));

    struct Case
    {
        const char *name;
        std::function<bool()> save;
        QString target;
        QStringList reports;
    };
    const Case cases[] = {
        {"structure file cannot be made",
         [&] { return display->SaveHTMLReport(a.get(), structureItems().get(), missingFolder, false); },
         missingFolder,
         {"ErrorDetails(Cannot Save Report##The report cannot be saved, please ensure the filename is valid " +
          missingFolder + ".|08, No such file or directory, -15)"}},
        {"comparison file cannot be made",
         [&] { return compare->SaveHTMLReport(items.get(), missingFolder, QString(), false); },
         missingFolder,
         {"ErrorDetails(Error in SaveHTMLReport: The report file " + missingFolder +
          " cannot be written: No such file or directory, 0)"}},
        {"structure report fails on the way",
         [&] { return display->SaveHTMLReport(nullptr, structureItems().get(), file, false); },
         file,
         {"ErrorDetails(Error in Save Structure HTML Report (08): Schema not assigned, 0)"}},
        {"comparison report fails on the way",
         [&] {
             compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, a.get(), b.get(),
                                 display.get(), display.get());
             const bool done = compare->SaveHTMLReport(items.get(), file, QString(), false);
             compare->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                                 display.get(), display.get());
             return done;
         },
         file,
         {"ErrorDetails(Error in SaveHTMLReport: Schema comparison not assigned, 0)"}},
        {"structure text fails",
         [&] { return failing->SaveHTMLReport(a.get(), structureItems().get(), file, false); },
         file,
         {}},
        {"comparison text fails",
         [&] {
             compare->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                                 failing.get(), display.get());
             const bool done = compare->SaveHTMLReport(items.get(), file, QString(), false);
             compare->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                                 display.get(), display.get());
             return done;
         },
         file,
         {}},
        {"structure selection fails",
         [&] { return display->SaveHTMLReport(a.get(), stray.get(), file, false); },
         file,
         {"ErrorDetails(Error in PrepareSchemaReportItems: Entry 0 of the list is not a schema item, 0)"}},
        {"comparison selection fails",
         [&] { return compare->SaveHTMLReport(stray.get(), file, QString(), false); },
         file,
         {"ErrorDetails(Error in PrepareSchemaDiffReportItems: Entry 0 of the list is not a comparison item, 0)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetFile();
        failing->calls = 0;
        events->clearLog();
        EXPECT_FALSE(c.save());
        EXPECT_EQ(events->callTexts(), c.reports);
        EXPECT_EQ(QString::fromUtf8(readBytes(file)), earlier);
        EXPECT_FALSE(QFile::exists(missingFolder));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.html"}) << "no file left behind";
    }
}

// Where a full disk stops a report: its first byte, the middle of a page
// larger than a write buffer, and the last buffered piece that only the
// commit writes (a limit below 0 is that many bytes short of the page).
struct HtmlDiskCase
{
    const char *name;
    qint64 limit;
    int definitionChars; // the one view's text; the page is longer
};

struct HtmlDiskWriter
{
    const char *name;
    const char *report; // what the report says first, the file and the system's words after it
};

const HtmlDiskWriter kHtmlDiskWriters[] = {
    {"StructureReport", "Error in Save Structure HTML Report (08): "},
    {"ComparisonReport", "Error in SaveHTMLReport: "},
};

class HtmlReportsOnAFullDisk : public HtmlReportTest,
                               public ::testing::WithParamInterface<std::tuple<HtmlDiskWriter, HtmlDiskCase>>
{
};

// The earlier report stays byte for byte, nothing is left beside it, and
// the failure is reported in the system's words.
TEST_P(HtmlReportsOnAFullDisk, KeepTheEarlierReportAndSayWhy)
{
    const auto &[writer, disk] = GetParam();
    const bool structure = QLatin1StringView(writer.name) == QLatin1StringView("StructureReport");
    setSaveFormat(sfANSI);
    const auto wide = [&](QChar Letter) {
        return QStringLiteral("CREATE VIEW Wide AS SELECT '") + QString(disk.definitionChars, Letter) +
               QStringLiteral("' AS w");
    };
    code(a.get(), otView, QStringLiteral("Wide"), wide(u'a'));
    code(b.get(), otView, QStringLiteral("Wide"), wide(u'b'));
    const auto items = structure ? structureItems() : comparisonItems();
    const QString file = path(QStringLiteral("report.html"));
    const auto save = [&] {
        return structure ? display->SaveHTMLReport(a.get(), items.get(), file, false)
                         : compare->SaveHTMLReport(items.get(), file, QString(), false);
    };
    // The earlier report: this one, written whole.
    ASSERT_TRUE(save());
    const QByteArray earlier = readBytes(file);
    ASSERT_GT(earlier.size(), disk.definitionChars);
    if (disk.limit > 0) {
        ASSERT_GT(earlier.size(), disk.limit + 65536) << "the limit falls in the middle";
    }
    events->clearLog();
    bool saved = true;
    {
        tamzo::testsupport::FileSizeLimit full(disk.limit >= 0 ? disk.limit : earlier.size() + disk.limit);
        saved = save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(events->callTexts().join(u'\n'), QStringLiteral("ErrorDetails(") + QLatin1StringView(writer.report) +
                                                  QStringLiteral("The report file ") + file +
                                                  QStringLiteral(" cannot be written: File too large, 0)"));
    EXPECT_TRUE(readBytes(file) == earlier) << "the earlier report was changed";
    EXPECT_EQ(tamzo::testsupport::FolderEntries(dir.path()), QStringList{QStringLiteral("report.html")})
        << "no temporary file is left";

    // With room again the report is written whole.
    ASSERT_TRUE(save());
    const QByteArray page = readBytes(file);
    EXPECT_TRUE(page == earlier);
    EXPECT_TRUE(page.trimmed().endsWith("</html>"));
}

INSTANTIATE_TEST_SUITE_P(Writes, HtmlReportsOnAFullDisk,
                         ::testing::Combine(::testing::ValuesIn(kHtmlDiskWriters),
                                            ::testing::Values(HtmlDiskCase{"AtTheStart", 0, 300000},
                                                              HtmlDiskCase{"InTheMiddle", 100000, 300000},
                                                              HtmlDiskCase{"AtCommit", -100, 10000})),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The SQL Server 2005 display's failures, in its own words; a failed
// report never leaves a file (a failed selection included).
TEST_F(HtmlReportTest, Sql2005FailuresLeaveNoFile)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto real = column(t.get(), QStringLiteral("c1"));
    const auto shown = display2005();
    const QString file = path(QStringLiteral("report.html"));
    const QString missingFolder = path(QStringLiteral("no such folder/report.html"));
    const auto stray = newList();
    stray->Add(newList().get());
    const auto items = structureItems({}, false, shown.get());
    struct Case
    {
        const char *name;
        std::function<bool()> save;
        QStringList reports;
    };
    const Case cases[] = {
        {"file cannot be made",
         [&] { return shown->SaveHTMLReport(a.get(), items.get(), missingFolder, false); },
         {"ErrorDetails(Cannot Save Report##The report cannot be saved, please ensure the filename is valid " +
          missingFolder + ".|05, No such file or directory, -15)"}},
        {"fails on the way",
         [&] { return shown->SaveHTMLReport(nullptr, items.get(), file, false); },
         {"ErrorDetails(Error in Save Structure HTML Report (2005): Schema not assigned, 0)"}},
        {"a definition fails: the report stops",
         [&] {
             t->Columns()->Clear();
             const ComPtr<ColumnStandIn> failing = com::makeObject<ColumnStandIn>(real.get());
             failing->failing = QStringLiteral("ColName");
             add(t->Columns().get(), failing.get());
             return shown->SaveHTMLReport(a.get(), items.get(), file, false);
         },
         {"ErrorDetails(Error in TSQL2005Display.DisplayTableDefintion: cannot read ColName, 0)"}},
        {"selection fails",
         [&] { return shown->SaveHTMLReport(a.get(), stray.get(), file, false); },
         {"ErrorDetails(Error in PrepareSchemaReportItems: Entry 0 of the list is not a schema item, 0)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events->clearLog();
        EXPECT_FALSE(c.save());
        EXPECT_EQ(events->callTexts(), c.reports);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList())
            << "no file left behind";
    }
}

} // namespace html_report_tests
} // namespace tamzo::display::testing
