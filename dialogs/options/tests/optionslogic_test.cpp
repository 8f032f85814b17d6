// The options dialog's logic over a real options object: the control
// table's load, OK and Restore Defaults, the OK sequence's folder steps
// and messages, the guarded load steps, and lists holding values that are
// none of their items.

#include "optionslogic.h"
#include "optionstestsupport.h"

#include <QDir>
#include <QFile>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// Drives a TOptionsLogic over the options object that the fixture makes fresh for each test. A
// typical test writes options, loads a logic object, changes controls by name, and then calls Ok
// or RestoreDefaults. It reads the outcome from the options object, from the questions the quiet
// presenter recorded and from the error reports of the recording events object. Load copies
// options into the controls, so options meant to be shown must be set before it. The last tests
// put a forwarding options object with throwing getters in between, to see which steps still run
// after a failure.
class OptionsLogicTest : public OptionsDialogFixture
{
protected:
    // A logic object loaded from `options`.
    std::unique_ptr<TOptionsLogic> loaded(bool Global = true)
    {
        // Setup hands over the options object that Load then reads, so the order matters, and a
        // test has to set its options before calling this helper.
        auto logic = std::make_unique<TOptionsLogic>();
        logic->Setup(options.get(), events->asEvents(), nullptr, Global);
        logic->Load();
        return logic;
    }
    // Compares with zero, so any nonzero value counts as true and the tests do not depend on the
    // number that stands for true.
    bool option(const char *Identifier) { return options->GetColumnBoolValue(QLatin1String(Identifier)) != 0; }
};

// Every check box: flipping it alone and pressing OK flips its option and
// no other; the inverted box shows the opposite of its option.
TEST_F(OptionsLogicTest, EachCheckBoxWritesItsOwnOption)
{
    // Walks the dialog's own control table, so a check box added there is covered without a change
    // here.
    for (const OptionControlRow &row : optionControlRows()) {
        if (row.Kind != OptionControlKind::Check)
            continue;
        SCOPED_TRACE(row.Control);
        // The previous pass left its option flipped, and every pass has to start from the same
        // defaults.
        ASSERT_TRUE(options->LoadDefaults());
        // Set again after the defaults are loaded: with an existing folder OK leaves the temp
        // location alone, and no second option changes.
        options->GeneralOptions()->SetTempLocation(dir.path() + QStringLiteral("/"));
        // Taken after the set-up above and before OK, so the comparison below sees only what the
        // dialog wrote.
        const QStringList before = snapshotOptions(options.get());
        auto logic = loaded();
        const bool shown = logic->Checked(QLatin1String(row.Control));
        // For an inverted row an option that is true gives a cleared box, and one that is false a
        // ticked box.
        EXPECT_EQ(shown, row.Inverted ? !option(row.Identifier) : option(row.Identifier));
        logic->SetChecked(QLatin1String(row.Control), !shown);
        ASSERT_TRUE(logic->Ok());
        // `shown` is the state before the flip. An inverted box over a true option shows false, is
        // set to true, and must store false, which equals `shown`; a plain box must store the
        // flipped state.
        EXPECT_EQ(option(row.Identifier), row.Inverted ? shown : !shown);
        // Exactly one option changed.
        const QStringList after = snapshotOptions(options.get());
        // Both snapshots list the options in the same order, so equal indexes mean the same
        // option. A count of 0 means nothing was written, and 2 or more that the box touched a
        // neighbour.
        int changed = 0;
        for (int i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        EXPECT_EQ(changed, 1) << after.join(u' ').toStdString();
    }
}

// One option feeds two places: the inverted check box and the comparison rule of the owner editor.
// With ignoring on, the box is cleared and the editor is not case sensitive; both turn round
// together.
TEST_F(OptionsLogicTest, TheCaseBoxShowsTheOppositeOfIgnoringNameCase)
{
    for (const bool ignore : {true, false}) {
        options->GeneralOptions()->SetIgnoreObjectNameCase(ignore ? com::WordTrue : com::WordFalse);
        auto logic = loaded();
        EXPECT_EQ(logic->Checked(QStringLiteral("cbIgnoreObjectNameCase")), !ignore);
        EXPECT_EQ(logic->Owners().CaseSensitive(), !ignore);
    }
}

// Texts, numbers and lists by identifier, typed group or as shown.
TEST_F(OptionsLogicTest, EditsAndListsRoundTrip)
{
    // This pointer is read again after OK, so it has to be the group the options object itself
    // works with and not a copy.
    auto general = options->GeneralOptions();
    general->SetConnectionTimeout(45);
    general->SetHTTPProxy(QStringLiteral("proxy:8080"));
    options->TableCompareOptions()->SetSortColsBy(1);
    general->SetRowDeliminiter(3);
    options->DefinitionCompareOptions()->SetScriptHeader(QStringLiteral("-- structure"));
    options->DataCompareOptions()->SetDataScriptHeader(QStringLiteral("-- data"));
    // Loading must give the same texts in both modes; global mode only hides the memos, so
    // eScriptHeader still has its text there.
    for (const bool global : {true, false}) {
        auto logic = loaded(global);
        EXPECT_EQ(logic->Text(QStringLiteral("eConnectionTimeout")), "45");
        EXPECT_EQ(logic->Text(QStringLiteral("eHTTPProxy")), "proxy:8080");
        EXPECT_EQ(logic->Text(QStringLiteral("eScriptHeader")), "-- structure");
        EXPECT_EQ(logic->ListIndex(QStringLiteral("cbSortColsBy")), 1);
        EXPECT_EQ(logic->ListIndex(QStringLiteral("cbRowDeliminiter")), 3);
        // Global mode hides the memos: what was loaded goes back.
        ASSERT_TRUE(logic->Ok());
        EXPECT_EQ(options->DefinitionCompareOptions()->ScriptHeader(), "-- structure");
        EXPECT_EQ(options->DataCompareOptions()->DataScriptHeader(), "-- data");
    }
    // Loaded with Global false, the mode in which the memos can be edited, so that the new headers
    // count as user input.
    auto logic = loaded(false);
    logic->SetText(QStringLiteral("eScriptHeader"), QStringLiteral("-- new structure"));
    logic->SetText(QStringLiteral("eDataScriptHeader"), QStringLiteral("-- new data"));
    // Number edits are parsed, not stored as text: the blank and the leading zero go, 120 is
    // stored, and the edit itself is rewritten as 120 after OK.
    logic->SetText(QStringLiteral("eCommandTimeout"), QStringLiteral(" 0120"));
    // A plain text edit keeps its outer blanks, unlike the number edit above.
    logic->SetText(QStringLiteral("eHTTPProxy"), QStringLiteral(" host "));
    logic->ChooseListItem(QStringLiteral("cbSaveFormat"), 0);
    ASSERT_TRUE(logic->Ok());
    EXPECT_EQ(options->DefinitionCompareOptions()->ScriptHeader(), "-- new structure");
    EXPECT_EQ(options->DataCompareOptions()->DataScriptHeader(), "-- new data");
    EXPECT_EQ(general->CommandTimeout(), 120);
    EXPECT_EQ(logic->Text(QStringLiteral("eCommandTimeout")), "120");
    EXPECT_EQ(general->HTTPProxy(), " host ");
    EXPECT_EQ(general->SaveFormat(), 0);
}

// OK on an untouched dialog leaves every option as it was, lists holding
// values that are none of their items included.
TEST_F(OptionsLogicTest, AnUntouchedOkChangesNothing)
{
    auto general = options->GeneralOptions();
    // These list values lie past the end of their lists, so no item can stand for them and only
    // the stored number can carry them through OK.
    options->TableCompareOptions()->SetSortColsBy(4);
    general->SetRowDeliminiter(9);
    general->SetColumnDeliminiter(7);
    general->SetTextQualifier(2);
    general->SetSaveFormat(5);
    general->SetConnectionTimeout(17);
    general->SetIgnoreObjectNameCase(com::WordFalse);
    options->ObjectFilters()->SetCompareQueues(com::WordFalse);
    // Two levels of quoting: the text holds the entries dbo,sales and a b,"c", each of them comma
    // text again. The snapshots compare this string character by character, so an OK that merely
    // wrote it back in another quoting would fail the test.
    options->OwnerOptions()->SetOwnerMapping(QStringLiteral("\"dbo,sales\",\"a b,\"\"c\"\"\""));
    // Cleared after the mapping is written, so the test starts from an unchanged mapping whatever
    // the setter does to the flag.
    options->OwnerOptions()->SetMappingChanged(com::WordFalse);
    const QStringList before = snapshotOptions(options.get());
    auto logic = loaded();
    // A value without an item is shown as item 0. The shown index alone therefore cannot tell a
    // stored 0 from a stored 4, and writing it back blindly would lose the 4.
    EXPECT_EQ(logic->ListIndex(QStringLiteral("cbSortColsBy")), 0);
    EXPECT_EQ(logic->ListIndex(QStringLiteral("cbTextQualifier")), 0);
    ASSERT_TRUE(logic->Ok());
    EXPECT_EQ(optionLines(snapshotOptions(options.get())), optionLines(before));
    // With no folder and no colour mode changed, OK has nothing to ask or announce.
    EXPECT_TRUE(quiet().records().isEmpty());
}

// Each list: a stored value past its end survives an untouched OK; an
// item the user picks is stored as its index, item 0 included.
TEST_F(OptionsLogicTest, ListsKeepValuesOutsideTheirItemsUntilAnItemIsPicked)
{
    struct Case
    {
        const char *Control;
        int Outside;
        int Picked;
    };
    // Three of the picks are item 0, which the list already shows for an outside value, so picking
    // it must count as a choice although the index does not move. The other two picks lie just
    // below the outside value.
    const Case cases[] = {{"cbSortColsBy", 4, 0},       {"cbRowDeliminiter", 7, 6}, {"cbColumnDeliminiter", 4, 0},
                          {"cbTextQualifier", 2, 1},    {"cbSaveFormat", 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Control);
        const OptionControlRow *row = findOptionControl(QLatin1String(c.Control));
        ASSERT_TRUE(row);
        // Follows the table's own route to the value: some rows go through a typed group getter,
        // the others are looked up by identifier.
        auto read = [&] {
            return row->ReadByGroup ? row->ReadInt(options.get())
                                    : options->GetColumnIntValue(QLatin1String(row->Identifier));
        };
        // Writes straight to the options object, since the dialog itself could never pick a value
        // outside the list.
        row->WriteInt(options.get(), c.Outside);
        auto logic = loaded();
        EXPECT_EQ(logic->ListIndex(QLatin1String(c.Control)), 0);
        ASSERT_TRUE(logic->Ok());
        EXPECT_EQ(read(), c.Outside);
        // A fresh logic object, so the pick is judged against the outside value that the first OK
        // has just kept.
        logic = loaded();
        // For cbSortColsBy the stored 4 shows as item 0; choosing item 0 here must turn the 4 into
        // 0.
        logic->ChooseListItem(QLatin1String(c.Control), c.Picked);
        ASSERT_TRUE(logic->Ok());
        EXPECT_EQ(read(), c.Picked);
    }
}

// Restore Defaults resets the page's group in the object at once and shows
// the defaults; other groups and the controls of other pages stay.
TEST_F(OptionsLogicTest, RestoreDefaultsResetsThePageGroupAtOnce)
{
    struct Case
    {
        OptionPage Page;
        const char *Control; // a box of the page, shown True once reset
        const char *Identifier;
    };
    // One box for each page whose controls come from the table. The owners page keeps its state in
    // an editor and has its own test below.
    const Case cases[] = {
        {OptionPage::Objects, "cbCompareViews", "CompareViews"},
        {OptionPage::Tables, "cbIgnoreFileGroups", "IgnoreFileGroups"},
        {OptionPage::Structure, "cbIgnoreTabs", "IgnoreTabs"},
        {OptionPage::Data, "cbDisableTriggers", "DisableTriggers"},
        {OptionPage::General, "cbAutoUpdateCheck", "AutoUpdateCheck"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Control);
        const OptionControlRow *row = findOptionControl(QLatin1String(c.Control));
        ASSERT_TRUE(row);
        // Moves the option away from its default of true, as otherwise a reset that did nothing
        // would pass.
        row->WriteInt(options.get(), 0);
        // A box of another page, changed too: it keeps its value.
        options->ObjectFilters()->SetCompareTables(com::WordFalse);
        auto logic = loaded();
        EXPECT_FALSE(logic->Checked(QLatin1String(c.Control)));
        logic->RestoreDefaults(int(c.Page));
        // Ok has not been called, so the true value can only come from RestoreDefaults writing to
        // the options object directly.
        EXPECT_TRUE(option(c.Identifier));
        EXPECT_TRUE(logic->Checked(QLatin1String(c.Control)));
        // CompareTables was set to false above and belongs to the group of the Objects page. Only
        // the pass for that page may bring it back to true; in the other four it must stay false.
        EXPECT_EQ(option("CompareTables"), c.Page == OptionPage::Objects);
        // Cancel now: the object keeps the reset values.
        logic.reset();
        EXPECT_TRUE(option(c.Identifier));
        options->ObjectFilters()->SetCompareTables(com::WordTrue);
    }
    EXPECT_TRUE(errorReports().isEmpty());
}

// Resetting the general group spares the project location, while the flags that silence messages
// go back to false. Both are checked in the options object, without an OK.
TEST_F(OptionsLogicTest, RestoringGeneralKeepsTheProjectLocationAndResetsHiddenFlags)
{
    auto general = options->GeneralOptions();
    general->SetProjectListLocation(QStringLiteral("/srv/projects/"));
    general->SetHideDataWarning(com::WordTrue);
    general->SetHideStructureCompleted(com::WordTrue);
    general->SetCommandTimeout(5);
    // With ignoring off, the inverted case box loads ticked, which makes the reset visible further
    // down.
    general->SetIgnoreObjectNameCase(com::WordFalse);
    general->SetTextQualifier(2);
    auto logic = loaded();
    // Typed but not yet stored, to see whether restoring throws away a pending folder edit.
    logic->SetText(QStringLiteral("eTempData"), QStringLiteral("/typed/"));
    logic->RestoreDefaults(int(OptionPage::General));
    EXPECT_EQ(general->ProjectListLocation(), "/srv/projects/");
    EXPECT_FALSE(general->HideDataWarning());
    EXPECT_FALSE(general->HideStructureCompleted());
    // The 5 set above is replaced by the default of 600, and the edit shows it at once.
    EXPECT_EQ(logic->Text(QStringLiteral("eCommandTimeout")), "600");
    // This option lives in the general group although its box sits on the structure page, so
    // restoring General has to refresh that box too: ignoring is back on, the box is cleared.
    EXPECT_FALSE(logic->Checked(QStringLiteral("cbIgnoreObjectNameCase")));
    // The folder edits are not reloaded.
    EXPECT_EQ(logic->Text(QStringLiteral("eProjectLoc")), "/srv/projects/");
    EXPECT_EQ(logic->Text(QStringLiteral("eTempData")), "/typed/");
}

TEST_F(OptionsLogicTest, RestoringOwnersStartsAFreshEdit)
{
    auto owners = options->OwnerOptions();
    owners->SetCompareOwners(com::WordFalse);
    // JoinEntry turns a pair into one comma text, and ListToCommaText packs the list of such
    // entries into a second one; the option holds both layers.
    owners->SetOwnerMapping(ListToCommaText({OwnerMappingEditor::JoinEntry(QStringLiteral("dev"), QStringLiteral("dbo"))}));
    auto logic = loaded();
    // Leaves an unsaved row and a half-typed name behind, both of which the restore has to
    // discard.
    logic->Owners().New();
    logic->Owners().SetEditA(QStringLiteral("x"));
    logic->RestoreDefaults(int(OptionPage::Owners));
    EXPECT_TRUE(owners->CompareOwners());
    EXPECT_EQ(owners->OwnerMapping(), "");
    EXPECT_TRUE(logic->Owners().CompareOwners());
    // An empty mapping still shows one row, a blank one. The ID of -1 says that it is no stored
    // pair.
    EXPECT_EQ(logic->Owners().Rows().size(), 1);
    EXPECT_EQ(logic->Owners().ID(), -1);
    EXPECT_EQ(logic->Owners().EditA(), "");
}

// ---- OK: the folders ---------------------------------------------------------

TEST_F(OptionsLogicTest, AProjectLocationIsStoredWithATrailingSeparator)
{
    auto logic = loaded();
    // The path has no trailing separator; OK adds it before storing.
    logic->SetText(QStringLiteral("eProjectLoc"), dir.path());
    ASSERT_TRUE(logic->Ok());
    const QString stored = dir.path() + u'/';
    EXPECT_EQ(options->GeneralOptions()->ProjectListLocation(), stored);
    // The save directory follows the project location when that changes.
    EXPECT_EQ(options->GeneralOptions()->SaveDirectory(), stored);
    // The folder exists, so there is no question about making it, only the notice of the change.
    EXPECT_EQ(askedTitles(), QStringList{QStringLiteral("Project List Location Changed")});
    EXPECT_TRUE(quiet().records().first().Request.Content.contains(QStringLiteral("\r\nNew Location: ") + stored));
}

// The answer decides only whether the folder is made. The typed location is stored in both cases,
// with the notice of the change after the question.
TEST_F(OptionsLogicTest, AMissingProjectFolderIsMadeOrStoredAsTyped)
{
    struct Case
    {
        int Answer;
        bool Made;
    };
    for (const Case c : {Case{IdYes, true}, Case{IdNo, false}}) {
        // Drops the records of the previous pass, so the count of two below holds for each pass.
        quiet().clear();
        // The answer's number is part of the name, so the folder made for Yes cannot be mistaken
        // for the one refused with No. Two levels are missing, which means the parent has to be
        // made as well.
        const QString folder = dir.filePath(QStringLiteral("new %1/projects").arg(c.Answer));
        // The previous pass stored its own folder; the notice is expected to name /old/ again.
        options->GeneralOptions()->SetProjectListLocation(QStringLiteral("/old/"));
        auto logic = loaded();
        logic->SetText(QStringLiteral("eProjectLoc"), folder);
        // Must be queued before Ok, which asks its question and acts on the answer within the
        // call.
        quiet().queueAnswer(c.Answer);
        ASSERT_TRUE(logic->Ok());
        EXPECT_EQ(QDir(folder).exists(), c.Made);
        EXPECT_EQ(options->GeneralOptions()->ProjectListLocation(), folder + u'/');
        ASSERT_EQ(quiet().records().size(), 2);
        EXPECT_EQ(quiet().records()[0].Request.Content,
                  QStringLiteral("Your folder ") + folder + QStringLiteral("/ does not exist. Create it now?"));
        EXPECT_TRUE(quiet().records()[1].Request.Content.contains(QStringLiteral("Original Location: /old/\r\n")));
    }
}

TEST_F(OptionsLogicTest, AProjectFolderThatCannotBeMadeRevertsTheEdit)
{
    // A plain file used as a parent folder: no folder can be made beneath it, whatever rights the
    // test runs with.
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    options->GeneralOptions()->SetProjectListLocation(QStringLiteral("/old/"));
    auto logic = loaded();
    logic->SetText(QStringLiteral("eProjectLoc"), file.fileName() + QStringLiteral("/sub"));
    quiet().queueAnswer(IdYes);
    // The failure does not hold the dialog open. Ok returns true, and the old location goes back
    // into both the option and the edit.
    ASSERT_TRUE(logic->Ok());
    EXPECT_EQ(options->GeneralOptions()->ProjectListLocation(), "/old/");
    EXPECT_EQ(logic->Text(QStringLiteral("eProjectLoc")), "/old/");
    EXPECT_EQ(askedTitles(), (QStringList{QStringLiteral("Confirm"), QStringLiteral("Project List Location Change Error")}));
}

// A blank edit falls back first to the folder named by TEMP, if it exists, and otherwise to the
// system's temp folder. Either way the result gets a trailing separator.
TEST_F(OptionsLogicTest, AnEmptyTempEditTakesTempOrTheSystemFolder)
{
    const QString temp = dir.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    struct Case
    {
        // No value means that the variable is removed for the pass, which differs from naming a
        // missing folder.
        std::optional<QString> Env;
        QString Expected;
    };
    const Case cases[] = {{temp, temp + u'/'},
                          {dir.filePath(QStringLiteral("missing")), QDir::tempPath() + u'/'},
                          {std::nullopt, QDir::tempPath() + u'/'}};
    for (const Case &c : cases) {
        // Lives for one pass; its destructor puts the old value back before the next case sets its
        // own.
        ScopedEnv env("TEMP", c.Env);
        // Neither of the expected results, so a pass cannot succeed on what an earlier one stored.
        options->GeneralOptions()->SetTempLocation(QStringLiteral("/elsewhere/"));
        auto logic = loaded();
        // Two blanks, not an empty string: the edit is trimmed before it counts as empty.
        logic->SetText(QStringLiteral("eTempData"), QStringLiteral("  "));
        // The restart hint reacts to the edit itself, before OK is pressed.
        EXPECT_TRUE(logic->RestartShown());
        ASSERT_TRUE(logic->Ok());
        EXPECT_EQ(options->GeneralOptions()->TempLocation(), c.Expected);
        EXPECT_EQ(logic->Text(QStringLiteral("eTempData")), c.Expected);
    }
}

TEST_F(OptionsLogicTest, ATempFolderThatCannotBeMadeLeavesTheOption)
{
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = options->GeneralOptions()->TempLocation();
    auto logic = loaded();
    // The parent is a plain file, so making the folder must fail. No answer is queued, since a
    // temp folder is made without a question.
    logic->SetText(QStringLiteral("eTempData"), file.fileName() + QStringLiteral("/sub"));
    ASSERT_TRUE(logic->Ok());
    EXPECT_EQ(options->GeneralOptions()->TempLocation(), before);
    EXPECT_EQ(askedTitles(), QStringList{QStringLiteral("Temp Data Location Changed")});
}

TEST_F(OptionsLogicTest, ANewTempFolderIsMadeAndStored)
{
    // Neither a nor a/b exists, so OK has to make both levels.
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    auto logic = loaded();
    logic->SetText(QStringLiteral("eTempData"), folder);
    ASSERT_TRUE(logic->Ok());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(options->GeneralOptions()->TempLocation(), folder + u'/');
}

// ---- OK: numbers and the low colour notice ------------------------------------

TEST_F(OptionsLogicTest, ATimeoutThatIsNoNumberIsMarkedAndNotSaved)
{
    auto logic = loaded();
    const QString edit = QStringLiteral("eConnectionTimeout");
    logic->SetText(edit, QStringLiteral("abc"));
    // The check runs when the edit is left; this call stands in for the focus moving away.
    logic->LeaveNumberEdit(edit);
    EXPECT_TRUE(logic->InError(edit));
    // Digits followed by a letter are no number either: 80x must not be stored as 80.
    logic->SetText(QStringLiteral("eHTTPPort"), QStringLiteral("80x"));
    EXPECT_TRUE(logic->Ok()); // the dialog closes
    // Both options keep the values they had before OK, 60 and 0; the texts are dropped without a
    // message.
    EXPECT_EQ(options->GeneralOptions()->ConnectionTimeout(), 60);
    EXPECT_EQ(options->GeneralOptions()->HTTPPort(), 0);
    EXPECT_TRUE(quiet().records().isEmpty());
    logic->SetText(edit, QStringLiteral("30"));
    // Leaving the edit again repeats the check, and a valid number takes the mark away.
    logic->LeaveNumberEdit(edit);
    EXPECT_FALSE(logic->InError(edit));
}

TEST_F(OptionsLogicTest, ChangingLowColourModeTellsOfTheRestart)
{
    auto logic = loaded();
    logic->SetChecked(QStringLiteral("cbLowColorMode"), true);
    ASSERT_TRUE(logic->Ok());
    EXPECT_EQ(askedTitles(), QStringList{QStringLiteral("Low Color Mode")});
    EXPECT_EQ(quiet().records().first().Request.Content,
              "Changing the low color mode requires SQL Tamzo to be restarted.");
    EXPECT_TRUE(options->GeneralOptions()->LowColorMode());
}

// ---- the guarded load steps ---------------------------------------------------

// An options object whose one group getter raises; everything else is the
// real object's.
class FailingGroupOptions final : public com::ComObject<IOptions>
{
public:
    // Failing selects the getter that throws: "bool", "table" or "owner". Calls that do not throw
    // go to Real, so what the dialog writes through this object lands where the tests read it.
    FailingGroupOptions(com::ComPtr<IOptions> Real, QString Failing) : m_real(std::move(Real)), m_failing(Failing) {}
    QString GetColumnValue(const QString &ID) override { return m_real->GetColumnValue(ID); }
    int GetColumnIntValue(const QString &ID) override { return m_real->GetColumnIntValue(ID); }
    com::WordBool GetColumnBoolValue(const QString &ID) override
    {
        // The text starts with a blank and no colon, unlike the two group errors, because it is
        // joined straight onto the step's own text: "part 1" becomes "part 1 lookup broke".
        if (m_failing == "bool")
            throw com::ComError(com::E_Fail, QStringLiteral(" lookup broke"));
        return m_real->GetColumnBoolValue(ID);
    }
    QVariant GetColumnVariantValue(const QString &ID) override { return m_real->GetColumnVariantValue(ID); }
    bool LoadOptions(const QString &D, const QString &S) override { return m_real->LoadOptions(D, S); }
    bool SaveOptions(const QString &D) override { return m_real->SaveOptions(D); }
    com::ComPtr<IObjectFilters> ObjectFilters() override { return m_real->ObjectFilters(); }
    com::ComPtr<IViewFilters> ViewFilters() override { return m_real->ViewFilters(); }
    com::ComPtr<ITableCompareOptions> TableCompareOptions() override
    {
        if (m_failing == "table")
            throw com::ComError(com::E_Fail, QStringLiteral(": table group broke"));
        return m_real->TableCompareOptions();
    }
    com::ComPtr<IDefinitionCompareOptions> DefinitionCompareOptions() override
    {
        return m_real->DefinitionCompareOptions();
    }
    com::ComPtr<IDataCompareOptions> DataCompareOptions() override { return m_real->DataCompareOptions(); }
    com::ComPtr<IOwnerOptions> OwnerOptions() override
    {
        if (m_failing == "owner")
            throw com::ComError(com::E_Fail, QStringLiteral(": owner group broke"));
        return m_real->OwnerOptions();
    }
    com::ComPtr<IGeneralOptions> GeneralOptions() override { return m_real->GeneralOptions(); }
    com::ComPtr<IReportFilters> ReportFilters() override { return m_real->ReportFilters(); }
    bool LoadDefaults() override { return m_real->LoadDefaults(); }
    QString GetMyDocumentsFolder() override { return m_real->GetMyDocumentsFolder(); }
    bool GetDelimChar(QString &D, QString &F) override { return m_real->GetDelimChar(D, F); }
    bool ResetDelimChar(const QString &F) override { return m_real->ResetDelimChar(F); }
    bool CopyOptions(IOptions *O) override { return m_real->CopyOptions(O); }
    QString GetSnapDocLocation() override { return m_real->GetSnapDocLocation(); }
    bool Initialise(IEvents *E) override { return m_real->Initialise(E); }
    com::WordBool ComparingUDTs() override { return m_real->ComparingUDTs(); }
    void SetComparingUDTs(com::WordBool V) override { m_real->SetComparingUDTs(V); }

private:
    // Holds its own reference, so the real object lives at least as long as this wrapper.
    com::ComPtr<IOptions> m_real;
    QString m_failing;
};

TEST_F(OptionsLogicTest, AFailingLoadStepIsReportedAndTheOthersStillRun)
{
    struct Case
    {
        const char *Failing;
        QStringList Reports;
    };
    // Each failing step gives its own report and the next one starts afresh. A broken group getter
    // stops one step; the broken lookup by identifier stops the four steps that use it, while
    // parts 4 and 5 report nothing.
    const Case cases[] = {
        {"table", {"Options cannot be set - part 2: table group broke|-200"}},
        {"owner", {"Options cannot be set - part 4: owner group broke|-200"}},
        {"bool",
         {"Options cannot be set - part 1 lookup broke|-200", "Options cannot be set - part 2 lookup broke|-200",
          "Options cannot be set - part 3 lookup broke|-200", "Options cannot be set - part 6 lookup broke|-200"}},
    };
    // Neither value is the default, so finding them in the logic object proves that the step
    // loading them ran.
    options->GeneralOptions()->SetCommandTimeout(33);
    options->OwnerOptions()->SetCompareOwners(com::WordFalse);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Failing);
        events->clearLog();
        // Declared before `logic` and so destroyed after it, which keeps the raw pointer given to
        // Setup valid throughout.
        auto failing = com::makeObject<FailingGroupOptions>(options, QString::fromLatin1(c.Failing));
        TOptionsLogic logic;
        logic.Setup(failing.get(), events->asEvents(), nullptr, true);
        logic.Load();
        EXPECT_EQ(errorReports(), c.Reports);
        // The later steps ran all the same.
        if (c.Reports.size() == 1) {
            EXPECT_EQ(logic.Text(QStringLiteral("eCommandTimeout")), "33");
        }
        // Made a QString so that the texts are compared and not the pointers. The stored value is
        // false, so true here means that the owner step failed and the editor kept its starting
        // value.
        EXPECT_EQ(logic.Owners().CompareOwners(), c.Failing == QString("owner"));
    }
}

TEST_F(OptionsLogicTest, AFailingOkIsReportedAndKeepsTheDialogOpen)
{
    auto failing = com::makeObject<FailingGroupOptions>(options, QStringLiteral("owner"));
    TOptionsLogic logic;
    logic.Setup(failing.get(), events->asEvents(), nullptr, true);
    logic.Load();
    // Load has already reported the owner failure once; clearing the log leaves only the report of
    // OK.
    events->clearLog();
    // OK writes this box before it reaches the owners, and nothing is rolled back when they fail.
    logic.SetChecked(QStringLiteral("cbCompareViews"), false);
    EXPECT_FALSE(logic.Ok());
    // The second colon comes from the exception's text, which is appended as it is. The code is 0
    // here, where the load steps report -200.
    EXPECT_EQ(errorReports(), QStringList{"Error in Options ok Click: : owner group broke|0"});
    // What was written before the failure stays written.
    EXPECT_FALSE(options->ObjectFilters()->CompareViews());
}

} // namespace
