/*
 * Turns identifiers and registry keys into reads and writes on eight separately owned option
 * groups. A lookup normalises the identifier, finds its table row, checks that the row answers the
 * form asked for, and then reads the live value through the owning group, so a change made
 * directly on a group shows at once. Initialise must come first, since it creates the groups;
 * loading, saving, copying and defaults answer false until all of them exist. Loading and saving
 * walk the same row tables as lookups do, with the report filters kept in a subkey of their own.
 */
#include "options.h"

#include "optiongroups.h"

#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "registry/registry.h"

#include <QHash>
#include <QStandardPaths>

#include <stdexcept>

namespace tamzo::options {

using platform::RegDataType;
using platform::RegRoot;
using platform::Registry;

// The groups in field order.
enum class Group { ObjectFilters, ViewFilters, TableCompare, DefinitionCompare, DataCompare, Owner, General, Report };

namespace {

// Belongs to no group: TOptions holds the value itself, so the lookups that support it test for it
// before calling find. It is compared with the identifier after Lower, so it must stay in the form
// Lower gives.
const QString kComparingUDTs = QStringLiteral("comparingudts");
const QString kJetTextKey = QStringLiteral("\\Software\\Microsoft\\Jet\\4.0\\Engines\\Text");

// The lookup forms and which options each answers.
enum class Form { Text, Integer, Boolean, Variant };

// Decides by type and lookup kind together. A Flag marked Std answers the text, variant and
// boolean forms but not the integer one; a Flag marked BoolOnly answers the boolean form alone; an
// Int marked IntText answers text, integer and variant. A refused option looks to the caller like
// an unknown identifier.
bool answers(const OptionInfo &info, Form form)
{
    switch (form) {
    case Form::Text:
    case Form::Variant:
        return info.lookup == OptionLookup::Std || info.lookup == OptionLookup::IntText;
    case Form::Integer:
        return (info.type == OptionType::Int || info.type == OptionType::Byte)
            && (info.lookup == OptionLookup::Std || info.lookup == OptionLookup::IntText);
    case Form::Boolean:
        return info.type == OptionType::Flag
            && (info.lookup == OptionLookup::Std || info.lookup == OptionLookup::BoolOnly);
    }
    return false;
}

// Hands out a borrowed pointer that lives as long as the member holding the group, and raises when
// the group was not created. Lookups and GetSnapDocLocation rely on this, while the life cycle
// methods test initialised() and answer false instead.
template <class I>
I *require(const com::ComPtr<I> &group)
{
    if (!group)
        throw com::ComError(com::E_Unexpected, QStringLiteral("The options object has not been initialised"));
    return group.get();
}

// Spaces and control characters cut from both ends.
QString trimControls(const QString &text)
{
    // If the text holds nothing but blanks, begin runs up to end and the second loop does not
    // start, so the result is empty. GetDelimChar then takes its comma branch.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// "SaveFormat" with its companion "SaveFormatFix" (1: this load has just
// reset "SaveFormat"; 2: settled), brought into shape before it is read.
void repairSaveFormat(Registry &reg)
{
    // An existing SaveFormat without its companion is forced to 1 once. For example, SaveFormat 3
    // alone becomes 1 with the fix at 1; if the user then saves 3 again, the next load only moves
    // the fix to 2 and the 3 is kept from then on.
    const QString format = QStringLiteral("SaveFormat");
    const QString fix = QStringLiteral("SaveFormatFix");
    // Each write is guarded on its own, so a value that cannot be written does not keep its
    // companion from being written or stop the load.
    auto guarded = [](auto &&write) {
        try {
            write();
        } catch (const std::exception &) {
        }
    };
    if (!reg.valueExists(format)) {
        guarded([&] { reg.writeInteger(format, 1); });
        guarded([&] { reg.writeInteger(fix, 2); });
    } else if (!reg.valueExists(fix)) {
        guarded([&] { reg.writeInteger(fix, 1); });
        guarded([&] { reg.writeInteger(format, 1); });
    } else {
        const std::optional<int> stage = reg.tryInteger(fix);
        if (!stage || *stage < 2)
            guarded([&] { reg.writeInteger(fix, 2); });
    }
    // Checked last and in every case, because a value of another data type passes the existence
    // tests above but could not be read as a number.
    if (reg.getDataType(format) != RegDataType::Integer)
        guarded([&] { reg.writeInteger(format, 1); });
}

} // namespace

// Says where an option lives: the group, the index in that group's rows, and the row's info. The
// index is meaningful only for the rows of the same group, so read must use the table that find
// took it from.
struct TOptions::Lookup
{
    Group group;
    int row;
    const OptionInfo *info;
};

// Builds one hash over all the groups on first use and shares it between all options objects; it
// holds no values, only positions. Rows marked NoLookup are left out. Should two rows share an
// identifier, the one added last wins, so the order of the add calls matters. The returned pointer
// stays valid because the table is not changed after it is built. ID must already have gone
// through Lower.
const TOptions::Lookup *TOptions::find(const QString &ID) const
{
    static const QHash<QString, Lookup> table = [] {
        QHash<QString, Lookup> t;
        auto add = [&t](Group group, auto rows) {
            for (int i = 0; i < int(rows.size()); ++i)
                if (rows[i].info.lookup != OptionLookup::NoLookup)
                    t.insert(rows[i].info.identifier(), Lookup{group, i, &rows[i].info});
        };
        add(Group::ObjectFilters, objectFilterRows());
        add(Group::ViewFilters, viewFilterRows());
        add(Group::TableCompare, tableCompareRows());
        add(Group::DefinitionCompare, definitionCompareRows());
        add(Group::DataCompare, dataCompareRows());
        add(Group::Owner, ownerRows());
        add(Group::General, generalRows());
        add(Group::Report, reportFilterRows());
        return t;
    }();
    const auto it = table.constFind(ID);
    return it == table.constEnd() ? nullptr : &it.value();
}

// Must name the same table for each group as find does, since option.row is used as an index
// without a check. A group added to the enum needs a case here and an add call in find.
QVariant TOptions::read(const Lookup &option)
{
    switch (option.group) {
    case Group::ObjectFilters: return objectFilterRows()[option.row].get(require(m_objectFilters));
    case Group::ViewFilters: return viewFilterRows()[option.row].get(require(m_viewFilters));
    case Group::TableCompare: return tableCompareRows()[option.row].get(require(m_tableCompareOptions));
    case Group::DefinitionCompare:
        return definitionCompareRows()[option.row].get(require(m_definitionCompareOptions));
    case Group::DataCompare: return dataCompareRows()[option.row].get(require(m_dataCompareOptions));
    case Group::Owner: return ownerRows()[option.row].get(require(m_ownerOptions));
    case Group::General: return generalRows()[option.row].get(require(m_generalOptions));
    case Group::Report: return reportFilterRows()[option.row].get(require(m_reportFilters));
    }
    return {};
}

// Tests every group, because an Initialise that fails halfway can leave some of them null.
bool TOptions::initialised() const
{
    return m_objectFilters && m_viewFilters && m_tableCompareOptions && m_definitionCompareOptions
        && m_dataCompareOptions && m_ownerOptions && m_generalOptions && m_reportFilters;
}

// ---- lookup by identifier ------------------------------------------------------------

QString TOptions::GetColumnValue(const QString &ID)
{
    // The identifier is normalised with the same arguments in every lookup, so that one spelling
    // finds the same option in each form.
    const QString id = Lower(ID, true, false);
    // Flags read as "-1" or "0" in text form, here and for the group options below. This one needs
    // no group, so it is answered even before Initialise.
    if (id == kComparingUDTs)
        return m_comparingUDTs ? QStringLiteral("-1") : QStringLiteral("0");
    const Lookup *option = find(id);
    if (!option || !answers(*option->info, Form::Text))
        return {};
    const QVariant value = read(*option);
    switch (option->info->type) {
    case OptionType::Flag: return value.toInt() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    case OptionType::Int:
    case OptionType::Byte: return QString::number(value.toInt());
    case OptionType::Text: return value.toString();
    case OptionType::Date: return formatDateTimeC(value.toDateTime());
    }
    return {};
}

// Answers 0 both for an option holding 0 and for an identifier that is unknown or not an integer
// option; callers cannot tell these apart.
int TOptions::GetColumnIntValue(const QString &ID)
{
    const Lookup *option = find(Lower(ID, true, false));
    if (!option || !answers(*option->info, Form::Integer))
        return 0;
    return read(*option).toInt();
}

com::WordBool TOptions::GetColumnBoolValue(const QString &ID)
{
    const QString id = Lower(ID, true, false);
    if (id == kComparingUDTs)
        return m_comparingUDTs;
    const Lookup *option = find(id);
    if (!option || !answers(*option->info, Form::Boolean))
        return com::WordFalse;
    return com::WordBool(read(*option).toInt());
}

QVariant TOptions::GetColumnVariantValue(const QString &ID)
{
    const QString id = Lower(ID, true, false);
    if (id == kComparingUDTs)
        return QVariant(m_comparingUDTs != 0);
    const Lookup *option = find(id);
    if (!option || !answers(*option->info, Form::Variant))
        return {};
    const QVariant value = read(*option);
    // Must come before the flag test: an IntText option is handed out as the text of its number
    // whatever its type, so a value of 3 comes back as the string "3" and not as an integer.
    if (option->info->lookup == OptionLookup::IntText)
        return QVariant(QString::number(value.toInt()));
    if (option->info->type == OptionType::Flag)
        return QVariant(value.toInt() != 0);
    return value;
}

// ---- life cycle and copies ---------------------------------------------------------------

bool TOptions::Initialise(IEvents *Events)
{
    try {
        // Each group is released before its successor is created, so if Create raises the member
        // is null and initialised() answers false. Holders of the old group keep their own
        // reference to it.
        m_objectFilters.reset();
        m_objectFilters = CoObjectFilters::Create();
        // The object filters are the only group that needs the events object, and a failure here
        // ends the call before the other groups are touched.
        if (!m_objectFilters->Initialise(Events))
            return false;
        m_viewFilters.reset();
        m_viewFilters = CoViewFilters::Create();
        m_tableCompareOptions.reset();
        m_tableCompareOptions = CoTableCompareOptions::Create();
        m_definitionCompareOptions.reset();
        m_definitionCompareOptions = CoDefinitionCompareOptions::Create();
        m_dataCompareOptions.reset();
        m_dataCompareOptions = CoDataCompareOptions::Create();
        m_ownerOptions.reset();
        m_ownerOptions = CoOwnerOptions::Create();
        m_generalOptions.reset();
        m_generalOptions = CoGeneralOptions::Create();
        m_reportFilters.reset();
        m_reportFilters = CoReportFilters::Create();
    } catch (const std::exception &) {
        return false;
    }
    return LoadDefaults();
}

bool TOptions::LoadDefaults()
{
    if (!initialised())
        return false;
    bool ok = m_objectFilters->LoadDefaults();
    // The call stands to the left of && so that every group loads its defaults even after an
    // earlier one failed; ok only remembers the failure.
    ok = m_viewFilters->LoadDefaults() && ok;
    ok = m_tableCompareOptions->LoadDefaults() && ok;
    ok = m_definitionCompareOptions->LoadDefaults() && ok;
    ok = m_dataCompareOptions->LoadDefaults() && ok;
    ok = m_ownerOptions->LoadDefaults() && ok;
    ok = m_generalOptions->LoadDefaults() && ok;
    ok = m_reportFilters->LoadDefaults() && ok;
    m_comparingUDTs = com::WordFalse;
    return ok;
}

bool TOptions::CopyOptions(IOptions *NewOptions)
{
    if (!NewOptions || !initialised())
        return false;
    try {
        // The groups are copied in turn and the first failure stops the chain, leaving the earlier
        // groups already changed. The temporary pointers returned by the source live until the
        // whole condition is evaluated, so the raw pointers stay valid during each copy.
        if (!m_objectFilters->CopyOptions(NewOptions->ObjectFilters().get())
            || !m_viewFilters->CopyOptions(NewOptions->ViewFilters().get())
            || !m_tableCompareOptions->CopyOptions(NewOptions->TableCompareOptions().get())
            || !m_definitionCompareOptions->CopyOptions(NewOptions->DefinitionCompareOptions().get())
            || !m_dataCompareOptions->CopyOptions(NewOptions->DataCompareOptions().get())
            || !m_ownerOptions->CopyOptions(NewOptions->OwnerOptions().get())
            || !m_generalOptions->CopyOptions(NewOptions->GeneralOptions().get())
            || !m_reportFilters->CopyOptions(NewOptions->ReportFilters().get()))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    // The flag is not taken from the source: a successful copy clears it, and a failed one leaves
    // it as it was.
    m_comparingUDTs = com::WordFalse;
    return true;
}

// ---- folders and the text driver's delimiter ---------------------------------------------

QString TOptions::GetMyDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Stops at one character so that a root of "/" is not cut down to an empty path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Prefers the save directory of the general options and raises com::ComError before Initialise.
// The documents folder stands in when that directory is empty.
QString TOptions::GetSnapDocLocation()
{
    const QString saveDirectory = require(m_generalOptions)->SaveDirectory();
    if (!saveDirectory.isEmpty())
        return AddBackslash(saveDirectory);
    return GetMyDocumentsFolder();
}

// Reads the delimiter that the text driver is set to. Format receives the trimmed registry text,
// or stays empty when the key cannot be opened; a caller keeps it to pass to ResetDelimChar. The
// answer is true even after a failure, with a comma as the delimiter.
bool TOptions::GetDelimChar(QString &DelimChar, QString &Format)
{
    DelimChar = QStringLiteral(",");
    Format.clear();
    try {
        Registry reg(RegRoot::LocalMachine);
        if (!reg.openKey(kJetTextKey, false))
            return true;
        Format = trimControls(reg.readString(QStringLiteral("Format")));
        if (Format.isEmpty() || Format == QLatin1String("CSVDelimited")) {
            // a comma
        } else if (Format == QLatin1String("TABDelimited")) {
            DelimChar = QStringLiteral("\t");
        } else if (Format == QLatin1String("FixedLength")) {
            // Switches the driver from fixed width to commas machine-wide. Format still says
            // "FixedLength", which is what tells ResetDelimChar to put the setting back.
            reg.writeString(QStringLiteral("Format"), QStringLiteral("CSVDelimited"));
        } else if (Format.size() >= 12) {
            // In "Delimited(;)" the text before the delimiter takes positions 0 to 9, so position
            // 10 is the semicolon; the closing bracket brings the length to 12, the shortest
            // accepted.
            DelimChar = Format.mid(10, 1);
        }
        reg.closeKey();
    } catch (const std::exception &) {
        DelimChar = QStringLiteral(",");
    }
    return true;
}

// Undoes the switch made by GetDelimChar and does nothing for any other Format. A failed write is
// ignored.
bool TOptions::ResetDelimChar(const QString &Format)
{
    if (Format != QLatin1String("FixedLength"))
        return true;
    try {
        Registry reg(RegRoot::LocalMachine);
        if (reg.openKey(kJetTextKey, false)) {
            reg.writeString(QStringLiteral("Format"), QStringLiteral("FixedLength"));
            reg.closeKey();
        }
    } catch (const std::exception &) {
    }
    return true;
}

// ---- registry storage --------------------------------------------------------------------

bool TOptions::LoadOptions(const QString &Directory, const QString &SchemaList)
{
    if (!initialised())
        return false;
    // Carries what registry defaults may need: the general options, the documents folder and,
    // further down, whether this is a first run.
    OptionLoadContext ctx;
    ctx.general = m_generalOptions.get();
    ctx.documentsFolder = GetMyDocumentsFolder();
    try {
        Registry reg;
        if (!reg.openKey(Directory, true)) {
            LoadDefaults();
            return true;
        }
        loadGroupOptions(reg, m_objectFilters.get(), objectFilterRows(), ctx);
        // The selection is read from the registry only when a schema list file is named. Otherwise
        // the list is emptied, so that nothing from an earlier load remains.
        if (!SchemaList.isEmpty()) {
            m_objectFilters->LoadSchemaSelectionList(SchemaList);
            m_objectFilters->LoadSchemaSelectionListFromReg(Directory);
        } else if (const com::ComPtr<ISchemaSelectionList> list = m_objectFilters->SchemaSelectionList()) {
            list->Clear();
        }
        loadGroupOptions(reg, m_viewFilters.get(), viewFilterRows(), ctx);
        loadGroupOptions(reg, m_tableCompareOptions.get(), tableCompareRows(), ctx);
        loadGroupOptions(reg, m_definitionCompareOptions.get(), definitionCompareRows(), ctx);
        loadGroupOptions(reg, m_dataCompareOptions.get(), dataCompareRows(), ctx);
        loadGroupOptions(reg, m_ownerOptions.get(), ownerRows(), ctx);
        // Setting a different OwnerMapping during the load raises MappingChanged; a freshly loaded
        // mapping does not count as a change.
        m_ownerOptions->SetMappingChanged(com::WordFalse);

        // The options were never stored on this key when the first value of
        // the general options is missing.
        ctx.firstRun = !reg.valueExists(QStringLiteral("IgnoreObjectNameCase"));
        // Written out instead of calling loadGroupOptions because two rows need a step just before
        // they are read. firstRun has to be settled before this loop, since loading a missing
        // value writes it and would make the key look used.
        for (const OptionRow<IGeneralOptions> &row : generalRows()) {
            if (row.info.storage == OptionStorage::NotStored)
                continue;
            const QLatin1StringView name(row.info.name);
            if (name == QLatin1StringView("SaveFormat"))
                repairSaveFormat(reg);
            else if (name == QLatin1StringView("ProjectListLocation"))
                m_generalOptions->SetProjLocationChanged(com::WordFalse);
            row.set(m_generalOptions.get(), loadStoredOption(reg, row.info, ctx));
        }
        reg.closeKey();

        // Opened by its full path after the first key is closed. An exception above skips this
        // part, so the report filters then keep their former values.
        if (reg.openKey(Directory + QStringLiteral("\\ReportFilters"), true)) {
            loadGroupOptions(reg, m_reportFilters.get(), reportFilterRows(), ctx);
            reg.closeKey();
        }
    } catch (const std::exception &) {
        // Only the key itself can fail here (every value is read on its
        // own); what was read stays.
    }
    return true;
}

bool TOptions::SaveOptions(const QString &Directory)
{
    if (!initialised())
        return false;
    Registry reg;
    try {
        if (reg.openKey(Directory, true)) {
            // The inner guard lets closeKey run after a failed write, and the report filters below
            // are still saved.
            try {
                saveGroupOptions(reg, m_objectFilters.get(), objectFilterRows());
                m_objectFilters->SaveSchemaSelectionListToReg(Directory);
                saveGroupOptions(reg, m_viewFilters.get(), viewFilterRows());
                saveGroupOptions(reg, m_tableCompareOptions.get(), tableCompareRows());
                saveGroupOptions(reg, m_definitionCompareOptions.get(), definitionCompareRows());
                saveGroupOptions(reg, m_dataCompareOptions.get(), dataCompareRows());
                saveGroupOptions(reg, m_ownerOptions.get(), ownerRows());
                // Reached only when nothing before it raised, so an owner mapping whose write
                // raised stays marked as changed.
                m_ownerOptions->SetMappingChanged(com::WordFalse);
                saveGroupOptions(reg, m_generalOptions.get(), generalRows());
            } catch (const std::exception &) {
            }
            reg.closeKey();
        }
    } catch (const std::exception &) {
    }
    try {
        if (reg.openKey(Directory + QStringLiteral("\\ReportFilters"), true)) {
            try {
                saveGroupOptions(reg, m_reportFilters.get(), reportFilterRows());
            } catch (const std::exception &) {
            }
            reg.closeKey();
        }
    } catch (const std::exception &) {
    }
    return true;
}

} // namespace tamzo::options
