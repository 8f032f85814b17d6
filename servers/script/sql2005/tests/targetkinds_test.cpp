// The object kinds SQL Server 2005 lacks: each object of such a kind gives
// exactly one warning naming it and no statement, whatever the action,
// and the scripts of the other objects go on; the kinds it has that only
// the 2008 scripter's interface reaches (plan guides) are scripted as for
// 2008.

#include "sql2005testsupport.h"

namespace tamzo::script::testing {
namespace {

using TargetKindsTest = TargetTest;

// Runs object kinds that 2005 lacks through the scripter member for their kind, and checks for an
// empty script and the exact warning. Small factories build the objects, and the row's action
// decides which sides of the pair are filled. The second test sends refused and accepted kinds
// through the same scripter in turn, to show that a refusal does not disturb its neighbours. In
// both tests a refusal still answers true, so a caller can go on to the next object.
TEST_F(TargetKindsTest, EachObjectOfAKindSql2005LacksGivesOneWarningAndNoStatement)
{
    initialiseBoth(true);
    // Each factory returns IDispatch, so that objects with different interfaces fit the one
    // function type the rows use.
    const auto stoplist = [](const char *Name) {
        const ComPtr<ISQLStoplist> s = newObject<ISQLStoplist>(otStoplist);
        s->SetName(Name);
        s->SetPrincipal("dbo");
        return ComPtr<com::IDispatch>(s.get());
    };
    const auto priority = [](const char *Name) {
        const ComPtr<ISQLBrokerPriority> p = newObject<ISQLBrokerPriority>(otBrokerPriority);
        p->SetName(Name);
        p->SetPriority(5);
        return ComPtr<com::IDispatch>(p.get());
    };
    const auto tableType = [](const char *Name) {
        const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
        t->SetOwner("dbo");
        t->SetName(Name);
        t->SetUDTType(utTableType);
        // EXPECT and not ASSERT, since a failed ASSERT does a bare return, which does not compile
        // in a lambda that returns a value.
        EXPECT_TRUE(t->CreateTableType(7, Name, "dbo"));
        return ComPtr<com::IDispatch>(t.get());
    };
    // 2005 does have alias types; this one is refused for its base type alone.
    const auto dateAlias = [](const char *Name) {
        const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
        t->SetOwner("dbo");
        t->SetName(Name);
        t->SetUDTType(utUserDefined);
        t->SetBaseType("date");
        t->SetNullable(com::WordTrue);
        return ComPtr<com::IDispatch>(t.get());
    };
    using Member = bool (TSQL2008Scripter::*)(IBaseCompare *, QString &);
    const struct
    {
        const char *name;
        int objectType;
        Member member;
        std::function<ComPtr<com::IDispatch>(const char *)> make;
        const char *object; // its name
        // Decides both the action and the sides of the pair, so a row needs no separate field for
        // them.
        int fix;
        const char *warning;
    } rows[] = {
        {"stoplist added", otStoplist, &TSQL2008Scripter::CreateStoplistScript, stoplist, "Words", fxAddLeft,
         "Stoplist [Words] is not scripted: SQL Server 2005 has no full-text stoplists."},
        {"stoplist changed", otStoplist, &TSQL2008Scripter::CreateStoplistScript, stoplist, "Words", fxModifyLeft,
         "Stoplist [Words] is not scripted: SQL Server 2005 has no full-text stoplists."},
        {"stoplist dropped", otStoplist, &TSQL2008Scripter::CreateStoplistScript, stoplist, "Words", fxDeleteLeft,
         "Stoplist [Words] is not scripted: SQL Server 2005 has no full-text stoplists."},
        {"broker priority added", otBrokerPriority, &TSQL2008Scripter::CreateBrokerPriorityScript, priority,
         "Urgent", fxAddRight, "Broker Priority [Urgent] is not scripted: SQL Server 2005 has no broker priorities."},
        {"broker priority changed", otBrokerPriority, &TSQL2008Scripter::CreateBrokerPriorityScript, priority,
         "Urgent", fxModifyRight, "Broker Priority [Urgent] is not scripted: SQL Server 2005 has no broker priorities."},
        {"table type added", otUDT, &TSQL2008Scripter::CreateUDTScript, tableType, "Lines", fxAddLeft,
         "User Defined Data Type [dbo].[Lines] is not scripted: SQL Server 2005 has no user-defined table types."},
        {"table type changed", otUDT, &TSQL2008Scripter::CreateUDTScript, tableType, "Lines", fxModifyLeft,
         "User Defined Data Type [dbo].[Lines] is not scripted: SQL Server 2005 has no user-defined table types."},
        {"alias of date added", otUDT, &TSQL2008Scripter::CreateUDTScript, dateAlias, "Born", fxAddLeft,
         "User Defined Data Type [dbo].[Born] is not scripted: SQL Server 2005 has no data type [date]."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // SetUp ends by initialising both scripters without converters, so they have to be handed
        // over again for each row.
        initialiseBoth(true);
        const ComPtr<com::IDispatch> left = row.make(row.object);
        const ComPtr<com::IDispatch> right = row.make(row.object);
        // An object to be deleted on the left or added on the right exists on the left only. The
        // row "broker priority added" has fxAddRight and so gets the pair (object, null), while a
        // changed object keeps both sides.
        const bool leftOnly = row.fix == fxDeleteLeft || row.fix == fxAddRight;
        const bool rightOnly = row.fix == fxAddLeft || row.fix == fxDeleteRight;
        const ComPtr<IBaseCompare> pair =
            newPair(row.objectType, rightOnly ? nullptr : left.get(), leftOnly ? nullptr : right.get(), row.fix);
        const QString for2005 = scriptOf(scripter.get(), row.member, pair.get());
        EXPECT_TRUE(for2005.isEmpty()) << for2005.toStdString();
        // The whole list is compared, so a second warning for the same object would fail as well.
        EXPECT_EQ(messages(warnings.get()), QStringList{QStringLiteral("Target Version|") + QLatin1StringView(row.warning)});
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
        // The 2008 scripter writes the object (a dropped one too) and warns
        // about nothing.
        if (row.fix != fxModifyLeft && row.fix != fxModifyRight) {
            // Changed rows are left out of this check: both their sides come from the same factory
            // call and hold the same values, so there is no real difference to script.
            EXPECT_FALSE(scriptOf(scripter2008.get(), row.member, pair.get()).isEmpty());
            EXPECT_TRUE(messages(warnings2008.get()).isEmpty());
        }
    }
}

// A run of several objects: the refused ones each add their warning, the
// others are scripted as for 2008.
TEST_F(TargetKindsTest, TheScriptGoesOnWithTheRest)
{
    const ComPtr<ISQLStoplist> words = newObject<ISQLStoplist>(otStoplist);
    words->SetName("Words");
    const ComPtr<ISQLBrokerPriority> urgent = newObject<ISQLBrokerPriority>(otBrokerPriority);
    urgent->SetName("Urgent");
    const ComPtr<ISynonym> synonym = newObject<ISynonym>(otSynonym);
    synonym->SetOwner("dbo");
    synonym->SetName("Orders");
    synonym->SetReference("[SalesDb].[dbo].[Orders]");
    const ComPtr<ISQLPlanGuide> guide = newObject<ISQLPlanGuide>(otPlanGuide);
    guide->SetName("pg_Orders");
    guide->SetQuery("SELECT 1");
    guide->SetScopeType(2);

    // Shared by all the calls and not cleared between them. The broker priority comes after the
    // synonym, so its empty result shows that a refusal empties the text and does not leave the
    // last script in it.
    QString script;
    QStringList for2005;
    QStringList for2008;
    // Member is auto so that a pointer to a member declared in a base class fits too. The texts
    // are appended in call order, and the checks below find them by position.
    const auto run = [&](TSQL2008Scripter *On, QStringList &Into, auto Member, IBaseCompare *Pair) {
        ASSERT_TRUE((On->*Member)(Pair, script)) << reports().join(u'\n').toStdString();
        Into << script;
    };
    // The cast gives both entries one type, which a braced list in a range-for needs.
    for (TSQL2008Scripter *on : {static_cast<TSQL2008Scripter *>(scripter.get()), scripter2008.get()}) {
        QStringList &into = on == scripter.get() ? for2005 : for2008;
        // Refused and accepted kinds alternate: 0 stoplist, 1 synonym, 2 broker priority, 3 plan
        // guide. Each accepted object thus follows a refused one.
        run(on, into, &TSQL2008Scripter::CreateStoplistScript, newPair(otStoplist, nullptr, words.get(), fxAddLeft).get());
        run(on, into, &TSQL2008Scripter::CreateSynonymScript, newPair(otSynonym, nullptr, synonym.get(), fxAddLeft).get());
        run(on, into, &TSQL2008Scripter::CreateBrokerPriorityScript,
            newPair(otBrokerPriority, nullptr, urgent.get(), fxAddLeft).get());
        run(on, into, &TSQL2008Scripter::CreatePlanGuideScript, newPair(otPlanGuide, nullptr, guide.get(), fxAddLeft).get());
    }
    EXPECT_TRUE(for2005[0].isEmpty());
    EXPECT_TRUE(for2005[2].isEmpty());
    // Compared with the 2008 text in full, so a refusal just before may not add or remove
    // anything.
    EXPECT_EQ(for2005[1], for2008[1]);
    EXPECT_EQ(for2005[3], for2008[3]);
    EXPECT_TRUE(for2005[3].contains(QStringLiteral("EXEC sp_create_plan_guide")));
    // One list gathers the warnings of the whole run, in the order of the calls; the synonym and
    // the plan guide add none.
    EXPECT_EQ(messages(warnings.get()),
              (QStringList{"Target Version|Stoplist [Words] is not scripted: SQL Server 2005 has no full-text stoplists.",
                           "Target Version|Broker Priority [Urgent] is not scripted: SQL Server 2005 has no broker "
                           "priorities."}));
    EXPECT_TRUE(messages(warnings2008.get()).isEmpty());
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::script::testing
