// The display bases and the SQL Server 2008 display shells: the frame of
// every acting operation, the bases' neutral answers, Initialise, the text
// writer, and the plug-in serving the three classes.

#include "comparedisplay.h"
#include "datacomparedisplay.h"
#include "display.h"
#include "displayoperation.h"
#include "sql2008display.h"
#include "sql2008displayserver.h"

#include "shared/ishared.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tamzo::display {
namespace {

using com::ComPtr;
using com::IDispatch;
using tamzo::testing::RecordingEvents;

// toStdString gives UTF-8, so a failed comparison prints both texts as characters.
std::string text(const QString &s)
{
    return s.toStdString();
}

// Joining the entries lets one comparison check their number, order and wording together: two
// reports "a" and "b" become "a | b", and an empty list becomes "", which is what a run without
// reports has to give.
std::string texts(const QStringList &l)
{
    return l.join(QStringLiteral(" | ")).toStdString();
}

// A display list that can refuse to be emptied and counts the calls.
class FakeList final : public com::ComObject<IDisplayList>
{
public:
    // The flag is fixed here for the life of the list and becomes the answer to each Clear, so one
    // object stands for a list that refuses and another for a list that agrees.
    explicit FakeList(bool clears) : m_clears(clears) {}
    void Initialise(IEvents *) override {}
    bool Add(IDispatch *) override
    {
        ++added;
        return true;
    }
    bool Delete(int) override { return false; }
    bool GetItem(int, ComPtr<IDispatch> &Item) override
    {
        Item = nullptr;
        return false;
    }
    // The count is a constant that neither Add nor Clear moves. What happened to the list is read
    // from the two counters below, not from here.
    int Count() override { return 1; }
    // The call is counted before the answer is given, so a refused Clear is counted as well. This
    // lets a test tell a list that was asked and refused from one that was not asked.
    bool Clear() override
    {
        ++clears;
        return m_clears;
    }
    int clears = 0;
    // Stays 0 when work is stopped at a refused Clear, because the Add that follows in that work
    // is then not reached.
    int added = 0;

private:
    bool m_clears;
};

// Fixture for the tests that need an events object and a real display list. Registration and the
// message sink are process-wide state, so SetUp installs them and TearDown takes them away again.
// The recorder, the item and the shown texts are members, so each test gets new ones and cannot
// see reports left by another.
class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerSharedClassesInProcess();
        // The sink collects messages that would otherwise be shown to a user. The lambda holds
        // this, so it must be replaced before the fixture is destroyed.
        com::setMessageSink([this](const QString &t) { shown << t; });
    }
    void TearDown() override
    {
        // The sink goes first: a message arriving after the fixture's end would otherwise append
        // to a list that no longer exists.
        com::setMessageSink({});
        revokeSharedClassesInProcess();
    }

    // A caller's list holding one item.
    ComPtr<IDisplayList> listWithOneItem()
    {
        const ComPtr<IDisplayList> list = CoDisplayList::Create();
        list->Initialise(events->asEvents());
        list->Add(item.get());
        return list;
    }
    // The list still holds just that item.
    void expectUntouched(IDisplayList *list, const std::string &what)
    {
        // ASSERT_EQ inside a helper returns from the helper only. With a wrong count the entry
        // checks are skipped, but the calling test continues with its next case, and the text in
        // what tells which case failed.
        ASSERT_EQ(list->Count(), 1) << what;
        ComPtr<IDispatch> entry;
        EXPECT_TRUE(list->GetItem(0, entry)) << what;
        // Compares addresses, so an entry replaced by a different object with the same contents
        // would be noticed too.
        EXPECT_EQ(entry.get(), item.get()) << what;
    }

    // Records the calls made on it as texts such as "ErrorDetails(message, 0)". It is declared
    // before anything that borrows it and lives until the fixture is destroyed, after TearDown.
    ComPtr<RecordingEvents> events = RecordingEvents::create();
    ComPtr<IDispatch> item{new FakeList(true)}; // any object will do as the item
    // Messages that reached the user directly instead of the events object. Tests in which reports
    // can be delivered expect this to stay empty.
    QStringList shown;
};

// ---- The frame of an operation --------------------------------------------------------

TEST_F(DisplayTest, TheFrameReportsFailuresWithThePrefixAndStopsSilentlyOnARefusedList)
{
    // One way for the work to end, with the answer expected from run and the exact event texts
    // expected from it. An empty reports list demands silence and is checked just as strictly as a
    // filled one.
    struct Case
    {
        const char *name;
        std::function<bool(DisplayOperation &)> work;
        bool result;
        QStringList reports;
    };
    // Both lists are made outside the table because their counters are read after the loop, when
    // the lambdas that used them have finished.
    const ComPtr<FakeList> refusing(new FakeList(false));
    const ComPtr<FakeList> clearing(new FakeList(true));
    // The rows fall into three groups. A returned bool passes through unchanged and unreported. An
    // exception becomes false plus one report made of the prefix and the exception's message:
    // "Error in DisplayColumns: " and "Column not found" give "Error in DisplayColumns: Column not
    // found". A list that refuses to be cleared gives false with no report, while a null list
    // counts as an error and is reported.
    const Case cases[] = {
        {"work done", [](DisplayOperation &) { return true; }, true, {}},
        {"work answers false", [](DisplayOperation &) { return false; }, false, {}},
        {"standard exception",
         [](DisplayOperation &) -> bool { throw std::runtime_error("Column not found"); },
         false,
         {"ErrorDetails(Error in DisplayColumns: Column not found, 0)"}},
        {"component error",
         [](DisplayOperation &) -> bool { throw com::ComError(com::RegDB_E_ClassNotReg, "Class not registered"); },
         false,
         {"ErrorDetails(Error in DisplayColumns: Class not registered, 0)"}},
        {"list refuses Clear",
         [&](DisplayOperation &op) {
             // clearList has to leave the work by itself when the list refuses. The lambda ignores
             // any answer and ends in return true, so the expected false can come about only if
             // the lines after this call are not reached.
             op.clearList(refusing.get());
             refusing->Add(nullptr);
             return true;
         },
         false,
         {}},
        {"list cleared",
         [&](DisplayOperation &op) {
             op.clearList(clearing.get());
             return true;
         },
         true,
         {}},
        {"no list", [](DisplayOperation &op) { op.clearList<IDisplayList>(nullptr); return true; }, false,
         {"ErrorDetails(Error in DisplayColumns: List not assigned, 0)"}},
        {"a later section",
         [](DisplayOperation &op) -> bool {
             // setPrefix replaces the prefix given to the constructor and does not add to it: the
             // expected report has no "DisplayColumns" in it. Work with several sections can so
             // name the one that failed, as long as it sets the prefix before the section starts.
             op.setPrefix("Error in DisplaySchema - Views: ");
             throw std::invalid_argument("bad view");
         },
         false,
         {"ErrorDetails(Error in DisplaySchema - Views: bad view, 0)"}},
    };
    for (const Case &c : cases) {
        // The recorder is shared by the cases, so its log is emptied to keep an earlier report out
        // of the next comparison.
        events->clearLog();
        // Each case gets a frame of its own that lives for one run, so a prefix changed by one
        // piece of work cannot carry over to another.
        const bool result = DisplayOperation(events->asEvents(), "Error in DisplayColumns: ").run(c.work);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(texts(events->callTexts()), texts(c.reports)) << c.name;
    }
    // Read after the loop: the refusing list was asked once and not asked again, nothing was added
    // to it, and no case fell back to a shown message.
    EXPECT_EQ(refusing->clears, 1);
    EXPECT_EQ(refusing->added, 0);
    EXPECT_EQ(clearing->clears, 1);
    EXPECT_TRUE(shown.isEmpty());

    // Work that answers nothing is done when it returns.
    EXPECT_TRUE(DisplayOperation(events->asEvents(), "p").run([](DisplayOperation &) {}));
}

TEST_F(DisplayTest, WithoutAnEventsObjectAFailureIsNotDelivered)
{
    // The answer to the caller does not depend on the report: without an events object run still
    // turns the exception into false and does not let it escape.
    EXPECT_FALSE(DisplayOperation(nullptr, "Error in DisplayIndexes: ").run([](DisplayOperation &) -> bool {
        throw std::runtime_error("no options");
    }));
    // A missing events object is not handled like a failing one. Here the failure is dropped
    // silently, while the next test expects a failing object to bring up a message.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DisplayTest, AnEventsObjectThatFailsHasTheReportShownPlainly)
{
    // From here on each call on the recorder fails with "gone", so the report itself cannot be
    // delivered.
    events->setFailureForAll("gone");
    EXPECT_FALSE(DisplayOperation(events->asEvents(), "Error in DisplayIndexes: ").run([](DisplayOperation &) -> bool {
        throw std::runtime_error("no options");
    }));
    // The fallback shows "DLL Error: " followed by prefix and message. It carries the original
    // failure, "no options", and not the "gone" of the failed delivery, and the frame still
    // answers false without letting the second failure out.
    EXPECT_EQ(texts(shown), "DLL Error: Error in DisplayIndexes: no options");
}

// ---- The bases' neutral answers ---------------------------------------------------------

// Each acting member called with a list of the caller's and texts set
// beforehand: it answers false and leaves them as they were.
struct ActingCall
{
    const char *name;
    // One signature serves members of different shapes: list members use the list, definition
    // members write to a, and comparing members write to a and b. The lambda ignores what its
    // member does not take.
    std::function<bool(IDisplayList *list, QString &a, QString &b)> call;
};

TEST_F(DisplayTest, TheBasesAnswerEveryActingMemberFalseAndTouchNothing)
{
    // The empty angle brackets take the default template arguments, so these are the plain bases
    // without a server's display on top. They are held through their interfaces, as a client would
    // hold them.
    const ComPtr<IDisplay> display = com::makeObject<TDisplay<>, IDisplay>();
    const ComPtr<ICompareDisplay> compare = com::makeObject<TCompareDisplay<>, ICompareDisplay>();
    const ComPtr<IDataCompareDisplay> data = com::makeObject<TDataCompareDisplay<>, IDataCompareDisplay>();
    // The recorder is passed although no report is expected: without it a report would be lost and
    // the check for no calls would prove nothing. The other arguments are null, so a neutral
    // answer must not depend on options, schemas or comparisons.
    display->Initialise(events->asEvents(), nullptr);
    compare->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    data->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr);

    using L = IDisplayList *;
    // Members with two list parameters get the same list twice, so a change through either one is
    // seen. DisplayTableDefintion and DisplayTableDefinition are separate members, which is why
    // both spellings have a row. The lambdas capture the three displays by reference and must not
    // outlive this test. A new acting member needs a row here, or its neutral answer goes
    // unchecked.
    const ActingCall calls[] = {
        // IDisplay
        {"DisplaySchema", [&](L l, QString &, QString &) { return display->DisplaySchema(nullptr, l, true); }},
        {"DisplayColumns", [&](L l, QString &, QString &) { return display->DisplayColumns(nullptr, l); }},
        {"DisplayIndexes", [&](L l, QString &, QString &) { return display->DisplayIndexes(nullptr, l); }},
        {"DisplayConstraints", [&](L l, QString &, QString &) { return display->DisplayConstraints(nullptr, l); }},
        {"DisplayForeignKeys", [&](L l, QString &, QString &) { return display->DisplayForeignKeys(nullptr, l); }},
        {"DisplayProperties", [&](L l, QString &, QString &) { return display->DisplayProperties(nullptr, l); }},
        {"DisplayPermissions", [&](L l, QString &, QString &) { return display->DisplayPermissions(nullptr, l); }},
        {"DisplayFullTextColumns",
         [&](L l, QString &, QString &) { return display->DisplayFullTextColumns(nullptr, l); }},
        {"DisplayTableDefintion",
         [&](L, QString &a, QString &) { return display->DisplayTableDefintion(nullptr, nullptr, a); }},
        {"DisplayTableDefinition",
         [&](L, QString &a, QString &) { return display->DisplayTableDefinition(nullptr, nullptr, a); }},
        {"DisplayDefinition", [&](L, QString &a, QString &) { return display->DisplayDefinition(nullptr, 1, a); }},
        {"DisplayCatalogDefinition",
         [&](L, QString &a, QString &) { return display->DisplayCatalogDefinition(nullptr, a); }},
        {"DisplayDiagramProperties",
         [&](L l, QString &, QString &) { return display->DisplayDiagramProperties(nullptr, l); }},
        {"DisplayDatabaseProperties",
         [&](L, QString &a, QString &) { return display->DisplayDatabaseProperties(nullptr, a); }},
        {"PrepareSchemaReportFiles",
         [&](L, QString &, QString &) { return display->PrepareSchemaReportFiles(nullptr, ","); }},
        {"PrepareSchemaReportItems",
         [&](L l, QString &, QString &) { return display->PrepareSchemaReportItems(nullptr, l, nullptr, nullptr); }},
        {"DisplayDiagramDefinition",
         [&](L, QString &a, QString &) { return display->DisplayDiagramDefinition(nullptr, a); }},
        {"SaveHTMLReport", [&](L l, QString &, QString &) { return display->SaveHTMLReport(nullptr, l, "r.html", false); }},
        // ICompareDisplay
        {"DisplaySchemaCompare", [&](L l, QString &, QString &) { return compare->DisplaySchemaCompare(l, false); }},
        {"RefreshSchemaCompareItem",
         [&](L, QString &, QString &) { return compare->RefreshSchemaCompareItem(nullptr); }},
        {"RefreshSchemaCompareList", [&](L l, QString &, QString &) { return compare->RefreshSchemaCompareList(l); }},
        {"Compare DisplayColumns", [&](L l, QString &, QString &) { return compare->DisplayColumns(nullptr, l, l); }},
        {"Compare DisplayIndexes", [&](L l, QString &, QString &) { return compare->DisplayIndexes(nullptr, l, l); }},
        {"Compare DisplayConstraints",
         [&](L l, QString &, QString &) { return compare->DisplayConstraints(nullptr, l, l); }},
        {"Compare DisplayForeignKeys",
         [&](L l, QString &, QString &) { return compare->DisplayForeignKeys(nullptr, l, l); }},
        {"Compare DisplayProperties",
         [&](L l, QString &, QString &) { return compare->DisplayProperties(nullptr, l, l); }},
        {"Compare DisplayPermissions",
         [&](L l, QString &, QString &) { return compare->DisplayPermissions(nullptr, l, l); }},
        {"Compare DisplayFullTextColumns",
         [&](L l, QString &, QString &) { return compare->DisplayFullTextColumns(nullptr, l, l); }},
        {"Compare DisplayTableDefintion",
         [&](L, QString &a, QString &b) { return compare->DisplayTableDefintion(nullptr, a, b); }},
        {"Compare DisplayDefinition",
         [&](L, QString &a, QString &b) { return compare->DisplayDefinition(nullptr, 1, a, b); }},
        {"Compare DisplayCatalogDefinition",
         [&](L, QString &a, QString &b) { return compare->DisplayCatalogDefinition(nullptr, a, b); }},
        {"Compare DisplayDiagramProperties",
         [&](L l, QString &, QString &) { return compare->DisplayDiagramProperties(nullptr, l, l); }},
        {"DisplayTableSummary", [&](L l, QString &, QString &) { return compare->DisplayTableSummary(nullptr, l); }},
        {"RefreshForeignKey", [&](L, QString &, QString &) { return compare->RefreshForeignKey(nullptr); }},
        {"RefreshConstriant", [&](L, QString &, QString &) { return compare->RefreshConstriant(nullptr); }},
        {"Compare DisplayDatabaseProperties",
         [&](L, QString &a, QString &b) { return compare->DisplayDatabaseProperties(nullptr, a, b); }},
        {"Compare DisplayScriptItems",
         [&](L l, QString &, QString &) { return compare->DisplayScriptItems(nullptr, l, l); }},
        {"PrepareSchemaDiffReportFiles",
         [&](L, QString &, QString &) { return compare->PrepareSchemaDiffReportFiles(","); }},
        {"Compare SaveHTMLReport",
         [&](L l, QString &, QString &) { return compare->SaveHTMLReport(l, "r.html", "", true); }},
        {"PrepareSchemaDiffReportItems",
         [&](L l, QString &, QString &) { return compare->PrepareSchemaDiffReportItems(l, l, nullptr); }},
        {"Compare DisplayDiagramDefinition",
         [&](L, QString &a, QString &b) { return compare->DisplayDiagramDefinition(nullptr, a, b); }},
        // IDataCompareDisplay
        {"LoadItemList", [&](L l, QString &, QString &) { return data->LoadItemList(l, nullptr); }},
        {"DisplayDataCompare", [&](L l, QString &, QString &) { return data->DisplayDataCompare(l); }},
        {"SetUpdateStatus", [&](L, QString &, QString &) { return data->SetUpdateStatus(nullptr, 0); }},
        {"SetDisableTriggers", [&](L, QString &, QString &) { return data->SetDisableTriggers(nullptr); }},
        {"SetDisableIndexesAndConstraints",
         [&](L, QString &, QString &) { return data->SetDisableIndexesAndConstraints(nullptr); }},
        {"SetUpdateDirection", [&](L, QString &, QString &) { return data->SetUpdateDirection(nullptr, 2); }},
        {"MakeBEqualA", [&](L l, QString &, QString &) { return data->MakeBEqualA(l); }},
        {"MakeAEqualB", [&](L l, QString &, QString &) { return data->MakeAEqualB(l); }},
        {"IgnoreAll", [&](L l, QString &, QString &) { return data->IgnoreAll(l); }},
        {"IgnoreModified", [&](L l, QString &, QString &) { return data->IgnoreModified(l); }},
        {"IgnoreMissing", [&](L l, QString &, QString &) { return data->IgnoreMissing(l); }},
        {"IgnoreAdded", [&](L l, QString &, QString &) { return data->IgnoreAdded(l); }},
        {"Data DisplayScriptItems", [&](L l, QString &, QString &) { return data->DisplayScriptItems(nullptr, l, l); }},
        {"DisplayUpdateResults", [&](L l, QString &, QString &) { return data->DisplayUpdateResults(l); }},
        {"DisplayExportItems", [&](L l, QString &, QString &) { return data->DisplayExportItems(l); }},
        {"DisplaySelectColumns", [&](L l, QString &, QString &) { return data->DisplaySelectColumns(nullptr, l); }},
        {"UpdateSelectedColumns", [&](L l, QString &, QString &) { return data->UpdateSelectedColumns(l); }},
        // (PrepareRowComparisonReportFiles is the base's own writer:
        // comparereport_test.cpp)
        {"AvailableColumns", [&](L, QString &, QString &) { return data->AvailableColumns(true, nullptr, nullptr); }},
        {"CheckColumnNames",
         [&](L, QString &, QString &) {
             // Starts as true so that a write of false by the base would show. The check sits
             // inside the lambda because the loop below knows only the list and the two texts.
             bool missing = true;
             const bool done = data->CheckColumnNames(true, nullptr, nullptr, nullptr, missing);
             EXPECT_TRUE(missing);
             return done;
         }},
        {"SetUpdateStatusCLV",
         [&](L l, QString &, QString &) {
             return data->SetUpdateStatusCLV(l, "dbo.T", true, true, true, true, "leftright", true, true, true);
         }},
        {"DisableForeignKeys", [&](L, QString &, QString &) { return data->DisableForeignKeys(nullptr); }},
    };
    // A new list and new texts for each row mean that a change is blamed on the member that made
    // it and does not spoil the rows after it.
    for (const ActingCall &c : calls) {
        const ComPtr<IDisplayList> list = listWithOneItem();
        QString a = "kept A";
        QString b = "kept B";
        EXPECT_FALSE(c.call(list.get(), a, b)) << c.name;
        expectUntouched(list.get(), c.name);
        EXPECT_EQ(text(a), "kept A") << c.name;
        EXPECT_EQ(text(b), "kept B") << c.name;
    }
    // These calls have no answer to compare, so they stand outside the table. They come before the
    // next check so that a report from them would be caught as well.
    display->DeleteReportFiles();
    compare->DeleteReportFiles();
    data->DeleteReportFiles();
    // One check covers the whole table and the three calls above: false from a base is an answer,
    // not an error, and must not be reported. It also leaves the log empty for the counts that
    // follow.
    EXPECT_TRUE(events->calls().isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    // UpdateItemList is the data base's own; without options it fails
    // through the frame.
    EXPECT_FALSE(data->UpdateItemList(listWithOneItem().get()));
    // Stops the test if there is not exactly one report, since the next line reads entry 0.
    ASSERT_EQ(events->calls().size(), 1);
    EXPECT_TRUE(events->callTexts()[0].contains("Error in UpdateItemList: Options not assigned"))
        << events->callTexts()[0].toStdString();
    // So is the data comparison HTML report (datareport_test.cpp).
    events->clearLog();
    // The prefix here names the class as well as the member, "DataCompareDisplay.SaveHTMLReport",
    // unlike the bare member name in the UpdateItemList report.
    EXPECT_FALSE(data->SaveHTMLReport(listWithOneItem().get(), "d.html", ""));
    ASSERT_EQ(events->calls().size(), 1);
    EXPECT_TRUE(events->callTexts()[0].contains("Error in DataCompareDisplay.SaveHTMLReport: Options not assigned"))
        << events->callTexts()[0].toStdString();
}

TEST_F(DisplayTest, TheReservedMembersAnswerNeutrallyOnTheBaseAndThe2008Display)
{
    // The same answers are asked of the base and of the 2008 class, which shows that the 2008
    // class does not change them.
    const ComPtr<ICompareDisplay> displays[] = {
        com::makeObject<TCompareDisplay<>, ICompareDisplay>(),
        com::makeObject<TSQL2008CompareDisplay, ICompareDisplay>(),
    };
    for (const ComPtr<ICompareDisplay> &d : displays) {
        // Zero, a positive and a negative value show that the answer does not depend on the
        // argument.
        for (int value : {0, 1, -5}) {
            EXPECT_EQ(d->ReservedCount(value), 0);
            EXPECT_EQ(text(d->ReservedText(value)), "");
            EXPECT_FALSE(d->ReservedFlag(value));
            const QVariant v = d->ReservedValue(value);
            // Both halves are needed. A default-constructed QVariant is null too, but it is not
            // valid, so isNull alone would accept it; the member has to answer with a null that
            // has a type.
            EXPECT_TRUE(v.isValid() && v.isNull());
        }
    }
}

// ---- Initialise -------------------------------------------------------------------------

// 2008 displays with one operation each that fails inside the frame.
class FailingDisplay : public TSQL2008Display
{
public:
    // The list is cleared before the throw, so an empty list afterwards proves that the work ran.
    // The lambda returns nothing, the form that counts as done when it returns normally, so only
    // the exception makes runOperation answer false. runOperation takes the events object from the
    // display, which makes the effect of Initialise visible.
    bool DisplayColumns(ITable *, IDisplayList *List) override
    {
        return runOperation("Error in DisplayColumns: ", [&](DisplayOperation &op) {
            op.clearList(List);
            throw std::runtime_error("boom");
        });
    }
};
class FailingCompareDisplay : public TSQL2008CompareDisplay
{
public:
    // The same failure in the comparison display, whose Initialise takes more arguments and has to
    // replace the events object in its own right. The differing prefix shows in the log which
    // class reported.
    bool DisplayTableSummary(ITableCompare *, IDisplayList *List) override
    {
        return runOperation("Error in DisplayTableSummary: ", [&](DisplayOperation &op) {
            op.clearList(List);
            throw std::runtime_error("boom");
        });
    }
};
class FailingDataCompareDisplay : public TSQL2008DataCompareDisplay
{
public:
    bool DisplayDataCompare(IDisplayList *Items) override
    {
        return runOperation("Error in DisplayDataCompare: ", [&](DisplayOperation &op) {
            op.clearList(Items);
            throw std::runtime_error("boom");
        });
    }
};

TEST_F(DisplayTest, InitialisingAgainSendsLaterReportsToTheSecondEventsObject)
{
    const ComPtr<RecordingEvents> second = RecordingEvents::create();
    const ComPtr<FailingDisplay> display = com::makeObject<FailingDisplay>();
    const ComPtr<FailingCompareDisplay> compare = com::makeObject<FailingCompareDisplay>();
    const ComPtr<FailingDataCompareDisplay> data = com::makeObject<FailingDataCompareDisplay>();
    // Each display is initialised twice, first with the fixture's recorder and then with the
    // second. The later call has to replace the earlier object, not be ignored and not be added to
    // it.
    for (IEvents *e : {events->asEvents(), second->asEvents()}) {
        display->Initialise(e, nullptr);
        compare->Initialise(e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        data->Initialise(e, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // One list serves all three calls. The first empties it, so the other two clear a list that is
    // already empty; that must succeed, since a refused Clear ends the work silently and their
    // reports would be missing.
    const ComPtr<IDisplayList> list = listWithOneItem();
    EXPECT_FALSE(display->DisplayColumns(nullptr, list.get()));
    EXPECT_FALSE(compare->DisplayTableSummary(nullptr, list.get()));
    EXPECT_FALSE(data->DisplayDataCompare(list.get()));
    EXPECT_TRUE(events->calls().isEmpty());
    // The entries stand in the order of the three calls above, one for each display.
    EXPECT_EQ(texts(second->callTexts()), texts({"ErrorDetails(Error in DisplayColumns: boom, 0)",
                                                 "ErrorDetails(Error in DisplayTableSummary: boom, 0)",
                                                 "ErrorDetails(Error in DisplayDataCompare: boom, 0)"}));
    // The frame does not undo the work: what was cleared before the exception stays cleared.
    EXPECT_EQ(list->Count(), 0);

    // Initialise with nothing: the objects are let go, later failures are
    // not delivered.
    display->Initialise(nullptr, nullptr);
    // Drops the three earlier reports, so the check below speaks of the last call alone.
    second->clearLog();
    EXPECT_FALSE(display->DisplayColumns(nullptr, list.get()));
    EXPECT_TRUE(second->calls().isEmpty());
}

// The number of references an object has.
std::uint32_t references(com::IUnknown *object)
{
    // release answers the count that is left, so taking one reference and giving it back reads the
    // count without changing it: an object held twice goes to 3 and back to 2, and 2 is returned.
    object->addRef();
    return object->release();
}

TEST_F(DisplayTest, TheDataDisplayKeepsItsEventsObjectWhenTheComparisonObjectsChange)
{
    // Gives the test a view of members that the display keeps from outside callers. The accessors
    // return raw pointers and take no reference, so looking at them does not disturb the counts
    // compared below.
    class Probe final : public TSQL2008DataCompareDisplay
    {
    public:
        IEvents *events() const { return FEvents.get(); }
        ISchema *schemaA() const { return FSchemaA.get(); }
        IDataCompare *dataCompare() const { return FDataCompare.get(); }
    };
    const ComPtr<Probe> data = com::makeObject<Probe>();
    // Counts are compared with a starting value because the fixture holds references of its own.
    const std::uint32_t before = references(events->asUnknown());
    data->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(references(events->asUnknown()), before + 1);
    // Four nulls replace the comparison objects. The events object is not among the arguments and
    // has to survive, or failures after a change of comparison would no longer be delivered.
    data->SetComparisonObjects(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(data->events(), events->asEvents());
    EXPECT_EQ(data->schemaA(), nullptr);
    EXPECT_EQ(data->dataCompare(), nullptr);
}

// ---- The report text writer -----------------------------------------------------------

TEST_F(DisplayTest, WriteTextEncodesWithTheDisplaysEncoding)
{
    class Writer final : public TSQL2008DataCompareDisplay
    {
    public:
        void setEncoding(TSaveFormat e) { Encoding = e; }
    };
    const ComPtr<Writer> writer = com::makeObject<Writer>();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // No encoding has been set yet, so this also pins the one a new display starts with.
    writer->WriteText(&buffer, QStringLiteral("A\u00e9"));
    // The length 4 is needed because the literal contains zero bytes and would otherwise end after
    // the "A". Each character gives two bytes, low byte first: U+0041 is 41 00 and U+00E9 is E9
    // 00.
    EXPECT_EQ(buffer.data(), QByteArray("A\0\xe9\0", 4)) << "UTF-16LE, no byte-order mark";
    // Emptying the bytes does not move the write position, which still stands at 4. Without the
    // seek the next text would not start at the beginning of the buffer.
    buffer.buffer().clear();
    buffer.seek(0);
    writer->setEncoding(sfANSI);
    // In the ANSI format a character outside ASCII becomes a decimal reference, here U+00E9 as
    // 233. The quotes and the line ending pass unchanged, so WriteText does no markup escaping.
    writer->WriteText(&buffer, QStringLiteral("\"Caf\u00e9\"\r\n"));
    EXPECT_EQ(buffer.data(), QByteArray("\"Caf&#233;\"\r\n")) << "a reference, nothing lost";
    buffer.buffer().clear();
    buffer.seek(0);
    // A null text adds no bytes, and a null device is accepted and the text dropped.
    writer->WriteText(&buffer, QString());
    writer->WriteText(nullptr, QStringLiteral("lost"));
    EXPECT_TRUE(buffer.data().isEmpty());
}

// ---- The plug-in ------------------------------------------------------------------------

TEST_F(DisplayTest, ThePluginServesANewDisplayPerCreation)
{
    // Declared first so that it is in place before registerServer and goes away only after
    // unregisterServer.
    tamzo::testing::ScopedRegistryFile registry;
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("MsSql2008Display.so"))).absoluteFilePath();
    // Stops here with the path if the plug-in file is not there, which is easier to understand
    // than a failed creation later on.
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    {
        // The enclosing braces matter: the objects that come from the plug-in are released at the
        // closing brace, before the server is unregistered.
        const ComPtr<ISQL2008Display> d1 = CoSQL2008Display::Create();
        const ComPtr<ISQL2008Display> d2 = CoSQL2008Display::Create();
        const ComPtr<ISQL2008CompareDisplay> c1 = CoSQL2008CompareDisplay::Create();
        const ComPtr<ISQL2008CompareDisplay> c2 = CoSQL2008CompareDisplay::Create();
        const ComPtr<ISQL2008DataCompareDisplay> x1 = CoSQL2008DataCompareDisplay::Create();
        const ComPtr<ISQL2008DataCompareDisplay> x2 = CoSQL2008DataCompareDisplay::Create();
        // The lines below use these pointers, so a failed creation must end the test here.
        ASSERT_TRUE(d1 && d2 && c1 && c2 && x1 && x2);
        EXPECT_FALSE(com::sameObject(d1.get(), d2.get()));
        EXPECT_FALSE(com::sameObject(c1.get(), c2.get()));
        EXPECT_FALSE(com::sameObject(x1.get(), x2.get()));
        EXPECT_TRUE(d1.query<IDisplay>());
        EXPECT_TRUE(c1.query<ICompareDisplay>());
        EXPECT_TRUE(x1.query<IDataCompareDisplay>());

        // Each object holds what its own Initialise gave it, and nothing of
        // the other's; releasing it lets go again.
        const std::uint32_t before = references(events->asUnknown());
        d1->Initialise(events->asEvents(), nullptr);
        // d1 is passed as the display of both sides, which gives it two more references on top of
        // its own pointer.
        c1->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr, d1.get(), d1.get());
        x1->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr);
        // One reference for each of the three displays initialised with the recorder.
        EXPECT_EQ(references(events->asUnknown()), before + 3);
        // The second objects are initialised with nothing while the first ones keep their events
        // object. If two objects of a class shared that state, the count below would drop.
        d2->Initialise(nullptr, nullptr);
        c2->Initialise(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        x2->Initialise(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(references(events->asUnknown()), before + 3);
        EXPECT_EQ(references(d1.get()), 3u); // d1 itself and c1's two sides

        EXPECT_EQ(c1->ReservedCount(3), 0);
        const ComPtr<IDisplayList> list = listWithOneItem();
        // The data report fails without options, reported, the list kept.
        EXPECT_FALSE(x1->SaveHTMLReport(list.get(), QString(), QString()));
        expectUntouched(list.get(), "plug-in displays");
        ASSERT_EQ(events->calls().size(), 1);
        EXPECT_TRUE(events->callTexts()[0].contains("Error in DataCompareDisplay.SaveHTMLReport"));
        // Emptied so that the last check of the test sees only reports made while the displays are
        // released and the server is unregistered.
        events->clearLog();
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST(Sql2008DisplayServer, ServesItsThreeClassesUnderTheirCatalogueNames)
{
    const auto classes = sql2008DisplayClasses();
    ASSERT_EQ(classes.size(), 3u);
    for (const com::ServerClass &c : classes) {
        // The lookup goes by class id, and the name is compared afterwards, so an id paired with
        // the wrong name is found as well as an id that the catalogue lacks.
        const catalogue::Entry *e = catalogue::findById(c.classId);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_STREQ(e->name, c.name);
        // The same name, with ".so" added, is the plug-in file that the test above registers.
        EXPECT_STREQ(e->library, "MsSql2008Display");
    }
}

} // namespace
} // namespace tamzo::display
