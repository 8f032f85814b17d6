/*
 * Supplies the option groups' row tables and the behaviour that plain stored options lack: owner
 * mapping changes, and the object filters' schema selection list. That list is created by
 * Initialise, and the other object filter operations answer false until it exists. Its items come
 * from a schema list file, another group or the registry, and are put in as new items, so no item
 * is shared with the source. The remembered file name links loading to LoadDefaults, which empties
 * the list and reads the same file again. Helpers report trouble by throwing, and the operations
 * turn exceptions into their answers.
 */
#include "optiongroups.h"

#include "xmlschemalist.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "registry/registry.h"

#include <QFileInfo>

#include <stdexcept>
#include <utility>
#include <vector>

namespace tamzo::options {

// ---- the tables as rows ------------------------------------------------------------

#define TAMZO_DEFINE_ROWS(Function, Interface, Table)                                              \
    std::span<const OptionRow<Interface>> Function()                                               \
    {                                                                                              \
        using GroupInterface = Interface;                                                          \
        static const OptionRow<GroupInterface> rows[] = {Table(TAMZO_OPTION_ROW)};                 \
        return rows;                                                                               \
    }

// Each row array is a function-local static, built on the first call, because the returned span
// only points at it; an automatic array would be gone when the function returns.
TAMZO_DEFINE_ROWS(objectFilterRows, IObjectFilters, TAMZO_OBJECTFILTERS_OPTIONS)
TAMZO_DEFINE_ROWS(viewFilterRows, IViewFilters, TAMZO_VIEWFILTERS_OPTIONS)
TAMZO_DEFINE_ROWS(tableCompareRows, ITableCompareOptions, TAMZO_TABLECOMPARE_OPTIONS)
TAMZO_DEFINE_ROWS(definitionCompareRows, IDefinitionCompareOptions, TAMZO_DEFINITIONCOMPARE_OPTIONS)
TAMZO_DEFINE_ROWS(dataCompareRows, IDataCompareOptions, TAMZO_DATACOMPARE_OPTIONS)
TAMZO_DEFINE_ROWS(ownerRows, IOwnerOptions, TAMZO_OWNER_OPTIONS)
TAMZO_DEFINE_ROWS(generalRows, IGeneralOptions, TAMZO_GENERAL_OPTIONS)
TAMZO_DEFINE_ROWS(reportFilterRows, IReportFilters, TAMZO_REPORTFILTERS_OPTIONS)

#undef TAMZO_DEFINE_ROWS

// ---- owner options -----------------------------------------------------------------------

void TOwnerOptions::SetOwnerMapping(QString Value)
{
    // The stored text has been through the list round trip, so another spelling of the same pairs
    // still counts as a change. Putting back exactly what was read leaves MappingChanged alone.
    if (Value == m_OwnerMapping)
        return;
    m_MappingChanged = com::WordTrue;
    m_OwnerMapping = ListToCommaText(CommaTextToList(Value));
}

// ---- object filters ----------------------------------------------------------------------

namespace {

// Throws instead of answering null, so callers can use the item unchecked but must run inside a
// handler.
com::ComPtr<ISchemaSelectionItem> itemAt(ISchemaSelectionList *list, int index)
{
    com::ComPtr<com::IDispatch> item;
    if (!list->GetItem(index, item))
        throw std::runtime_error("The schema selection list has no item " + std::to_string(index));
    com::ComPtr<ISchemaSelectionItem> entry = item.query<ISchemaSelectionItem>();
    if (!entry)
        throw std::runtime_error("An item of the schema selection list is no schema selection item");
    return entry;
}

// Appends a new item to `list`.
void appendItem(ISchemaSelectionList *list, const QString &name, com::WordBool selected)
{
    const com::ComPtr<ISchemaSelectionItem> entry = CoSchemaSelectionItem::Create();
    entry->Initialise();
    entry->SetName(name);
    entry->SetSelected(selected);
    int index = 0;
    if (!list->Add(entry.get(), index))
        throw std::runtime_error("The schema could not be added to the schema selection list");
}

QString selectionKey(const QString &directory) { return directory + QStringLiteral("\\SchemaSelectionList"); }

} // namespace

// An exception leaving a destructor would end the program, so whatever Clear throws is dropped
// here.
TObjectFilters::~TObjectFilters()
{
    if (!m_list)
        return;
    try {
        m_list->Clear();
    } catch (...) {
    }
}

// The new list replaces the old one only once it is fully set up. On failure an earlier list
// therefore stays in use, although the events object and the remembered file have already changed.
bool TObjectFilters::Initialise(IEvents *Events)
{
    m_events = com::ComPtr<IEvents>(Events);
    m_filename.clear();
    try {
        com::ComPtr<ISchemaSelectionList> list = CoSchemaSelectionList::Create();
        list->Initialise(Events);
        m_list = std::move(list);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The flags are reset even when there is no list and the answer is false. The outcome of reloading
// the file does not affect the answer: if the file has since disappeared, the list stays empty and
// the file is forgotten.
bool TObjectFilters::LoadDefaults()
{
    loadOwnDefaults();
    if (!m_list)
        return false;
    try {
        m_list->Clear();
    } catch (const std::exception &) {
        return false;
    }
    if (!m_filename.isEmpty()) {
        // A copy is needed because LoadSchemaSelectionList takes its argument by reference and
        // clears m_filename first; passing the member itself would hand it an empty name.
        const QString file = m_filename;
        LoadSchemaSelectionList(file);
    }
    return true;
}

// The flags are copied before the source's list is checked, so a source without a list still
// changes them. The remembered file stays this group's own, and a later LoadDefaults reloads that
// one.
bool TObjectFilters::CopyOptions(IObjectFilters *Source)
{
    if (!Source || !m_list)
        return false;
    return guardedCopy([&] {
        copyOptionsFrom(Source);
        const com::ComPtr<ISchemaSelectionList> source = Source->SchemaSelectionList();
        if (!source)
            throw std::runtime_error("The source has no schema selection list");
        // The source's items are read before the list is emptied, so that a
        // group copied from itself keeps its items.
        std::vector<std::pair<QString, com::WordBool>> items;
        const int count = source->Count();
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<ISchemaSelectionItem> item = itemAt(source.get(), i);
            items.emplace_back(item->Name(), item->Selected());
        }
        m_list->Clear();
        for (const auto &[name, selected] : items)
            appendItem(m_list.get(), name, selected);
    });
}

bool TObjectFilters::LoadSchemaSelectionList(const QString &SchemaFile)
{
    m_filename.clear();
    if (!m_list)
        return false;
    if (!QFileInfo(SchemaFile).isFile())
        return false;
    try {
        TXMLSchemaList reader;
        if (!reader.Load(SchemaFile, m_events.get()))
            return false;
        // Reached only after a successful read: a missing file or a refused load leaves the old
        // items in place, but with no remembered file.
        m_filename = SchemaFile;
        m_list->Clear();
        if (const com::ComPtr<ISchemaSelectionList> read = reader.SchemaList()) {
            const int count = read->Count();
            for (int i = 0; i < count; ++i) {
                const com::ComPtr<ISchemaSelectionItem> item = itemAt(read.get(), i);
                appendItem(m_list.get(), item->Name(), item->Selected());
            }
        }
        return true;
    } catch (const std::exception &error) {
        // Filling may have stopped halfway, so the list is emptied rather than left partial. The
        // inner handler makes sure the error is still reported if Clear throws too.
        m_filename.clear();
        try {
            m_list->Clear();
        } catch (...) {
        }
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in LoadSchemaSelectionList: ") + com::exceptionMessage(error), 0);
        return false;
    }
}

bool TObjectFilters::LoadSchemaSelectionListFromReg(const QString &Directory)
{
    if (!m_list)
        return false;
    try {
        // Only the items held before the merge are matched.
        std::vector<com::ComPtr<ISchemaSelectionItem>> held;
        const int count = m_list->Count();
        for (int i = 0; i < count; ++i)
            held.push_back(itemAt(m_list.get(), i));

        platform::Registry reg;
        if (!reg.openKey(selectionKey(Directory), true))
            return true;
        const QStringList names = reg.getValueNames();
        for (const QString &name : names) {
            // A value that is no number is passed over.
            const std::optional<int> value = reg.tryInteger(name);
            if (!value)
                continue;
            // Any nonzero number selects. With an item SALES held, the values "sales" = 0 and "HR"
            // = 5 deselect SALES and append HR as selected.
            const com::WordBool selected = *value != 0 ? com::WordTrue : com::WordFalse;
            const QString key = Lower(name, true, false);
            bool matched = false;
            // The search goes on after a match, so held items whose names differ only in case all
            // get the value.
            for (const com::ComPtr<ISchemaSelectionItem> &item : held) {
                if (Lower(item->Name(), true, false) == key) {
                    item->SetSelected(selected);
                    matched = true;
                }
            }
            if (!matched)
                appendItem(m_list.get(), name, selected);
        }
        reg.closeKey();
    } catch (const std::exception &) {
    }
    return true;
}

bool TObjectFilters::SaveSchemaSelectionListToReg(const QString &Directory)
{
    if (!m_list)
        return false;
    try {
        platform::Registry reg;
        const QString key = selectionKey(Directory);
        const int count = m_list->Count();
        // Loading adds an item for every unmatched value, so values left under the key would bring
        // removed schemas back.
        if (count == 0) {
            if (reg.keyExists(key))
                reg.deleteKey(key);
            return true;
        }
        if (!reg.openKey(key, true))
            return true;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<ISchemaSelectionItem> item = itemAt(m_list.get(), i);
            reg.writeBool(item->Name(), item->Selected() != 0);
        }
        reg.closeKey();
    } catch (const std::exception &) {
    }
    return true;
}

} // namespace tamzo::options
