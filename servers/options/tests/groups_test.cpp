// The option groups' behaviour of their own: script header templates,
// owner mapping, the schema selection list of the object filters.

#include "optionsfixture.h"

#include "texthelpers.h"

using namespace tamzo;
using namespace tamzo::options::testing;
using tamzo::platform::Registry;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The owner pairs of a mapping text.
Pairs pairsOf(const QString &mapping)
{
    Pairs pairs;
    // Splits twice: the outer call yields the entries with one level of quoting taken off, the
    // inner one the names of an entry. The text """a,b"",O'Brien" first gives the entry
    // "a,b",O'Brien and then the names a,b and O'Brien.
    for (const QString &entry : CommaTextToList(mapping)) {
        const QStringList names = CommaTextToList(entry);
        // value() gives an empty string past the end of the list, so an entry with a single name
        // becomes a pair whose second name is empty.
        pairs.emplace_back(names.value(0), names.value(1));
    }
    return pairs;
}

// Replaces the contents of the list, so a test can call it again on the same list. A failed ASSERT
// leaves this helper alone; the calling test runs on.
void fill(ISchemaSelectionList *list, const Schemas &schemas)
{
    list->Clear();
    for (const auto &[name, selected] : schemas) {
        const auto item = CoSchemaSelectionItem::Create();
        item->Initialise();
        item->SetName(name);
        // The number is passed on instead of being reduced to true or false, so a test can put 1
        // or 3 and see what becomes of it.
        item->SetSelected(com::WordBool(selected));
        int index = 0;
        ASSERT_TRUE(list->Add(item.get(), index));
    }
}

class GroupsTest : public OptionsFixture
{
};

TEST_F(GroupsTest, ScriptHeaderTemplatesHaveTheirExactLength)
{
    const com::ComPtr<IOptions> options = newOptions();
    const auto definition = options->DefinitionCompareOptions();
    const auto data = options->DataCompareOptions();
    const QString header = definition->ScriptHeader();
    const QString dataHeader = data->DataScriptHeader();
    // The lengths differ by 13: the twelve characters of %ObjectName% and the blank after it. The
    // removal below shows that nothing else sets the two templates apart.
    EXPECT_EQ(header.size(), 174);
    EXPECT_EQ(dataHeader.size(), 161);
    EXPECT_EQ(header.count(QStringLiteral("\r\n")), 6);
    EXPECT_TRUE(header.endsWith(QStringLiteral("\r\n \r\n")));
    EXPECT_EQ(QString(header).remove(QStringLiteral("%ObjectName% ")), dataHeader);
    EXPECT_EQ(options->GetColumnValue(QStringLiteral("ScriptHeader")), header);
    EXPECT_EQ(options->GetColumnValue(QStringLiteral("DataScriptHeader")), dataHeader);

    // The Init members restore the template alone.
    definition->SetScriptHeader(QString());
    // One flag is set in each group beside its header, to show that the Init members touch nothing
    // but the header.
    definition->SetIgnoreCase(com::WordFalse);
    data->SetDataScriptHeader(QStringLiteral("mine"));
    data->SetAddUseinData(com::WordTrue);
    ASSERT_TRUE(definition->InitScriptHeader());
    ASSERT_TRUE(data->InitDataScriptHeader());
    EXPECT_EQ(definition->ScriptHeader(), header);
    EXPECT_EQ(data->DataScriptHeader(), dataHeader);
    EXPECT_EQ(definition->IgnoreCase(), com::WordFalse);
    EXPECT_EQ(data->AddUseinData(), com::WordTrue);

    // The registry holds no header: a load leaves it as it was.
    definition->SetScriptHeader(QStringLiteral("-- project header"));
    ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
    EXPECT_EQ(definition->ScriptHeader(), QStringLiteral("-- project header"));
}

// Owner names keep their letter case and may hold blanks, commas and quotes.
TEST_F(GroupsTest, OwnerMappingRoundTrips)
{
    struct Case
    {
        QString text; // the mapping in its written form
        Pairs pairs;
    };
    // A name with a blank, comma or quote is quoted inside its pair, and the pair is quoted again
    // inside the list, doubling the quotes each time. The name say "hi" becomes "say ""hi""" in
    // the pair and """say """"hi"""""",X" as the whole mapping.
    const Case cases[] = {
        {QStringLiteral(R"("dbo,Sales")"), {{QStringLiteral("dbo"), QStringLiteral("Sales")}}},
        {QStringLiteral(R"("""Sales Team"",dbo")"), {{QStringLiteral("Sales Team"), QStringLiteral("dbo")}}},
        {QStringLiteral(R"("""a,b"",O'Brien")"), {{QStringLiteral("a,b"), QStringLiteral("O'Brien")}}},
        {QStringLiteral(R"("""say """"hi"""""",X")"), {{QStringLiteral("say \"hi\""), QStringLiteral("X")}}},
        {QStringLiteral(R"("DBO,Dbo","""x y"",z")"),
         {{QStringLiteral("DBO"), QStringLiteral("Dbo")}, {QStringLiteral("x y"), QStringLiteral("z")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        {
            const com::ComPtr<IOptions> options = newOptions();
            const auto owners = options->OwnerOptions();
            owners->SetOwnerMapping(c.text);
            EXPECT_EQ(owners->OwnerMapping(), c.text);
            EXPECT_EQ(pairsOf(owners->OwnerMapping()), c.pairs);
            // New options have an empty mapping, so putting each of these texts raises the flag.
            // The save then clears it: the flag stands for a change that has not been saved yet.
            EXPECT_EQ(owners->MappingChanged(), com::WordTrue);
            ASSERT_TRUE(options->SaveOptions(kOptionsKey));
            EXPECT_EQ(owners->MappingChanged(), com::WordFalse);
        }
        // A second object has to take the text from the registry, and taking it from there must
        // not count as a change.
        const com::ComPtr<IOptions> loaded = newOptions();
        ASSERT_TRUE(loaded->LoadOptions(kOptionsKey, QString()));
        EXPECT_EQ(loaded->GetColumnValue(QStringLiteral("ownermapping")), c.text);
        EXPECT_EQ(loaded->GetColumnBoolValue(QStringLiteral("mappingchanged")), com::WordFalse);
    }
}

// The setter compares the text that is put with the text already held, not the pairs they stand
// for, and stores the mapping in its written form.
TEST_F(GroupsTest, MappingChangedFollowsTheText)
{
    struct Case
    {
        const char *name;
        QString before;
        QString put;
        QString after;
        bool changed;
    };
    const QString pair = QStringLiteral(R"("dbo,Sales")");
    // In the second case the blanks around the pair vanish on storing, so the mapping ends as it
    // began, yet the flag is raised because the text put was different.
    const Case cases[] = {
        {"the same text", pair, pair, pair, false},
        {"the same pairs written otherwise", pair, QStringLiteral(R"( "dbo,Sales" )"), pair, true},
        {"an unquoted pair reads as two entries", QString(), QStringLiteral("dbo,Sales"), QStringLiteral("dbo,Sales"), true},
        {"letter case counts", pair, QStringLiteral(R"("DBO,Sales")"), QStringLiteral(R"("DBO,Sales")"), true},
        {"empty into empty", QString(), QString(), QString(), false},
        {"empty into a mapping", pair, QString(), QString(), true},
    };
    const com::ComPtr<IOptions> options = newOptions();
    const auto owners = options->OwnerOptions();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        owners->SetOwnerMapping(c.before);
        // Putting the starting text may itself raise the flag, as the cases share one object; it
        // is cleared so that only the next put decides the result.
        owners->SetMappingChanged(com::WordFalse);
        owners->SetOwnerMapping(c.put);
        EXPECT_EQ(owners->OwnerMapping(), c.after);
        EXPECT_EQ(owners->MappingChanged(), c.changed ? com::WordTrue : com::WordFalse);
    }

    // A copy carries the source's flag; LoadDefaults clears both.
    const com::ComPtr<IOptions> source = newOptions();
    source->OwnerOptions()->SetOwnerMapping(pair);
    source->OwnerOptions()->SetMappingChanged(com::WordFalse);
    // The target's mapping is empty before the copy, so the copy does change its text. Were the
    // flag derived from that change and not taken from the source, it would end up raised.
    owners->SetOwnerMapping(QString());
    ASSERT_TRUE(owners->CopyOptions(source->OwnerOptions().get()));
    EXPECT_EQ(owners->OwnerMapping(), pair);
    EXPECT_EQ(owners->MappingChanged(), com::WordFalse);
    owners->SetMappingChanged(com::WordTrue);
    ASSERT_TRUE(owners->LoadDefaults());
    EXPECT_EQ(owners->OwnerMapping(), QString());
    EXPECT_EQ(owners->MappingChanged(), com::WordFalse);
}

// A copy of the object filters holds the source's schemas, not them added
// to its own.
TEST_F(GroupsTest, ObjectFiltersCopyReplacesTheSchemaSelection)
{
    const com::ComPtr<IOptions> target = newOptions();
    const com::ComPtr<IOptions> source = newOptions();
    // Names that the source lacks, so that a schema left over from the target would show in the
    // comparison.
    fill(target->ObjectFilters()->SchemaSelectionList().get(), {{"old1", 0}, {"old2", -1}});
    // Selected is written both as -1 and as 1 here, and the copy has to keep each number as it is.
    const Schemas sourceSchemas{{"dbo", -1}, {"Sales", 0}, {"hr", 1}};
    fill(source->ObjectFilters()->SchemaSelectionList().get(), sourceSchemas);
    source->ObjectFilters()->SetCompareQueues(com::WordFalse);

    ASSERT_TRUE(target->CopyOptions(source.get()));
    EXPECT_EQ(schemasOf(target->ObjectFilters()->SchemaSelectionList().get()), sourceSchemas);
    EXPECT_EQ(target->GetColumnBoolValue(QStringLiteral("comparequeues")), com::WordFalse);
    // Copying a second time must not double the entries, which by now are the same on both sides.
    ASSERT_TRUE(target->CopyOptions(source.get()));
    EXPECT_EQ(schemasOf(target->ObjectFilters()->SchemaSelectionList().get()), sourceSchemas);

    // From itself: nothing is lost.
    ASSERT_TRUE(target->ObjectFilters()->CopyOptions(target->ObjectFilters().get()));
    EXPECT_EQ(schemasOf(target->ObjectFilters()->SchemaSelectionList().get()), sourceSchemas);
}

TEST_F(GroupsTest, SchemaSelectionsInTheRegistry)
{
    const QString selectionKey = kOptionsKey + QStringLiteral("\\SchemaSelectionList");
    const com::ComPtr<IOptions> options = newOptions();
    const auto filters = options->ObjectFilters();
    const auto list = filters->SchemaSelectionList();

    {
        const auto reg = openKey(selectionKey);
        reg->writeInteger(QStringLiteral("DBO"), 1);
        reg->writeInteger(QStringLiteral("Sales"), 0);
        reg->writeString(QStringLiteral("broken"), QStringLiteral("1"));
        reg->writeInteger(QStringLiteral("hr"), 5);
    }
    // Followed through the load: dbo and Dbo both match DBO with 1 and turn from 0 to -1, sales
    // matches Sales with 0 and turns from -1 to 0, broken is a string and is skipped, and hr with
    // 5 is appended as -1.
    fill(list.get(), {{"dbo", 0}, {"sales", -1}, {"Dbo", 0}});
    ASSERT_TRUE(filters->LoadSchemaSelectionListFromReg(kOptionsKey));
    // Names match without regard to case (every match is set); a value
    // without a schema is added with its flag; one that is no number is
    // passed over.
    EXPECT_EQ(schemasOf(list.get()), (Schemas{{"dbo", -1}, {"sales", 0}, {"Dbo", -1}, {"hr", -1}}));

    // Saving writes 0/1 per schema and leaves values of other schemas.
    fill(list.get(), {{"dbo", 0}, {"Ops Team", 3}});
    ASSERT_TRUE(filters->SaveSchemaSelectionListToReg(kOptionsKey));
    {
        const auto reg = openKey(selectionKey);
        EXPECT_EQ(reg->readInteger(QStringLiteral("dbo")), 0);
        EXPECT_EQ(reg->readInteger(QStringLiteral("Ops Team")), 1);
        // The fill above dropped hr from the list, so its value would be gone if the save rebuilt
        // the key instead of writing into it.
        EXPECT_TRUE(reg->valueExists(QStringLiteral("hr")));
    }

    // An empty SchemaList empties the selection whatever the key holds;
    // saving an empty selection removes the key.
    ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
    EXPECT_EQ(list->Count(), 0);
    ASSERT_TRUE(options->SaveOptions(kOptionsKey));
    EXPECT_FALSE(Registry().keyExists(selectionKey));
}

// Filters that were created but not initialised have no schema selection list, and the members
// that need one answer false instead of throwing.
TEST_F(GroupsTest, ObjectFiltersBeforeInitialise)
{
    const com::ComPtr<IObjectFilters> filters = CoObjectFilters::Create();
    EXPECT_EQ(filters->CompareTables(), com::WordFalse);
    EXPECT_FALSE(filters->SchemaSelectionList());
    EXPECT_FALSE(filters->LoadDefaults());
    // LoadDefaults reports failure, yet it has set the flags by then: CompareTables was false
    // above and is true now. A caller cannot take false to mean that nothing changed.
    EXPECT_EQ(filters->CompareTables(), com::WordTrue);
    EXPECT_FALSE(filters->LoadSchemaSelectionListFromReg(kOptionsKey));
    EXPECT_FALSE(filters->CopyOptions(nullptr));
}

} // namespace
