/*
 * Moves option values between an options object and an in-memory copy of the dialog's controls,
 * driven by one table with a row per control. Load walks the table in numbered steps and fills the
 * value, text and list maps; the setters change those maps as the user edits; Ok writes them back
 * through each row's typed writer and then handles the two folders. RestoreDefaults resets one
 * group in the options object and reloads the rows of that group. Setup has to come first, because
 * every transfer needs the options object it stores. Helpers raise exceptions, and the three
 * public operations catch and report them.
 */
#include "optionslogic.h"

#include "dialogservice.h"
#include "displaydialog.h"
#include "eventhelpers.h"
#include "ioptions.h"

#include "com/errors.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>

namespace tamzo {

namespace {

// A group of the options object; raises when the object has none.
template <class G>
G *requireOptionGroup(const com::ComPtr<G> &Group)
{
    // A missing group becomes an exception here, so the row writers can chain straight into a
    // setter. Load, Ok and RestoreDefaults each catch it and pass the message to
    // StoreErrorDetails.
    if (!Group)
        throw com::ComError(com::E_Fail, QStringLiteral("The option group is missing"));
    return Group.get();
}

// Any nonzero value becomes WordTrue, so check box rows hand the setters just two values. The
// general row macro passes its int unchanged because lists and numbers need the actual value.
com::WordBool optionWordBool(int Value)
{
    return Value ? com::WordTrue : com::WordFalse;
}

IOptions *requireOptionsObject(const com::ComPtr<IOptions> &Options)
{
    // Called at the start of each transfer, so a run without Setup, or with a null object, ends in
    // a reported error instead of a null dereference.
    if (!Options)
        throw com::ComError(com::E_Fail, QStringLiteral("No options object"));
    return Options.get();
}

} // namespace

// A row: control, identifier, page, group, kind, inverted, items, load
// step; the writer goes through the typed group Getter's property Prop.
#define TAMZO_OPT_ROW(Ctl, Ident, Page, Grp, Kind, Inv, Items, Step, Getter, Prop)                  \
    OptionControlRow{#Ctl,                                                                         \
                     Ident,                                                                        \
                     OptionPage::Page,                                                             \
                     OptionGroup::Grp,                                                             \
                     OptionControlKind::Kind,                                                      \
                     Inv,                                                                          \
                     Items,                                                                        \
                     Step,                                                                         \
                     false,                                                                        \
                     [](IOptions *o, int v) { requireOptionGroup(o->Getter())->Set##Prop(v); },          \
                     nullptr,                                                                      \
                     nullptr}
// A check box row: never inverted, no items, and its value goes through optionWordBool. A box that
// shows the opposite of its option has to be written out in full, as cbIgnoreObjectNameCase is.
#define TAMZO_OPT_CHECK(Ctl, Ident, Page, Grp, Step, Getter, Prop)                                  \
    OptionControlRow{#Ctl,                                                                         \
                     Ident,                                                                        \
                     OptionPage::Page,                                                             \
                     OptionGroup::Grp,                                                             \
                     OptionControlKind::Check,                                                     \
                     false,                                                                        \
                     0,                                                                            \
                     Step,                                                                         \
                     false,                                                                        \
                     [](IOptions *o, int v) { requireOptionGroup(o->Getter())->Set##Prop(optionWordBool(v)); }, \
                     nullptr,                                                                      \
                     nullptr}
// A row that holds text: WriteInt is null and WriteText is set, the reverse of the other two
// macros. WriteRow must therefore choose the writer by kind before calling it.
#define TAMZO_OPT_TEXT(Ctl, Ident, Page, Grp, Kind, Step, Getter, Prop)                             \
    OptionControlRow{#Ctl,                                                                         \
                     Ident,                                                                        \
                     OptionPage::Page,                                                             \
                     OptionGroup::Grp,                                                             \
                     OptionControlKind::Kind,                                                      \
                     false,                                                                        \
                     0,                                                                            \
                     Step,                                                                         \
                     false,                                                                        \
                     nullptr,                                                                      \
                     [](IOptions *o, const QString &v) { requireOptionGroup(o->Getter())->Set##Prop(v); }, \
                     nullptr}
// One name serves three uses here: CompareTables gives the control cbCompareTables, the identifier
// "CompareTables" for reading and the setter SetCompareTables for writing.
#define TAMZO_OBJ(Prop) TAMZO_OPT_CHECK(cb##Prop, #Prop, Objects, ObjectFilters, 1, ObjectFilters, Prop)
#define TAMZO_TBL(Prop) TAMZO_OPT_CHECK(cb##Prop, #Prop, Tables, TableCompare, 2, TableCompareOptions, Prop)
// The control is named separately because it can differ from the property: cbUseSchema reads and
// writes AddUseInSchema.
#define TAMZO_DEF(Ctl, Prop)                                                                       \
    TAMZO_OPT_CHECK(Ctl, #Prop, Structure, DefinitionCompare, 3, DefinitionCompareOptions, Prop)
// Control, identifier and property are all given, since all three can differ: cbUseData reads
// "AddUseInData" and writes through SetAddUseinData.
#define TAMZO_DAT(Ctl, Ident, Prop) TAMZO_OPT_CHECK(Ctl, Ident, Data, DataCompare, 3, DataCompareOptions, Prop)
#define TAMZO_GEN(Prop) TAMZO_OPT_CHECK(cb##Prop, #Prop, General, General, 6, GeneralOptions, Prop)
// Items is the number of entries in the list, and LoadRow accepts only indexes below it: with 7
// items, 0 to 6 are valid.
#define TAMZO_GEN_LIST(Prop, Items) TAMZO_OPT_ROW(cb##Prop, #Prop, General, General, List, false, Items, 6, GeneralOptions, Prop)

namespace {

// Page, group and load step are independent. cbLoadSystemDatabasesAndObjects sits on the Objects
// page and loads in step 1, but belongs to the General group, so it is restored with the General
// page's defaults and not with those of its own page. The same holds for cbIgnoreObjectNameCase on
// the Structure page. Rows load and save in table order within each pass, and a row whose step is
// not in Load's list would never be filled by Load.
const auto kOptionControlRows = std::to_array<OptionControlRow>({
    // Objects to compare.
    TAMZO_OBJ(CompareTables),
    TAMZO_OBJ(CompareViews),
    TAMZO_OBJ(CompareProcedures),
    TAMZO_OBJ(CompareTriggers),
    TAMZO_OBJ(CompareFunctions),
    TAMZO_OBJ(CompareDefaults),
    TAMZO_OBJ(CompareRules),
    TAMZO_OBJ(CompareUDTs),
    TAMZO_OBJ(CompareUsers),
    TAMZO_OBJ(CompareRoles),
    TAMZO_OBJ(CompareCatalogs),
    TAMZO_OBJ(CompareDiagrams),
    TAMZO_OBJ(ComparePermissions),
    TAMZO_OBJ(CompareProperties),
    TAMZO_OBJ(CompareSynonyms),
    TAMZO_OBJ(CompareAssemblies),
    TAMZO_OBJ(CompareXMLSchemaCollections),
    TAMZO_OBJ(CompareMessageTypes),
    TAMZO_OBJ(CompareContracts),
    TAMZO_OBJ(CompareQueues),
    TAMZO_OBJ(CompareServices),
    TAMZO_OBJ(CompareRoutes),
    TAMZO_OBJ(CompareRemoteServiceBindings),
    TAMZO_OBJ(CompareSchemas),
    TAMZO_OBJ(ComparePartitionFunctions),
    TAMZO_OBJ(ComparePartitionSchemes),
    TAMZO_OBJ(CompareCertificates),
    TAMZO_OBJ(CompareAsymmetricKeys),
    TAMZO_OBJ(CompareSymmetricKeys),
    TAMZO_OBJ(CompareEventNotifications),
    TAMZO_OBJ(CompareStoplists),
    TAMZO_OBJ(ComparePlanGuides),
    TAMZO_OBJ(CompareBrokerPriorities),
    TAMZO_OPT_CHECK(cbLoadSystemDatabasesAndObjects, "LoadSystemDatabasesAndObjects", Objects, General, 1,
                    GeneralOptions, LoadSystemDatabasesAndObjects),
    // Table options.
    TAMZO_TBL(PreserveColOrder),
    TAMZO_TBL(IgnoreDefaults),
    TAMZO_TBL(IgnoreDefaultNames),
    TAMZO_TBL(IgnoreBindings),
    TAMZO_TBL(IgnoreIndexesAndConstraints),
    TAMZO_TBL(IgnoreStatistics),
    TAMZO_TBL(IgnoreCheckConstraints),
    TAMZO_TBL(IgnoreForeignKeys),
    TAMZO_TBL(IgnoreFillFactors),
    TAMZO_TBL(IgnoreIndexAndConstraintNames),
    TAMZO_TBL(IgnoreWithNoCheck),
    TAMZO_TBL(IgnoreCollationOrder),
    TAMZO_TBL(IgnoreFileGroups),
    TAMZO_TBL(IgnoreFullTextIndexes),
    TAMZO_TBL(IgnoreIdentitySettings),
    TAMZO_TBL(IgnoreDataCompression),
    TAMZO_TBL(IgnoreChangeTracking),
    TAMZO_TBL(IgnoreLockEscalation),
    TAMZO_TBL(IgnoreReplicationSettings),
    TAMZO_TBL(IncludeWithValues),
    OptionControlRow{"cbSortColsBy", "SortColsBy", OptionPage::Tables, OptionGroup::TableCompare,
                     OptionControlKind::List, false, 2, 2, true,
                     [](IOptions *o, int v) { requireOptionGroup(o->TableCompareOptions())->SetSortColsBy(v); }, nullptr,
                     [](IOptions *o) { return requireOptionGroup(o->TableCompareOptions())->SortColsBy(); }},
    // Structure options.
    TAMZO_DEF(cbIgnoreComments, IgnoreComments),
    TAMZO_DEF(cbIgnoreCRLF, IgnoreCRLF),
    TAMZO_DEF(cbIgnoreTabs, IgnoreTabs),
    TAMZO_DEF(cbIgnoreSpaces, IgnoreSpaces),
    TAMZO_DEF(cbIgnoreCase, IgnoreCase),
    TAMZO_DEF(cbIgnoreSETStatements, IgnoreSETStatements),
    TAMZO_DEF(cbDropAndRecreateObjects, DropAndRecreateObjects),
    OptionControlRow{"cbIgnoreObjectNameCase", "IgnoreObjectNameCase", OptionPage::Structure, OptionGroup::General,
                     OptionControlKind::Check, true, 0, 3, false,
                     [](IOptions *o, int v) { requireOptionGroup(o->GeneralOptions())->SetIgnoreObjectNameCase(optionWordBool(v)); },
                     nullptr, nullptr},
    TAMZO_OPT_TEXT(eScriptHeader, "ScriptHeader", Structure, DefinitionCompare, Memo, 3, DefinitionCompareOptions,
                   ScriptHeader),
    TAMZO_DEF(cbUseSchema, AddUseInSchema),
    TAMZO_DEF(cbDropTables, DropAndRecreateTables),
    TAMZO_DEF(cbAutoFixIncorrectNames, AutoFixIncorrectNames),
    // Data options.
    TAMZO_DAT(cbIgnoreDataCase, "IgnoreDataCase", IgnoreDataCase),
    TAMZO_DAT(cbIgnoreTimestamps, "IgnoreTimestamps", IgnoreTimestamps),
    TAMZO_DAT(cbIgnoreBlobs, "IgnoreBlobs", IgnoreBlobs),
    TAMZO_DAT(cbIgnoreGUIDs, "IgnoreGUIDs", IgnoreGUIDs),
    TAMZO_DAT(cbMatchNullToEmptyStrings, "MatchNullToEmptyString", MatchNullToEmptyString),
    TAMZO_DAT(cbDisableForeignKeys, "DisableForeignKeys", DisableForeignKeys),
    TAMZO_DAT(cbDisableTriggers, "DisableTriggers", DisableTriggers),
    TAMZO_DAT(cbDisableIndexesAndConstraints, "DisableIndexesAndConstraints", DisableIndexesAndConstraints),
    TAMZO_DAT(cbShowOnlyModifiedColumns, "ShowOnlyModifiedColumns", ShowOnlyModifiedColumns),
    TAMZO_OPT_TEXT(eDataScriptHeader, "DataScriptHeader", Data, DataCompare, Memo, 3, DataCompareOptions,
                   DataScriptHeader),
    TAMZO_DAT(cbUseData, "AddUseInData", AddUseinData),
    // General options.
    TAMZO_GEN(AutoUpdateCheck),
    TAMZO_OPT_ROW(eConnectionTimeout, "ConnectionTimeout", General, General, Number, false, 0, 6, GeneralOptions,
                  ConnectionTimeout),
    TAMZO_OPT_ROW(eCommandTimeout, "CommandTimeout", General, General, Number, false, 0, 6, GeneralOptions,
                  CommandTimeout),
    TAMZO_OPT_ROW(eHTTPPort, "HTTPPort", General, General, Number, false, 0, 6, GeneralOptions, HTTPPort),
    TAMZO_OPT_TEXT(eHTTPProxy, "HTTPProxy", General, General, Text, 6, GeneralOptions, HTTPProxy),
    TAMZO_GEN(LowColorMode),
    TAMZO_GEN_LIST(RowDeliminiter, 7),
    TAMZO_GEN_LIST(ColumnDeliminiter, 4),
    TAMZO_GEN_LIST(TextQualifier, 2),
    TAMZO_GEN_LIST(SaveFormat, 2),
    TAMZO_OPT_TEXT(eProjectLoc, "projectlistlocation", General, General, Location, 6, GeneralOptions,
                   ProjectListLocation),
    TAMZO_OPT_TEXT(eTempData, "TempLocation", General, General, Location, 6, GeneralOptions, TempLocation),
});

#undef TAMZO_OPT_ROW
#undef TAMZO_OPT_CHECK
#undef TAMZO_OPT_TEXT
#undef TAMZO_OBJ
#undef TAMZO_TBL
#undef TAMZO_DEF
#undef TAMZO_DAT
#undef TAMZO_GEN
#undef TAMZO_GEN_LIST

// These three names must match the Control text of their rows exactly, as they are compared with
// it and used as keys into the same maps. A renamed control would silently lose its special
// handling.
const QString kOptionsCaseBox = QStringLiteral("cbIgnoreObjectNameCase");
const QString kOptionsProjectLoc = QStringLiteral("eProjectLoc");
const QString kOptionsTempData = QStringLiteral("eTempData");

// The group whose defaults a page restores (none for the owner pages,
// which have their own editor).
std::optional<OptionGroup> optionPageGroup(int Page)
{
    // A page number outside the listed cases also ends in the default branch, which makes
    // RestoreDefaults do nothing for it.
    switch (OptionPage(Page)) {
    case OptionPage::Objects: return OptionGroup::ObjectFilters;
    case OptionPage::Tables: return OptionGroup::TableCompare;
    case OptionPage::Structure: return OptionGroup::DefinitionCompare;
    case OptionPage::Data: return OptionGroup::DataCompare;
    case OptionPage::General: return OptionGroup::General;
    default: return std::nullopt;
    }
}

} // namespace

std::span<const OptionControlRow> optionControlRows()
{
    // The span refers to a constant array with static lifetime, so callers may keep it and
    // pointers to its rows.
    return kOptionControlRows;
}

const OptionControlRow *findOptionControl(const QString &Control)
{
    // A linear search with an exact, case-sensitive match. Callers must test for null, the answer
    // for an unknown name.
    for (const OptionControlRow &row : kOptionControlRows)
        if (Control == QLatin1String(row.Control))
            return &row;
    return nullptr;
}

QString optionsLoadStepText(int Step)
{
    return QStringLiteral("Options cannot be set - part %1").arg(Step);
}

TOptionsLogic::TOptionsLogic() = default;

void TOptionsLogic::Setup(IOptions *Options, IEvents *Events, QObject *Owner, bool Global)
{
    // Nothing is read here; the maps stay as they were until Load runs. The owners editor gets the
    // events and the owner now, but its data only in load step 4.
    m_options = com::ComPtr<IOptions>(Options);
    m_events = com::ComPtr<IEvents>(Events);
    m_owner = Owner;
    m_global = Global;
    m_owners.SetEvents(Events);
    m_owners.SetOwner(Owner);
}

QString TOptionsLogic::WithTrailingSeparator(const QString &Folder)
{
    // An empty folder stays empty; adding the slash would turn "not set" into the root folder.
    // "/data/lists" becomes "/data/lists/", and a path that already ends in a slash is unchanged,
    // so repeated calls are harmless.
    if (Folder.isEmpty() || Folder.endsWith(u'/'))
        return Folder;
    return Folder + u'/';
}

QString TOptionsLogic::DefaultTempFolder()
{
    // TEMP counts only when it names an existing directory; otherwise Qt's own temporary path is
    // used. Either result ends in a slash, like the folders SaveTempLocation stores.
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty() && QFileInfo(temp).isDir())
        return WithTrailingSeparator(temp);
    return WithTrailingSeparator(QDir::tempPath());
}

void TOptionsLogic::SetChecked(const QString &Control, bool Checked)
{
    m_values[Control] = Checked ? 1 : 0;
    // The owners editor has to follow this box at once, whether the user clicks it or LoadRow sets
    // it. The box loads in step 3, so the editor already has the setting when its owners arrive in
    // step 4.
    if (Control == kOptionsCaseBox)
        m_owners.SetCaseSensitive(Checked);
}

void TOptionsLogic::ChooseListItem(const QString &Control, int Index)
{
    m_values[Control] = Index;
    // Marks the list as touched, even if the same item was picked again. From then on WriteRow
    // saves the index instead of the loaded value. The index is not range-checked here.
    m_chosen.insert(Control);
}

void TOptionsLogic::SetText(const QString &Control, const QString &Text)
{
    // The comparison must come before the assignment below, which overwrites the old text. A
    // control without any text yet compares equal to an empty string, so setting it to empty does
    // not raise the flag.
    if (Control == kOptionsTempData && m_texts.value(Control) != Text)
        m_restartShown = true;
    m_texts[Control] = Text;
}

void TOptionsLogic::LeaveNumberEdit(const QString &Control)
{
    bool ok = false;
    // Only the success of the conversion matters here. Empty text, "abc" and numbers beyond the
    // range of int mark the control as in error, while "0" and "-5" pass. The text itself is left
    // alone, and WriteRow repeats the conversion when saving.
    m_texts.value(Control).toInt(&ok);
    if (ok)
        m_inError.remove(Control);
    else
        m_inError.insert(Control);
}

void TOptionsLogic::LoadRow(const OptionControlRow &Row)
{
    // Values are read by identifier string, not through the typed groups, except for lists marked
    // ReadByGroup.
    IOptions *options = requireOptionsObject(m_options);
    const QString id = QLatin1String(Row.Identifier);
    const QString control = QLatin1String(Row.Control);
    switch (Row.Kind) {
    case OptionControlKind::Check: {
        const bool value = options->GetColumnBoolValue(id) != 0;
        // An inverted row shows the opposite of its option: when IgnoreObjectNameCase is true the
        // box is cleared, and SetChecked tells the owners editor that case does not matter.
        // WriteRow must invert the same way, or each load and save would flip the option.
        SetChecked(control, Row.Inverted ? !value : value);
        break;
    }
    case OptionControlKind::List: {
        // The first item is selected before the read, so a failed read or an unusable value still
        // leaves a valid index. Clearing the touched mark makes the list count as unedited again.
        m_values[control] = 0;
        m_chosen.remove(control);
        const int value = Row.ReadByGroup ? Row.ReadInt(options) : options->GetColumnIntValue(id);
        // The raw value is kept even when no item matches it. With 7 items and a stored 9, the
        // list shows index 0, but WriteRow puts 9 back unless the user chooses an item.
        m_stored[control] = value;
        if (value >= 0 && value < Row.ItemCount)
            m_values[control] = value;
        break;
    }
    default:
        // Memos, texts, numbers and locations all load as plain strings. Writing to the map
        // directly bypasses SetText, so loading the temp folder does not look like an edit. Fresh
        // text also clears any earlier error mark.
        m_texts[control] = options->GetColumnValue(id);
        m_inError.remove(control);
        break;
    }
}

void TOptionsLogic::LoadStep(int Step)
{
    // No table row has step 4; the owners are a list with its own editor, so the whole group is
    // handed over instead.
    if (Step == 4) {
        m_owners.Load(requireOptionGroup(requireOptionsObject(m_options)->OwnerOptions()));
        return;
    }
    for (const OptionControlRow &row : kOptionControlRows)
        if (row.LoadStep == Step)
            LoadRow(row);
}

void TOptionsLogic::Load()
{
    // Each step has its own try block, so one failing group does not stop the later steps. Within
    // a step the rest is skipped: if a Structure row throws, the rows after it, including the Data
    // rows of step 3, keep their previous values.
    for (int step : {1, 2, 3, 4, 6}) {
        try {
            LoadStep(step);
        } catch (const std::exception &e) {
            StoreErrorDetails(m_events.get(), optionsLoadStepText(step) + com::exceptionMessage(e), -200);
        }
    }
    // Freshly loaded values are not edits, so a flag left from earlier typing is dropped even if
    // some steps failed.
    m_restartShown = false;
}

void TOptionsLogic::WriteRow(const OptionControlRow &Row)
{
    IOptions *options = requireOptionsObject(m_options);
    const QString control = QLatin1String(Row.Control);
    switch (Row.Kind) {
    case OptionControlKind::Check: {
        const bool checked = Checked(control);
        // Mirrors the inversion in LoadRow: a ticked cbIgnoreObjectNameCase is written as 0.
        Row.WriteInt(options, (Row.Inverted ? !checked : checked) ? 1 : 0);
        break;
    }
    case OptionControlKind::List:
        // An untouched list keeps the value it was loaded with, also one
        // that is none of its items.
        if (!m_chosen.contains(control) && m_stored.contains(control))
            Row.WriteInt(options, m_stored.value(control));
        else
            Row.WriteInt(options, ListIndex(control));
        break;
    case OptionControlKind::Memo:
    case OptionControlKind::Text:
        Row.WriteText(options, Text(control));
        break;
    case OptionControlKind::Number: {
        bool ok = false;
        // Text that is not a number leaves the option unchanged and raises nothing, so Ok still
        // succeeds. A valid entry is rewritten in plain form: "007" saves 7 and then shows "7".
        const int value = Text(control).toInt(&ok);
        if (ok) {
            Row.WriteInt(options, value);
            m_texts[control] = QString::number(value);
        }
        break;
    }
    // Folders need checks and dialogs, so SaveProjectLocation and SaveTempLocation write them. Ok
    // passes no row of this kind here.
    case OptionControlKind::Location:
        break;
    }
}

void TOptionsLogic::SaveProjectLocation()
{
    // Fetched before any dialog opens, so a missing group raises before the user is asked
    // anything.
    IGeneralOptions *general = requireOptionGroup(requireOptionsObject(m_options)->GeneralOptions());
    const QString current = m_options->GetColumnValue(QStringLiteral("projectlistlocation"));
    const QString typed = Text(kOptionsProjectLoc).trimmed();
    // Blank text means no change, not a cleared location.
    if (typed.isEmpty() || typed == current)
        return;
    const QString folder = WithTrailingSeparator(typed);
    // The normalized path replaces the typed one before the checks, so later steps and the control
    // agree on it.
    m_texts[kOptionsProjectLoc] = folder;
    if (!QFileInfo(folder).isDir()) {
        const int answer =
            ShowMsgDialog(m_events.get(), m_owner, QStringLiteral("Confirm"),
                          QStringLiteral("Your folder ") + folder + QStringLiteral(" does not exist. Create it now?"),
                          ebYesNo, itQuestion);
        // The folder is created only after a Yes, with any missing parents. If that fails, the old
        // path goes back into the text, and the comparison further down then ends the method
        // without changing the option.
        if (answer == IdYes && !QDir().mkpath(folder)) {
            ShowMsgDialog(m_events.get(), m_owner, QStringLiteral("Project List Location Change Error"),
                          QStringLiteral("The new project location cannot be created or accessed. Please check the "
                                         "details and ensure you have permission to access the location. Reverting "
                                         "to the original path."),
                          ebOk, itWarning);
            m_texts[kOptionsProjectLoc] = current;
        }
    }
    // Read again from the map because the failure branch may have put the old path back. The test
    // below also catches a missing slash: with "/p/" stored and "/p" typed, the first comparison
    // differs but this one matches, so no restart message appears.
    const QString chosen = Text(kOptionsProjectLoc);
    if (chosen == current)
        return;
    const QString message =
        QStringLiteral("Restart SQL Tamzo to begin using the new project location. You must manually copy any "
                       "required project files and the projectlist.xml file to the new location if you wish to keep "
                       "your existing project list.\r\n\r\nOriginal Location: ") +
        current + QStringLiteral("\r\nNew Location: ") + chosen;
    // The location and the save directory are set to the same folder, and both stay untouched on
    // every early return above.
    general->SetProjectListLocation(chosen);
    ShowMsgDialog(m_events.get(), m_owner, QStringLiteral("Project List Location Changed"), message, ebOk,
                  itWarning);
    general->SetSaveDirectory(chosen);
}

void TOptionsLogic::SaveTempLocation()
{
    IGeneralOptions *general = requireOptionGroup(requireOptionsObject(m_options)->GeneralOptions());
    QString text = Text(kOptionsTempData);
    // Unlike the project location, a blank temp folder is replaced by the default, and the text is
    // updated so the control can show it.
    if (text.trimmed().isEmpty())
        text = DefaultTempFolder();
    m_texts[kOptionsTempData] = text;
    // An unchanged folder returns before mkpath, so pressing OK does not recreate a temp folder
    // that has since disappeared.
    if (text == m_options->GetColumnValue(QStringLiteral("templocation")))
        return;
    text = WithTrailingSeparator(text);
    m_texts[kOptionsTempData] = text;
    // mkpath also succeeds when the folder already exists, so this one call both checks and
    // creates. On failure the option keeps its old value, a warning is shown and Ok carries on.
    if (QDir().mkpath(text)) {
        general->SetTempLocation(text);
        return;
    }
    ShowMsgDialog(m_events.get(), m_owner, QStringLiteral("Temp Data Location Changed"),
                  QStringLiteral("The new temp data location cannot be created or accessed. Please check the "
                                 "details and ensure you have permission to access the location."),
                  ebOk, itWarning);
}

bool TOptionsLogic::Ok()
{
    try {
        IOptions *options = requireOptionsObject(m_options);
        // This must run before the rows are written: afterwards the option and the box would be
        // equal and the restart notice would never show.
        if ((options->GetColumnBoolValue(QStringLiteral("LowColorMode")) != 0) !=
            Checked(QStringLiteral("cbLowColorMode")))
            ShowMsgDialog(m_events.get(), m_owner, QStringLiteral("Low Color Mode"),
                          QStringLiteral("Changing the low color mode requires SQL Tamzo to be restarted."), ebOk,
                          itWarning);
        // Check boxes, lists and memos go first, then the owners, then numbers and texts, and the
        // folders last. There is no rollback: if a writer throws, everything written before it
        // stays in the options object although the result is false.
        for (const OptionControlRow &row : kOptionControlRows)
            if (row.Kind == OptionControlKind::Check || row.Kind == OptionControlKind::List ||
                row.Kind == OptionControlKind::Memo)
                WriteRow(row);
        m_owners.Save(requireOptionGroup(options->OwnerOptions()));
        for (const OptionControlRow &row : kOptionControlRows)
            if (row.Kind == OptionControlKind::Number || row.Kind == OptionControlKind::Text)
                WriteRow(row);
        SaveProjectLocation();
        SaveTempLocation();
        // True means that nothing threw. A number that could not be parsed or a temp folder that
        // could not be created does not change the result.
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in Options ok Click: ") + com::exceptionMessage(e), 0);
        return false;
    }
}

void TOptionsLogic::RestoreDefaults(int Page)
{
    try {
        IOptions *options = requireOptionsObject(m_options);
        // The owners have no table rows, so their defaults are loaded into the group and the
        // editor is refilled from it.
        if (Page == int(OptionPage::Owners)) {
            IOwnerOptions *owners = requireOptionGroup(options->OwnerOptions());
            owners->LoadDefaults();
            m_owners.Load(owners);
            return;
        }
        const std::optional<OptionGroup> group = optionPageGroup(Page);
        if (!group)
            return;
        // The defaults go into the options object immediately, without waiting for OK; the loop
        // below then brings the maps into line.
        switch (*group) {
        case OptionGroup::ObjectFilters: requireOptionGroup(options->ObjectFilters())->LoadDefaults(); break;
        case OptionGroup::TableCompare: requireOptionGroup(options->TableCompareOptions())->LoadDefaults(); break;
        case OptionGroup::DefinitionCompare: requireOptionGroup(options->DefinitionCompareOptions())->LoadDefaults(); break;
        case OptionGroup::DataCompare: requireOptionGroup(options->DataCompareOptions())->LoadDefaults(); break;
        case OptionGroup::General: {
            IGeneralOptions *general = requireOptionGroup(options->GeneralOptions());
            // The project list location survives a restore. It has to be read before LoadDefaults
            // and set again afterwards, as the defaults may replace it.
            const QString keep = general->ProjectListLocation();
            general->LoadDefaults();
            general->SetProjectListLocation(keep);
            break;
        }
        }
        // Rows are chosen by group, not page, so restoring General also refreshes the two General
        // boxes shown on the Objects and Structure pages. Location rows are skipped, which leaves
        // folder text the user has typed in place. Reloaded lists count as untouched again.
        for (const OptionControlRow &row : kOptionControlRows)
            if (row.Group == *group && row.Kind != OptionControlKind::Location)
                LoadRow(row);
    } catch (const std::exception &e) {
        // The method returns nothing, so this report is the only sign of failure. Defaults loaded
        // before the exception remain in the options object.
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in Options restore: ") + com::exceptionMessage(e), 0);
    }
}

} // namespace tamzo
