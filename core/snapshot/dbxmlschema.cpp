#include "dbxmlschema.h"

#include "outline.h"

#include "eventhelpers.h"
#include "files/savefile.h"
#include "passwords.h"
#include "texthelpers.h"
#include "xml/xmlnodes.h"

#include <QFile>
#include <QLocale>
#include <QThread>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace tamzo {

using model::ChildDef;
using model::FieldDef;
using model::FieldForm;
using model::FieldType;
using model::KindInfo;
using model::KindRef;

namespace snapshot {

// ---- Finding elements ----------------------------------------------------------------------------------------

namespace {

// An element has child nodes: element children, or text (which the parser
// keeps in the element itself when it is its first content).
bool hasChildNodes(pugi::xml_node node) { return node.first_child() || *node.value(); }

} // namespace

// For every name of `names`, the first element of that name among the
// descendants of `base` in document order (what xml::GetNode answers for
// each), found in one walk that stops when all are found.
void firstDescendants(pugi::xml_node base, const NameSet &names, std::vector<pugi::xml_node> &found)
{
    found.assign(names.size(), pugi::xml_node());
    // The parser's own walk (one call per node, no calls to step from node
    // to node). Only elements have names: text and CDATA nodes answer "",
    // and the document is parsed without declarations, comments and
    // processing instructions.
    struct Walk final : pugi::xml_tree_walker
    {
        const NameSet &names;
        std::vector<pugi::xml_node> &found;
        std::size_t remaining;
        Walk(const NameSet &n, std::vector<pugi::xml_node> &f) : names(n), found(f), remaining(n.size()) {}
        bool for_each(pugi::xml_node &node) override
        {
            const int i = names.match(node.name());
            if (i >= 0 && !found[std::size_t(i)]) {
                found[std::size_t(i)] = node;
                --remaining;
            }
            return remaining > 0;
        }
    } walk(names, found);
    if (walk.remaining > 0)
        base.traverse(walk);
}

pugi::xml_node firstDescendant(pugi::xml_node base, const char *name)
{
    // The first wanted element is nearly always the first child: a plain
    // walk without building a name table.
    const std::size_t length = std::strlen(name);
    const auto matches = [&](const char *element) {
        const char *local = element;
        const char *p = element;
        bool ascii = true;
        for (; *p; ++p) {
            if (*p == ':')
                local = p + 1;
            else if (static_cast<unsigned char>(*p) >= 0x80)
                ascii = false;
        }
        if (ascii)
            return std::size_t(p - local) == length && equalsIgnoringAsciiCase(local, name, length);
        return QString::fromUtf8(local).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    pugi::xml_node node = base.first_child();
    while (node) {
        if (matches(node.name())) // "" for text nodes, as above
            return node;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        pugi::xml_node next = node.next_sibling();
        while (!next) {
            node = node.parent();
            if (!node || node == base)
                return {};
            next = node.next_sibling();
        }
        node = next;
    }
    return {};
}

// ---- Values ----------------------------------------------------------------------------------------------------

namespace {

// The text of a text element (exactly one child, a text node; the parser
// keeps such text in the element itself), raw as parsed; null otherwise.
const char *rawText(pugi::xml_node node)
{
    if (!node)
        return nullptr;
    const pugi::xml_node child = node.first_child();
    if (!child)
        return *node.value() ? node.value() : nullptr;
    if (*node.value() || child.next_sibling() || child.type() != pugi::node_pcdata)
        return nullptr;
    return child.value();
}

} // namespace

// Short texts met again and again in one file (type names, owners, file
// groups, collations, column names) share one string. The cache keeps its
// own copies of the keys: an item's text may be parsed into a document of
// its own that goes once the item is read.
class TextCache
{
public:
    QString get(const char *raw, std::size_t n)
    {
        if (n > kLongest)
            return QString::fromUtf8(raw, qsizetype(n));
        // An open-addressing table of entries whose keys lie one after the
        // other in one block: a look-up touches the slot, the entry and its
        // key, and nothing is allocated for a text met before.
        const std::uint64_t h = hash(raw, n);
        const auto tag = std::uint32_t(h >> 32);
        std::size_t slot = std::size_t(h) & m_mask;
        for (; m_slots[slot] != 0; slot = (slot + 1) & m_mask) {
            const Entry &e = m_entries[m_slots[slot] - 1];
            if (e.tag == tag && e.length == n && std::memcmp(m_keys.data() + e.offset, raw, n) == 0)
                return e.text;
        }
        QString text = QString::fromUtf8(raw, qsizetype(n));
        if (m_entries.size() < kMostEntries) {
            m_entries.push_back(Entry{tag, std::uint32_t(n), m_keys.size(), text});
            m_keys.insert(m_keys.end(), raw, raw + n);
            m_slots[slot] = std::uint32_t(m_entries.size());
            if (2 * m_entries.size() > m_slots.size())
                grow();
        }
        return text;
    }

private:
    struct Entry
    {
        std::uint32_t tag; // the upper half of the key's hash
        std::uint32_t length;
        std::size_t offset; // of the key in m_keys
        QString text;
    };

    static std::uint64_t hash(const char *p, std::size_t n)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }

    void grow()
    {
        m_slots.assign(m_slots.size() * 2, 0);
        m_mask = m_slots.size() - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries[i];
            std::size_t slot = std::size_t(hash(m_keys.data() + e.offset, e.length)) & m_mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = std::uint32_t(i + 1);
        }
    }

    static constexpr std::size_t kLongest = 40;
    static constexpr std::size_t kMostEntries = 200000;
    std::vector<std::uint32_t> m_slots = std::vector<std::uint32_t>(1024, 0); // entry + 1; 0 free
    std::size_t m_mask = 1023;
    std::vector<Entry> m_entries;
    std::vector<char> m_keys;
};

namespace {

// The value of a text element in the given form: Plain one line (line
// breaks removed), Lines with each line end as CR LF, Exact as it stands.
QString textValue(pugi::xml_node node, FieldForm form, TextCache *cache = nullptr)
{
    const char *raw = rawText(node);
    if (!raw || !*raw)
        return {};
    const std::size_t n = std::strlen(raw);
    const bool oneLine = !std::memchr(raw, '\n', n) && !std::memchr(raw, '\r', n);
    if (cache && oneLine)
        return cache->get(raw, n);
    QString text = QString::fromUtf8(raw, qsizetype(n));
    if (form == FieldForm::Exact || oneLine)
        return text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (form == FieldForm::Plain)
        text.remove(QLatin1String("\r\n"));
    return text;
}

// A decimal integer with optional blanks and sign; anything else goes the
// general way (xml::parseInt).
int intValue(pugi::xml_node node, int defaultValue)
{
    const char *raw = rawText(node);
    if (!raw)
        return defaultValue;
    const char *p = raw;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    long long value = 0;
    const char *digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 11)
        value = value * 10 + (*p++ - '0');
    if (*p == 0 && p != digits) {
        value = negative ? -value : value;
        if (value >= INT_MIN && value <= INT_MAX)
            return int(value);
        return defaultValue;
    }
    bool ok = false;
    const int parsed = xml::parseInt(textValue(node, FieldForm::Plain), ok);
    return ok ? parsed : defaultValue;
}

bool boolValue(pugi::xml_node node, bool defaultValue)
{
    const char *raw = rawText(node);
    if (!raw)
        return defaultValue;
    const std::size_t n = std::strlen(raw);
    if (n == 4 && equalsIgnoringAsciiCase(raw, "true", 4))
        return true;
    if (n == 5 && equalsIgnoringAsciiCase(raw, "false", 5))
        return false;
    bool ok = false;
    const bool parsed = xml::parseBool(textValue(node, FieldForm::Plain), ok);
    return ok ? parsed : defaultValue;
}

// A date of the file: an empty one, and the zero date (30 December 1899,
// midnight) that stands for none, read back as no date, as the loader
// gives it, so that a database compared with its own snapshot shows no
// change; an unreadable one as the time of reading.
QDateTime dateValue(pugi::xml_node node)
{
    const QString text = textValue(node, FieldForm::Plain);
    if (text.trimmed().isEmpty())
        return {};
    bool ok = false;
    const QDateTime value = parseSnapshotDate(text, ok);
    if (!ok)
        return QDateTime::currentDateTime();
    // (Compared by its fields: making a local date-time asks the system
    // for its time zone each time, under a lock all threads share.)
    return value.date() == QDate(1899, 12, 30) && value.time() == QTime(0, 0) ? QDateTime() : value;
}

} // namespace

// ---- Writing -----------------------------------------------------------------------------------------------------

// The document being saved, written as text in document order: every
// writer appends below the element it opened last. Without indentation.
// Kept in blocks, so that a large document grows without being copied.
class XmlOut
{
public:
    XmlOut()
    {
        m_block.reserve(kBlock);
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }

    void open(const char *name)
    {
        put('<');
        put(name);
        put('>');
        m_stack.push_back(name);
    }
    void close()
    {
        put("</");
        put(m_stack.back());
        put('>');
        m_stack.pop_back();
    }
    std::size_t depth() const { return m_stack.size(); }
    // Closes the elements opened since `depth` (after a failed writer, so
    // that the document stays well-formed).
    void closeTo(std::size_t depth)
    {
        while (m_stack.size() > depth)
            close();
    }

    void ascii(const char *name, const char *value)
    {
        if (!*value)
            return empty(name);
        put('<');
        put(name);
        put('>');
        put(value);
        put("</");
        put(name);
        put('>');
    }
    void integer(const char *name, int value)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", value);
        ascii(name, buffer);
    }
    void boolean(const char *name, bool value) { ascii(name, value ? "true" : "false"); }
    void emptyElement(const char *name) { empty(name); }
    void text(const char *name, QStringView value, FieldForm form)
    {
        if (value.isEmpty())
            return empty(name);
        put('<');
        put(name);
        put('>');
        appendEscaped(value, form == FieldForm::Exact);
        put("</");
        put(name);
        put('>');
    }

    // The document so far, closed with the root's end tag.
    template <class Fn>
    void forEachBlock(Fn fn) const
    {
        for (const std::string &block : m_blocks)
            fn(block);
        fn(m_block);
    }

private:
    static constexpr std::size_t kBlock = 4 << 20;

    void put(char c)
    {
        m_block.push_back(c);
    }
    void put(const char *text) { put(text, std::strlen(text)); }
    void put(const char *text, std::size_t n)
    {
        if (m_block.size() + n > kBlock && !m_block.empty()) {
            m_blocks.push_back(std::move(m_block));
            m_block = std::string();
            m_block.reserve(kBlock);
        }
        m_block.append(text, n);
    }
    void empty(const char *name)
    {
        put('<');
        put(name);
        put("/>");
    }

    // UTF-8 with the markup characters escaped; a CR is written as a
    // character reference when it must survive the parser's line-end
    // handling; other control characters as references.
    void appendEscaped(QStringView value, bool keepCR)
    {
        const char16_t *p = value.utf16();
        const char16_t *end = p + value.size();
        char run[256];
        std::size_t n = 0;
        const auto flush = [&] {
            put(run, n);
            n = 0;
        };
        for (; p < end; ++p) {
            if (n > sizeof run - 8)
                flush();
            const char16_t c = *p;
            if (c < 0x80) {
                if (c >= 0x20 && c != '&' && c != '<' && c != '>') {
                    run[n++] = char(c);
                    continue;
                }
                flush();
                switch (c) {
                case '&': put("&amp;"); break;
                case '<': put("&lt;"); break;
                case '>': put("&gt;"); break;
                case '\n':
                case '\t': put(char(c)); break;
                case '\r': keepCR ? put("&#13;") : put('\r'); break;
                default: {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "&#%d;", int(c));
                    put(buffer);
                }
                }
                continue;
            }
            char32_t code = c;
            if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1]))
                code = QChar::surrogateToUcs4(c, *++p);
            else if (QChar::isSurrogate(c))
                code = 0xFFFD;
            if (code < 0x800) {
                run[n++] = char(0xC0 | (code >> 6));
                run[n++] = char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                run[n++] = char(0xE0 | (code >> 12));
                run[n++] = char(0x80 | ((code >> 6) & 0x3F));
                run[n++] = char(0x80 | (code & 0x3F));
            } else {
                run[n++] = char(0xF0 | (code >> 18));
                run[n++] = char(0x80 | ((code >> 12) & 0x3F));
                run[n++] = char(0x80 | ((code >> 6) & 0x3F));
                run[n++] = char(0x80 | (code & 0x3F));
            }
        }
        flush();
    }

    std::vector<std::string> m_blocks;
    std::string m_block;
    std::vector<const char *> m_stack;
};

// ---- What each kind holds ----------------------------------------------------------------------------------------

// The sub-lists and sub-objects an item element may carry after its
// properties.
enum class Section : quint8 {
    Columns, Indexes, Constraints, ForeignKeys, Properties, Permissions, Dependencies, FullTextIndex, Partitions,
    NumberedProcedures, UDTTable, Login, Messages, Files, Stopwords
};

struct SectionInfo
{
    const char *collection; // element below the item
    const char *entry;      // entry element ("" for a single object)
    const char *child;      // the kind's child (getter) that holds it
    const KindInfo &(*entryKind)();
    bool sqlOnlyClass;      // entries created only while OracleServer is off
};

const SectionInfo &sectionInfo(Section section)
{
    static const SectionInfo infos[] = {
        {"Columns", "Column", "Columns", &model::kind_SQLColumn, true},
        {"Indexes", "Index", "Indexes", &model::kind_SQLIndex, true},
        {"Constraints", "Constraint", "Constraints", &model::kind_SQLConstraint, true},
        {"ForeignKeys", "ForeignKey", "ForeignKeys", &model::kind_SQLForeignKey, true},
        {"Properties", "Property", "Properties", &model::kind_SQLExtendedProperty, true},
        {"Permissions", "Permission", "Permissions", &model::kind_SQLPermission, true},
        {"Dependencies", "Dependency", "Dependencies", &model::kind_SQLDependency, true},
        {"FullTextIndex", "", "FullTextIndex", &model::kind_SQLFullTextIndex, false},
        {"Partitions", "Partition", "TablePartitions", &model::kind_SQLTablePartition, true},
        {"Procedures", "Procedure", "NumberedProcedures", &model::kind_SQLStoredProcedure, true},
        {"Table", "", "Table", &model::kind_SQLTable, true},
        {"Login", "", "Login", &model::kind_SQLLogin, false},
        {"Messages", "Message", "Messages", &model::kind_SQLContractMessage, false},
        {"Files", "File", "Files", &model::kind_SQLAssemblyFile, false},
        {"Stopwords", "Stopword", "Stopwords", &model::kind_SQLStopword, false},
    };
    return infos[int(section)];
}

struct SectionUse
{
    Section section;
    bool sqlOnly; // read and written only while OracleServer is off
};

// Every kind of the file, in the order of the file, written once:
//   X(Words, collection, item, list type, class, sqlOnlyClass, bareSaveName, sections...)
// Words names the kind's operations (LoadTables, SaveTables) and its list
// (FTables). A writer's error report names "Save" + Words, or only Words
// when bareSaveName is set. The sections follow the properties in file
// order. A user's login comes after its sub-lists; a stoplist's words
// come before its extended properties.
#define TAMZO_OBJECT_SECTIONS {S::Properties, false}, {S::Permissions, false}
#define TAMZO_CODE_SECTIONS {S::Properties, false}, {S::Permissions, false}, {S::Dependencies, false}
#define TAMZO_PROPERTY_SECTIONS {S::Properties, false}
#define TAMZO_SNAPSHOT_KINDS(X)                                                                                        \
    X(Tables, "Tables", "Table", 0, SQLTable, true, false, {S::Columns, false}, {S::Indexes, false},                \
      {S::Constraints, false}, {S::ForeignKeys, false}, {S::Properties, false}, {S::Permissions, false},              \
      {S::FullTextIndex, true}, {S::Partitions, true})                                                                 \
    X(Views, "Views", "View", 1, SQLView, true, false, TAMZO_CODE_SECTIONS, {S::Indexes, false},                       \
      {S::FullTextIndex, true})                                                                                        \
    X(Procedures, "Procedures", "Procedure", 2, SQLStoredProcedure, true, false, TAMZO_CODE_SECTIONS,                 \
      {S::NumberedProcedures, true})                                                                                   \
    X(Triggers, "Triggers", "Trigger", 3, SQLTrigger, true, false, TAMZO_CODE_SECTIONS)                               \
    X(Functions, "Functions", "Function", 4, SQLUserFunction, true, false, TAMZO_CODE_SECTIONS)                       \
    X(Defaults, "Defaults", "Default", 5, SQLDefault, false, false, TAMZO_OBJECT_SECTIONS)                            \
    X(Rules, "Rules", "Rule", 6, SQLRule, false, false, TAMZO_OBJECT_SECTIONS)                                        \
    X(UDTs, "UDTs", "UDT", 7, SQLUDT, true, false, {S::UDTTable, true}, TAMZO_OBJECT_SECTIONS)                        \
    X(Users, "Users", "User", 8, SQLUser, true, false, TAMZO_OBJECT_SECTIONS, {S::Login, true})                       \
    X(Roles, "Roles", "Role", 9, SQLRole, true, false, TAMZO_OBJECT_SECTIONS)                                         \
    X(Catalogs, "Catalogs", "Catalog", 11, SQLCatalog, true, false, {S::Permissions, false})                          \
    X(Diagrams, "Diagrams", "Diagram", 12, SQLDiagram, false, false)                                                  \
    X(Properties, "DBProperties", "Property", 10, SQLExtendedProperty, true, false)                                   \
    X(Synonyms, "Synonyms", "Synonym", 13, SQLSynonym, true, false, TAMZO_OBJECT_SECTIONS)                            \
    X(DDLTriggers, "DDLTriggers", "DDLTrigger", 14, SQLTrigger, true, false, TAMZO_CODE_SECTIONS)                     \
    X(Assemblies, "Assemblies", "Assembly", 15, SQLAssembly, false, false, TAMZO_OBJECT_SECTIONS, {S::Files, false})  \
    X(XMLSchemaCollections, "XMLSchemaCollections", "XMLSchemaCollection", 16, SQLXMLSchemaCollection, false, false,  \
      TAMZO_OBJECT_SECTIONS)                                                                                           \
    X(MessageTypes, "MessageTypes", "MessageType", 17, SQLMessageType, false, false, TAMZO_OBJECT_SECTIONS)           \
    X(Contracts, "Contracts", "Contract", 18, SQLContract, false, false, TAMZO_OBJECT_SECTIONS, {S::Messages, false}) \
    X(Queues, "Queues", "Queue", 19, SQLQueue, false, false, TAMZO_OBJECT_SECTIONS)                                   \
    X(Services, "Services", "Service", 20, SQLService, false, false, TAMZO_OBJECT_SECTIONS)                           \
    X(Routes, "Routes", "Route", 21, SQLRoute, false, false, TAMZO_OBJECT_SECTIONS)                                   \
    X(RemoteServiceBindings, "RemoteServiceBindings", "RemoteServiceBinding", 22, SQLRemoteServiceBinding, false,     \
      false, TAMZO_OBJECT_SECTIONS)                                                                                    \
    X(Schemas, "DBSchemas", "DBSchema", 23, SQLDBSchema, false, false, TAMZO_OBJECT_SECTIONS)                         \
    X(PartitionFunctions, "PartitionFunctions", "PartitionFunction", 24, SQLPartitionFunction, false, false,          \
      TAMZO_PROPERTY_SECTIONS)                                                                                         \
    X(PartitionSchemes, "PartitionSchemes", "PartitionScheme", 25, SQLPartitionScheme, false, false,                  \
      TAMZO_PROPERTY_SECTIONS)                                                                                         \
    X(Certificates, "Certificates", "Certificate", 26, SQLCertificate, false, false, TAMZO_OBJECT_SECTIONS)           \
    X(AsymmetricKeys, "AsymmetricKeys", "AsymmetricKey", 27, SQLAsymmetricKey, false, false, TAMZO_OBJECT_SECTIONS)   \
    X(SymmetricKeys, "SymmetricKeys", "SymmetricKey", 28, SQLSymmetricKey, false, false, TAMZO_OBJECT_SECTIONS)       \
    X(EventNotifications, "EventNotifications", "EventNotification", 29, SQLEventNotification, false, true,           \
      TAMZO_PROPERTY_SECTIONS)                                                                                         \
    X(Stoplists, "Stoplists", "Stoplist", 32, SQLStoplist, false, true, {S::Stopwords, false},                        \
      {S::Properties, false})                                                                                          \
    X(PlanGuides, "PlanGuides", "PlanGuide", 33, SQLPlanGuide, false, true, TAMZO_PROPERTY_SECTIONS)                  \
    X(BrokerPriorities, "BrokerPriorities", "BrokerPriority", 34, SQLBrokerPriority, false, true,                     \
      TAMZO_PROPERTY_SECTIONS)

// The kinds that have no class: a list of such a kind never holds objects.
//   X(Words, item, list type); the collection element is Words.
#define TAMZO_SNAPSHOT_PLACEHOLDERS(X)                                                                                 \
    X(Sequences, "Sequence", 30)                                                                                       \
    X(Packages, "Package", 31)

// One kind of the file: its collection and item elements, list type, class
// and the sections after its properties, in file order.
struct KindRow
{
    const char *collection;
    const char *item;
    int listType;
    const KindInfo &(*kind)();
    bool sqlOnlyClass;
    const char *words; // the operation names' kind words: "Tables" -> LoadTables
    std::vector<SectionUse> sections;
    // The name a writer's error report gives it when not "Save" + words.
    const char *saveName = nullptr;
};

enum class Kind {
#define TAMZO_KIND_ENUM(Words, ...) Words,
    TAMZO_SNAPSHOT_KINDS(TAMZO_KIND_ENUM)
#undef TAMZO_KIND_ENUM
};

// Every kind, in the order of the file. Built on first use, so that no
// other file's static initialisation depends on it.
std::span<const KindRow> allKindRows()
{
    using S = Section;
    static const KindRow rows[] = {
#define TAMZO_KIND_ROW(Words, collection, item, listType, Class, sqlOnlyClass, bareSaveName, ...)                     \
    {collection, item, listType, &model::kind_##Class, sqlOnlyClass, #Words, {__VA_ARGS__},                            \
     bareSaveName ? #Words : nullptr},
        TAMZO_SNAPSHOT_KINDS(TAMZO_KIND_ROW)
#undef TAMZO_KIND_ROW
    };
    return rows;
}

const KindRow &kindRow(Kind kind) { return allKindRows()[std::size_t(kind)]; }

// What a walk below one element looks for: the fields of a kind that
// apply, then further element names. Built once per kind and flag.
class Layout
{
public:
    Layout(const KindInfo &kind, bool oracle, std::vector<const char *> extra) : m_kind(&kind)
    {
        std::vector<const char *> names;
        for (std::size_t i = 0; i < kind.fields.size(); ++i) {
            if (oracle && kind.fields[i].sqlOnly)
                continue;
            m_fields.push_back(int(i));
            names.push_back(kind.fields[i].name);
        }
        for (const char *name : extra)
            names.push_back(name);
        m_names = NameSet(std::move(names));
    }
    const KindInfo &kind() const { return *m_kind; }
    const std::vector<int> &fields() const { return m_fields; }
    const NameSet &names() const { return m_names; }
    // The index of an extra name in a walk's results.
    std::size_t extra(std::size_t i) const { return m_fields.size() + i; }

private:
    const KindInfo *m_kind;
    std::vector<int> m_fields;
    NameSet m_names;
};

// ---- Passwords in definition texts -------------------------------------------------------------------------------

// The definition texts of users and application roles carry the password
// clause masked ("... WITH PASSWORD = N'********'"): the password a new
// login or role is created with lives only in its own property (the
// "Password" element, kept in its stored form), where the scripters take
// it. A definition that still holds the password in clear (quotes
// doubled), as older loaders wrote it, is written masked; reading leaves
// the mask in place.
namespace {

const QLatin1String kPasswordClause("PASSWORD = N'");
const QLatin1String kMaskedPasswordClause("PASSWORD = N'********'");

QString passwordClause(const QString &password)
{
    return kPasswordClause + QString(password).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The password that the item's definition may hold: a user's login's or
// a role's; empty for the other kinds.
QString definitionPassword(const KindRow &row, const KindRef &item)
{
    if (&row == &kindRow(Kind::Users)) {
        const com::ComPtr<ILogin> login = static_cast<ISQLUser *>(item.get())->Login();
        return login ? login->Password() : QString();
    }
    if (&row == &kindRow(Kind::Roles))
        return static_cast<ISQLRole *>(item.get())->Password();
    return {};
}

} // namespace

// ---- Reading -----------------------------------------------------------------------------------------------------

struct Reader
{
    TDBxmlSchema &doc;
    bool oracle;
    // The short texts shared while reading (each thread that reads has
    // its own); null: the document's.
    TextCache *texts = nullptr;
    // The layouts this reader has used, so that it takes the lock of the
    // shared ones once per layout.
    std::vector<std::pair<const void *, const Layout *>> used{};

    IEvents *events() const { return doc.Events.get(); }

    template <class Make>
    const Layout &usedLayout(const void *key, Make make)
    {
        for (const auto &[k, layout] : used)
            if (k == key)
                return *layout;
        const Layout &layout = make();
        used.emplace_back(key, &layout);
        return layout;
    }

    // The layout of an item of `row`: its fields and its sections'
    // collection elements.
    // Layouts are made once and shared by every document (a loader may save
    // on its own thread while the main program loads).
    static std::mutex &layoutLock()
    {
        static std::mutex lock;
        return lock;
    }

    const Layout &itemLayout(const KindRow &row)
    {
        return usedLayout(&row, [&]() -> const Layout & { return sharedItemLayout(row); });
    }
    const Layout &sharedItemLayout(const KindRow &row)
    {
        static std::map<std::pair<const KindRow *, bool>, std::unique_ptr<Layout>> cache;
        const std::lock_guard<std::mutex> guard(layoutLock());
        auto &slot = cache[{&row, oracle}];
        if (!slot) {
            std::vector<const char *> extra;
            for (const SectionUse &use : row.sections)
                extra.push_back(sectionInfo(use.section).collection);
            slot = std::make_unique<Layout>(row.kind(), oracle, extra);
        }
        return *slot;
    }
    // The layout of an entry of a part kind: its fields and its own
    // sub-lists.
    const Layout &entryLayout(const KindInfo &kind)
    {
        return usedLayout(&kind, [&]() -> const Layout & { return sharedEntryLayout(kind); });
    }
    const Layout &sharedEntryLayout(const KindInfo &kind)
    {
        static std::map<std::pair<const KindInfo *, bool>, std::unique_ptr<Layout>> cache;
        const std::lock_guard<std::mutex> guard(layoutLock());
        auto &slot = cache[{&kind, oracle}];
        if (!slot) {
            std::vector<const char *> extra;
            if (&kind == &model::kind_SQLIndex() || &kind == &model::kind_SQLConstraint())
                extra = {"IColumns"};
            else if (&kind == &model::kind_SQLForeignKey())
                extra = {"IColumns", "References", "Reference"};
            else if (&kind == &model::kind_SQLFullTextIndex())
                extra = {"FullTextColumns"};
            slot = std::make_unique<Layout>(kind, oracle, extra);
        }
        return *slot;
    }

    void setFields(const Layout &layout, void *object, const std::vector<pugi::xml_node> &found)
    {
        TextCache *cache = texts ? texts : doc.m_texts.get();
        const KindInfo &kind = layout.kind();
        for (std::size_t i = 0; i < layout.fields().size(); ++i) {
            const FieldDef &field = kind.fields[layout.fields()[i]];
            const pugi::xml_node node = found[i];
            switch (field.type) {
            case FieldType::Text:
                if (field.form == FieldForm::Secret)
                    field.set.Text(object, DecodePassword(textValue(node, FieldForm::Plain)));
                else if (field.form == FieldForm::Continued)
                    field.set.Text(object, textValue(node, FieldForm::Plain)
                                               .replace(QLatin1String("\\n"), QLatin1String("\\\r\n")));
                else
                    field.set.Text(object, textValue(node, field.form, cache));
                break;
            case FieldType::Integer: field.set.Integer(object, intValue(node, 0)); break;
            case FieldType::Boolean: field.set.Boolean(object, boolValue(node, false)); break;
            case FieldType::DateTime:
                field.set.DateTime(object, dateValue(node));
                break;
            }
        }
    }

    KindRef create(const KindInfo &kind, bool withOptions)
    {
        KindRef object = model::createKind(kind);
        kind.initialise(object.get(), events(), withOptions ? doc.Options.get() : nullptr);
        return object;
    }

    static com::ComPtr<com::IUnknown> child(const KindRef &object, const char *name)
    {
        for (const ChildDef &child : object.kind().children)
            if (std::strcmp(child.name, name) == 0)
                return child.get(object.get());
        throw std::logic_error(std::string("no sub-list ") + name);
    }

    static com::IDispatch *dispatch(const KindRef &object)
    {
        return com::queryAs<com::IDispatch>(object.unknown()).get(); // the object is held by `object`
    }

    // The entries of a sub-list: the first `entry` element below
    // `collection` and its following siblings of the same name.
    template <class Fn>
    static void forEachEntry(pugi::xml_node collection, const char *entry, Fn fn)
    {
        if (!collection)
            return;
        pugi::xml_node first = firstDescendant(collection, entry);
        if (!first || !hasChildNodes(first))
            return;
        const QByteArray name = QByteArray(first.name()).toLower();
        for (pugi::xml_node node = first; node; node = node.next_sibling()) {
            if (node != first && (node.type() != pugi::node_element || !sameName(node.name(), name)))
                continue;
            fn(node);
        }
    }
    static bool sameName(const char *element, const QByteArray &lower)
    {
        const std::size_t n = std::strlen(element);
        if (n == std::size_t(lower.size()) && equalsIgnoringAsciiCase(element, lower.constData(), n))
            return true;
        return hasNonAscii(element, n) && QString::fromUtf8(element).toLower() == QString::fromUtf8(lower);
    }

    // The entries of a sub-list below the first element of its collection
    // name below `base`.
    void readSection(pugi::xml_node base, Section section, com::IUnknown *list)
    {
        const SectionInfo &info = sectionInfo(section);
        readParts(firstDescendant(base, info.collection), info.entry, info.entryKind(), info.sqlOnlyClass, list);
    }

    // A list of parts of `kind` below `collection`.
    void readParts(pugi::xml_node collection, const char *entry, const KindInfo &kind, bool sqlOnlyClass,
                   com::IUnknown *list)
    {
        const model::AnyList target(list);
        forEachEntry(collection, entry, [&](pugi::xml_node node) {
            if (sqlOnlyClass && oracle)
                return;
            KindRef part = create(kind, false);
            readPart(node, part);
            target.add(dispatch(part));
        });
    }

    // One part: its fields and its own sub-lists.
    void readPart(pugi::xml_node node, const KindRef &part)
    {
        const Layout &layout = entryLayout(part.kind());
        std::vector<pugi::xml_node> found;
        firstDescendants(node, layout.names(), found);
        setFields(layout, part.get(), found);
        const KindInfo &kind = part.kind();
        if (&kind == &model::kind_SQLIndex() || &kind == &model::kind_SQLConstraint()) {
            readKeyColumns(found[layout.extra(0)], child(part, "Columns").get());
        } else if (&kind == &model::kind_SQLForeignKey()) {
            readKeyColumns(found[layout.extra(0)], child(part, "Columns").get());
            // Referenced columns: only when "References" is there, but taken
            // from the first "Reference" anywhere below the key.
            if (found[layout.extra(1)] && found[layout.extra(2)]) {
                const model::AnyList references(child(part, "References").get());
                const pugi::xml_node first = found[layout.extra(2)];
                for (pugi::xml_node entry = first; entry; entry = entry.next_sibling()) {
                    if (entry != first && (entry.type() != pugi::node_element ||
                                           !sameName(entry.name(), QByteArrayLiteral("reference"))))
                        continue;
                    if (oracle)
                        continue;
                    KindRef column = create(model::kind_SQLConstraintCol(), false);
                    readPart(entry, column);
                    references.add(dispatch(column));
                }
            }
        } else if (&kind == &model::kind_SQLFullTextIndex()) {
            readParts(found[layout.extra(0)], "FullTextColumn", model::kind_SQLFullTextColumn(), false,
                      child(part, "FullTextColumns").get());
        }
    }

    void readKeyColumns(pugi::xml_node collection, com::IUnknown *list)
    {
        readParts(collection, "IColumn", model::kind_SQLConstraintCol(), true, list);
    }

    // A sub-object the item already holds (a table's or view's full-text
    // index, a user's login): filled only from an element with content.
    void readObject(pugi::xml_node element, com::IUnknown *object, const KindInfo &kind)
    {
        if (!element || !hasChildNodes(element) || !object)
            return;
        KindRef target(object, kind);
        if (target)
            readPart(element, target);
    }
    void readFullTextIndex(pugi::xml_node element, com::IUnknown *index)
    {
        readObject(element, index, model::kind_SQLFullTextIndex());
    }

    // The foreign keys of `table`, each told the table it belongs to.
    void readForeignKeys(pugi::xml_node collection, ITable *table)
    {
        forEachEntry(collection, "ForeignKey", [&](pugi::xml_node node) {
            if (oracle)
                return;
            KindRef key = create(model::kind_SQLForeignKey(), false);
            static_cast<ISQLForeignKey *>(key.get())->SetTable(table);
            readPart(node, key);
            int index = 0;
            table->ForeignKeys()->Add(dispatch(key), index);
        });
    }

    void readNumberedProcedures(pugi::xml_node collection, ISQLStoredProcedure *procedure)
    {
        static const NameSet names({"Text", "Number"});
        forEachEntry(collection, "Procedure", [&](pugi::xml_node node) {
            std::vector<pugi::xml_node> found;
            firstDescendants(node, names, found);
            procedure->AddNumberedProcedure(intValue(found[1], 0), textValue(found[0], FieldForm::Lines));
        });
    }

    void readUDTTable(pugi::xml_node element, ISQLUDT *type)
    {
        if (!element || !hasChildNodes(element))
            return;
        static const NameSet names({"Owner", "Name", "ID", "Columns", "Indexes", "Constraints"});
        std::vector<pugi::xml_node> found;
        firstDescendants(element, names, found);
        type->CreateTableType(intValue(found[2], 0), textValue(found[1], FieldForm::Plain),
                              textValue(found[0], FieldForm::Plain));
        const com::ComPtr<ISQLTable> table = type->Table();
        if (!table)
            return;
        readParts(found[3], "Column", model::kind_SQLColumn(), true, table->Columns().get());
        readParts(found[4], "Index", model::kind_SQLIndex(), true, table->Indexes().get());
        readParts(found[5], "Constraint", model::kind_SQLConstraint(), true, table->Constraints().get());
    }

    // One item of a kind: its fields, then its sections in order.
    void readItem(const KindRow &row, pugi::xml_node node, const KindRef &item)
    {
        const Layout &layout = itemLayout(row);
        std::vector<pugi::xml_node> found;
        firstDescendants(node, layout.names(), found);
        setFields(layout, item.get(), found);
        for (std::size_t s = 0; s < row.sections.size(); ++s) {
            const SectionUse &use = row.sections[s];
            if (use.sqlOnly && oracle)
                continue;
            const SectionInfo &info = sectionInfo(use.section);
            const pugi::xml_node element = found[layout.extra(s)];
            switch (use.section) {
            case Section::ForeignKeys: {
                const auto table = com::queryAs<ITable>(item.unknown());
                readForeignKeys(element, table.get());
                break;
            }
            case Section::FullTextIndex:
                readFullTextIndex(element, child(item, info.child).get());
                break;
            case Section::Login:
                readObject(element, child(item, info.child).get(), info.entryKind());
                break;
            case Section::NumberedProcedures:
                readNumberedProcedures(element, static_cast<ISQLStoredProcedure *>(item.get()));
                break;
            case Section::UDTTable:
                readUDTTable(element, static_cast<ISQLUDT *>(item.get()));
                break;
            default:
                readParts(element, info.entry, info.entryKind(), info.sqlOnlyClass, child(item, info.child).get());
            }
        }
        if (&row == &kindRow(Kind::Diagrams))
            setDiagramBinaries(static_cast<ISQLDiagram *>(item.get()));
        else if (&row == &kindRow(Kind::Assemblies))
            setFileBinaries(static_cast<ISQLAssembly *>(item.get()));
        else if (&row == &kindRow(Kind::Certificates))
            setThumbprintBytes(static_cast<ISQLCertificate *>(item.get()));
        else if (&row == &kindRow(Kind::AsymmetricKeys))
            setThumbprintBytes(static_cast<ISQLAsymmetricKey *>(item.get()));
    }

    // The thumbprint's bytes from its hexadecimal text.
    template <class Key>
    static void setThumbprintBytes(Key *key)
    {
        key->SetThumbprintBytes(hexBytes(key->Thumbprint()));
    }

    // The diagram's binary contents from its hexadecimal texts.
    static QByteArray hexBytes(const QString &text) { return HexTextToBytes(text); }
    static void setDiagramBinaries(ISQLDiagram *diagram)
    {
        diagram->SetDSRefBinary(hexBytes(diagram->DSRefData()));
        diagram->SetSchemaBinary(hexBytes(diagram->SchemaData()));
    }
    // Each file's bytes from its hexadecimal lines.
    static void setFileBinaries(ISQLAssembly *assembly)
    {
        const com::ComPtr<IPropertyList> files = assembly->Files();
        for (int i = 0, n = files ? files->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            files->GetItem(i, item);
            if (const auto file = com::queryAs<IAssemblyFile>(item.get()))
                file->SetContentBinary(hexBytes(file->Content().remove(QLatin1String("\\\r\n"))));
        }
    }
};

// ---- Writing items -----------------------------------------------------------------------------------------------

namespace {

// Whether the object holds its kind's values of a new object.
bool untouched(const KindRef &object)
{
    const KindInfo &kind = object.kind();
    const KindRef fresh(kind.make().get(), kind);
    return fresh && model::sameValues(kind, object.get(), fresh.get());
}

} // namespace

struct Writer
{
    XmlOut &out;
    bool oracle;

    // `password`: the password to mask in the definition text.
    void writeFields(const KindInfo &kind, void *object, const QString &password = QString())
    {
        for (const FieldDef &field : kind.fields) {
            if (field.sqlOnly && oracle)
                continue;
            switch (field.type) {
            case FieldType::Text:
                if (field.form == FieldForm::Secret)
                    out.text(field.name, EncodePassword(field.get.Text(object)), FieldForm::Plain);
                else if (field.form == FieldForm::Continued)
                    out.text(field.name,
                             field.get.Text(object).replace(QLatin1String("\\\r\n"), QLatin1String("\\n")),
                             FieldForm::Plain);
                else if (!password.isEmpty() && std::strcmp(field.name, "Definition") == 0)
                    out.text(field.name,
                             field.get.Text(object).replace(passwordClause(password), kMaskedPasswordClause),
                             field.form);
                else
                    out.text(field.name, field.get.Text(object), field.form);
                break;
            case FieldType::Integer: out.integer(field.name, field.get.Integer(object)); break;
            case FieldType::Boolean: out.boolean(field.name, field.get.Boolean(object)); break;
            case FieldType::DateTime: {
                // A route without a lifetime is saved with the zero date:
                // an empty date reads back as now, which would make it one
                // that has just expired.
                QDateTime value = field.get.DateTime(object);
                if (!value.isValid() && std::strcmp(field.name, "Lifetime") == 0)
                    value = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
                out.ascii(field.name, snapshotDateText(value).toLatin1().constData());
                break;
            }
            }
        }
    }

    static com::ComPtr<com::IUnknown> child(const KindRef &object, const char *name)
    {
        return Reader::child(object, name);
    }

    void writeSection(Section section, com::IUnknown *list)
    {
        const SectionInfo &info = sectionInfo(section);
        writeParts(info.collection, info.entry, info.entryKind(), list);
    }

    // A list of parts: collection, then each entry with its own sub-lists.
    void writeParts(const char *collection, const char *entry, const KindInfo &kind, com::IUnknown *list)
    {
        const model::AnyList parts(list);
        const int n = parts.count();
        if (n <= 0)
            return;
        out.open(collection);
        for (int i = 0; i < n; ++i) {
            const com::ComPtr<com::IDispatch> item = parts.item(i);
            KindRef part(item.get(), kind);
            if (!part)
                throw std::runtime_error(QStringLiteral("%1 %2 is not a %3").arg(QLatin1String(entry)).arg(i)
                                             .arg(QLatin1String(kind.className)).toStdString());
            out.open(entry);
            writePart(part);
            out.close();
        }
        out.close();
    }

    void writePart(const KindRef &part)
    {
        const KindInfo &kind = part.kind();
        writeFields(kind, part.get());
        if (&kind == &model::kind_SQLIndex() || &kind == &model::kind_SQLConstraint()) {
            writeParts("IColumns", "IColumn", model::kind_SQLConstraintCol(), child(part, "Columns").get());
        } else if (&kind == &model::kind_SQLForeignKey()) {
            writeParts("IColumns", "IColumn", model::kind_SQLConstraintCol(), child(part, "Columns").get());
            writeParts("References", "Reference", model::kind_SQLConstraintCol(), child(part, "References").get());
        } else if (&kind == &model::kind_SQLFullTextIndex()) {
            writeParts("FullTextColumns", "FullTextColumn", model::kind_SQLFullTextColumn(),
                       child(part, "FullTextColumns").get());
        }
    }

    void writeItem(const KindRow &row, const KindRef &item)
    {
        writeFields(row.kind(), item.get(), definitionPassword(row, item));
        for (const SectionUse &use : row.sections) {
            if (use.sqlOnly && oracle)
                continue;
            const SectionInfo &info = sectionInfo(use.section);
            switch (use.section) {
            case Section::FullTextIndex:
            case Section::Login: {
                const com::ComPtr<com::IUnknown> object = child(item, info.child);
                KindRef held(object.get(), info.entryKind());
                // Every user holds a login: one never filled is left out.
                if (held && use.section == Section::Login && untouched(held))
                    break;
                if (held) {
                    out.open(info.collection);
                    writePart(held);
                    out.close();
                }
                break;
            }
            case Section::NumberedProcedures: {
                const model::AnyList numbered(child(item, info.child).get());
                const int n = numbered.count();
                if (n <= 0)
                    break;
                out.open("Procedures");
                for (int i = 0; i < n; ++i) {
                    const auto procedure = com::queryAs<IStoredProcedure>(numbered.item(i).get());
                    if (!procedure)
                        throw std::runtime_error("a numbered procedure is not a procedure");
                    out.open("Procedure");
                    out.integer("Number", procedure->ID());
                    out.text("Text", procedure->Definition(), FieldForm::Lines);
                    out.close();
                }
                out.close();
                break;
            }
            case Section::UDTTable: {
                const com::ComPtr<ISQLTable> table = static_cast<ISQLUDT *>(item.get())->Table();
                if (!table)
                    break;
                out.open("Table");
                out.integer("ID", table->ID());
                out.text("Name", table->Name(), FieldForm::Plain);
                out.text("Owner", table->Owner(), FieldForm::Plain);
                writeParts("Columns", "Column", model::kind_SQLColumn(), table->Columns().get());
                writeParts("Indexes", "Index", model::kind_SQLIndex(), table->Indexes().get());
                writeParts("Constraints", "Constraint", model::kind_SQLConstraint(), table->Constraints().get());
                out.close();
                break;
            }
            default:
                writeParts(info.collection, info.entry, info.entryKind(), child(item, info.child).get());
            }
        }
    }
};

} // namespace snapshot

using namespace snapshot;

// ---- Dates -----------------------------------------------------------------------------------------------------------

QString snapshotDateText(const QDateTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QString();
}

namespace {

// "yyyy-MM-ddThh:mm:ss" or "yyyy-MM-ddThh:mm:ss.zzz" as a local date-time,
// as QDateTime::fromString reads it in ISO form; nothing for another text
// or a date or time that does not exist (the slow way reads those).
std::optional<QDateTime> writtenDate(const QString &t)
{
    const qsizetype n = t.size();
    if (n != 19 && n != 23)
        return std::nullopt;
    const QChar *c = t.constData();
    const auto number = [&](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t u = c[i].unicode();
            if (u < u'0' || u > u'9')
                return -1;
            value = value * 10 + (u - u'0');
        }
        return value;
    };
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u'T' || c[13] != u':' || c[16] != u':' || (n == 23 && c[19] != u'.'))
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int ms = n == 23 ? number(20, 3) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

QDateTime parseSnapshotDate(const QString &text, bool &ok)
{
    ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The form the snapshot writer uses, read field by field.
    if (const std::optional<QDateTime> written = writtenDate(t)) {
        ok = true;
        return *written;
    }
    QDateTime value = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (value.isValid()) {
        ok = true;
        return value;
    }
    // Older files: the local short date and long time form, with the
    // time left out at midnight.
    const QLocale locale = QLocale::system();
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QStringList formats = {shortDate + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat),
                           shortDate + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat), shortDate};
    for (const char *date : {"M/d/yyyy", "d/M/yyyy", "d.M.yyyy", "yyyy-MM-dd"})
        for (const char *time : {" h:mm:ss AP", " H:mm:ss", ""})
            formats << QLatin1String(date) + QLatin1String(time);
    for (const QString &format : formats) {
        value = locale.toDateTime(t, format);
        if (!value.isValid())
            value = QLocale::c().toDateTime(t, format);
        if (value.isValid()) {
            ok = true;
            return value;
        }
    }
    return {};
}

// ---- TDBxmlSchema ---------------------------------------------------------------------------------------------------

TDBxmlSchema::TDBxmlSchema() : m_texts(std::make_unique<TextCache>()) {}

// The lists are released, not emptied: a load ends with the caller taking
// the lists it wants and freeing the document. Nothing read holds itself
// (a foreign key does not hold its table), so the last release of a list
// frees its objects.
TDBxmlSchema::~TDBxmlSchema() = default;

com::ComPtr<IObjectList> &TDBxmlSchema::listField(int listType)
{
    switch (listType) {
#define TAMZO_LIST_CASE(Words, collection, item, listType, ...)                                                        \
    case listType: return F##Words;
#define TAMZO_PLACEHOLDER_LIST_CASE(Words, item, listType) case listType: return F##Words;
        TAMZO_SNAPSHOT_KINDS(TAMZO_LIST_CASE)
        TAMZO_SNAPSHOT_PLACEHOLDERS(TAMZO_PLACEHOLDER_LIST_CASE)
#undef TAMZO_LIST_CASE
#undef TAMZO_PLACEHOLDER_LIST_CASE
    }
    throw std::logic_error("no list of that type");
}

com::ComPtr<IObjectList> TDBxmlSchema::List(int ListType) const
{
    if (ListType < 0 || ListType > 34)
        return {};
    return const_cast<TDBxmlSchema *>(this)->listField(ListType);
}

pugi::xml_node TDBxmlSchema::rootElement() const { return m_document.document_element(); }

namespace snapshot {
namespace {

// The names the readers look for below the root: the first element of
// every collection name (and the first "Table", which the tables reader
// starts from), and the header's values.
const std::vector<const char *> &collectionNames()
{
    static const std::vector<const char *> names = [] {
        std::vector<const char *> result;
        for (const KindRow &row : allKindRows())
            result.push_back(row.collection);
#define TAMZO_PLACEHOLDER_COLLECTION(Words, ...) result.push_back(#Words);
        TAMZO_SNAPSHOT_PLACEHOLDERS(TAMZO_PLACEHOLDER_COLLECTION)
#undef TAMZO_PLACEHOLDER_COLLECTION
        result.push_back("Table");
        return result;
    }();
    return names;
}

int collectionIndex(const char *name)
{
    const std::vector<const char *> &names = collectionNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0)
            return int(i);
    throw std::logic_error(std::string("no collection ") + name);
}

const NameSet &headerNames()
{
    static const NameSet names({"Server", "Database", "Saved", "ServerType", "ServerVersion"});
    return names;
}

// What an outline notes (see Outline::scan): the header's names, then the
// collection names; and the kinds' item names.
const NameSet &outlineWanted()
{
    static const NameSet names = [] {
        std::vector<const char *> all{"Server", "Database", "Saved", "ServerType", "ServerVersion"};
        for (const char *name : collectionNames())
            all.push_back(name);
        return NameSet(all);
    }();
    return names;
}
constexpr std::size_t kHeaderCount = 5;

const std::vector<const char *> &itemNames()
{
    static const std::vector<const char *> names = [] {
        std::vector<const char *> result;
        for (const KindRow &row : allKindRows())
            result.push_back(row.item);
#define TAMZO_PLACEHOLDER_ITEM(Words, item, ...) result.push_back(item);
        TAMZO_SNAPSHOT_PLACEHOLDERS(TAMZO_PLACEHOLDER_ITEM)
#undef TAMZO_PLACEHOLDER_ITEM
        return result;
    }();
    return names;
}

int itemIndex(const char *name)
{
    const std::vector<const char *> &names = itemNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0)
            return int(i);
    throw std::logic_error(std::string("no item ") + name);
}

const NameSet &outlineItems()
{
    static const NameSet names(itemNames());
    return names;
}

// The first element of collection I below the root, from the outline:
// its index, or -1.
int outlinedCollection(const Outline &outline, std::size_t i) { return outline.first(kHeaderCount + i); }

// Whether the readers find in the outline all they look for as a walk
// through the whole tree would find it: the header's values and the first
// "Table" on the outline's three levels, every collection on the second
// level with its first item on the third, and, below the third level,
// no element of its kind's item name outside its items (which a second
// read after the items were let go would come upon).
bool outlineServes(const Outline &outline)
{
    for (std::size_t i = 0; i < kHeaderCount; ++i)
        if (outline.first(i) == Outline::Deep)
            return false;
    const std::vector<const char *> &collections = collectionNames();
    for (std::size_t c = 0; c < collections.size(); ++c) {
        const int found = outlinedCollection(outline, c);
        if (found == Outline::None)
            continue;
        if (found == Outline::Deep)
            return false;
        if (std::strcmp(collections[c], "Table") == 0)
            continue; // the tables' first item: its siblings are on its level
        if (outline.elements()[std::size_t(found)].depth != 2)
            return false;
        // The item names read below this collection name.
        auto check = [&](const char *item) {
            const std::size_t it = std::size_t(itemIndex(item));
            return outline.firstWithin(found, it) != Outline::Deep && !outline.deepElsewhere(found, it);
        };
        for (const KindRow &row : allKindRows())
            if (std::strcmp(row.collection, collections[c]) == 0 && !check(row.item))
                return false;
#define TAMZO_PLACEHOLDER_CHECK(Words, item, ...)                                                                      \
    if (std::strcmp(#Words, collections[c]) == 0 && !check(item))                                                      \
        return false;
        TAMZO_SNAPSHOT_PLACEHOLDERS(TAMZO_PLACEHOLDER_CHECK)
#undef TAMZO_PLACEHOLDER_CHECK
    }
    return true;
}

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_ws_pcdata_single;
// Items a reading thread takes at a time.
constexpr std::size_t kItemsPerTask = 16;

} // namespace
} // namespace snapshot

void TDBxmlSchema::freeText(char *text)
{
    if (text)
        pugi::get_memory_deallocation_function()(text);
}

pugi::xml_node TDBxmlSchema::collectionElement(const char *name)
{
    static const NameSet set(snapshot::collectionNames());
    if (!m_collectionsFound) {
        firstDescendants(rootElement(), set, m_collections);
        m_collectionsFound = true;
    }
    return m_collections[std::size_t(snapshot::collectionIndex(name))];
}

pugi::xml_node TDBxmlSchema::parseOutlined(int index, pugi::xml_document &document, bool inPlace)
{
    const snapshot::Outline::Element &e = m_outline->elements()[std::size_t(index)];
    char *text = m_text.get() + e.begin;
    const std::size_t size = e.end - e.begin;
    const pugi::xml_parse_result result =
        inPlace ? document.load_buffer_inplace(text, size, snapshot::kParseFlags, pugi::encoding_utf8)
                : document.load_buffer(text, size, snapshot::kParseFlags, pugi::encoding_utf8);
    if (!result || !document.document_element())
        throw std::runtime_error(std::string("Cannot read the element at offset ") + std::to_string(e.begin) + ": " +
                                 result.description());
    return document.document_element();
}

bool TDBxmlSchema::StartLoad(const QString &Value, IEvents *EventHandler, com::IDispatch *ComparisionOptions)
{
    Events = com::ComPtr<IEvents>(EventHandler);
    Options = com::ComPtr<com::IDispatch>(ComparisionOptions);
    const QString quotedName = QLatin1Char('"') + Value + QLatin1Char('"');

    // The file's text: read through its outline when it is of the plain
    // form, else parsed in place (the document then owns the text).
    m_texts = std::make_unique<TextCache>();
    m_document.reset();
    m_outline.reset();
    m_text.reset();
    m_textSize = 0;
    m_collections.clear();
    m_collectionsFound = false;
    QString parseError;
    {
        QFile file(Value);
        if (!file.open(QIODevice::ReadOnly)) {
            parseError = file.errorString();
        } else {
            const qint64 size = file.size();
            void *buffer = pugi::get_memory_allocation_function()(size_t(size) + 1);
            if (buffer)
                snapshot::preferLargePages(buffer, size_t(size) + 1);
            const std::size_t threads = snapshot::threadsFor(std::size_t(size));
            if (!buffer || !snapshot::readFile(file.handle(), static_cast<char *>(buffer), std::size_t(size), threads)) {
                if (buffer)
                    pugi::get_memory_deallocation_function()(buffer);
                parseError = file.errorString();
            } else {
                static_cast<char *>(buffer)[size] = 0; // the outline reads up to it
                auto outline = std::make_unique<snapshot::Outline>();
                if (outline->scan(static_cast<const char *>(buffer), size_t(size), snapshot::outlineWanted(),
                                  snapshot::outlineItems(), threads) &&
                    snapshot::outlineServes(*outline)) {
                    m_text.reset(static_cast<char *>(buffer));
                    m_textSize = size_t(size);
                    m_outline = std::move(outline);
                } else {
                    const pugi::xml_parse_result result =
                        m_document.load_buffer_inplace_own(buffer, size_t(size), snapshot::kParseFlags);
                    if (!result)
                        parseError = QStringLiteral("%1 at offset %2")
                                         .arg(QString::fromUtf8(result.description()))
                                         .arg(qlonglong(result.offset));
                    else if (!m_document.document_element())
                        parseError = QStringLiteral("No document element found");
                }
            }
        }
    }
    if (!parseError.isEmpty()) {
        m_document.reset();
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Invalid Snapshot File##The selected file ") + quotedName +
                              QStringLiteral(" is not a valid SQL Tamzo snapshot file. SQL Tamzo only supports "
                                             "snapshot files generated by SQL Tamzo.|") +
                              parseError,
                          -15);
        return false;
    }

    try {
        std::vector<pugi::xml_node> found;
        std::array<pugi::xml_document, snapshot::kHeaderCount> values;
        if (m_outline) {
            found.resize(snapshot::kHeaderCount);
            for (std::size_t i = 0; i < snapshot::kHeaderCount; ++i)
                if (const int at = m_outline->first(i); at >= 0)
                    found[i] = parseOutlined(at, values[i], false);
        } else {
            firstDescendants(rootElement(), snapshot::headerNames(), found);
        }
        FServer = textValue(found[0], FieldForm::Plain);
        FDatabase = textValue(found[1], FieldForm::Plain);
        FSaved = textValue(found[2], FieldForm::Plain);
        FServerType = intValue(found[3], 0);
        FServerVersion = intValue(found[4], 0);
        OracleServer = FServerVersion >= 4 && FServerVersion <= 7;
        if (FServer.isEmpty()) {
            StoreErrorDetails(Events.get(),
                              QStringLiteral("Invalid Snapshot##The selected file ") + quotedName +
                                  QStringLiteral(" does not contain valid or the neccessary SQL Tamzo snapshot "
                                                 "elements. Please check to ensure the file is not corrupt and you "
                                                 "have selected a valid snapshot."),
                              -15);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Invalid Snapshot##The selected file ") + quotedName +
                              QStringLiteral(" does not contain valid SQL Tamzo snapshot elements. Please check to "
                                             "ensure the file is not corrupt and you have selected a valid "
                                             "snapshot.|") +
                              QString::fromUtf8(e.what()),
                          -15);
        return false;
    }
}

namespace {
QString errorText(const std::exception &e)
{
    if (const auto *com = dynamic_cast<const com::ComError *>(&e))
        return com->message();
    return QString::fromUtf8(e.what());
}
} // namespace

bool TDBxmlSchema::loadKind(const KindRow &row)
{
    const QString operation = QStringLiteral("Load") + QLatin1String(row.words);
    try {
        if (m_outline) {
            loadOutlinedKind(row);
            return true;
        }
        Reader reader{*this, OracleServer};
        pugi::xml_node collection = collectionElement(row.collection);
        if (!collection)
            return true;
        // The tables reader starts from the first "Table" below the root.
        const pugi::xml_node first =
            &row == &kindRow(Kind::Tables) ? collectionElement("Table") : firstDescendant(collection, row.item);
        if (!first || !hasChildNodes(first))
            return true;
        com::ComPtr<IObjectList> &list = listField(row.listType);
        list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
        list->Initialise(row.listType, Events.get());
        const QByteArray name = QByteArray(first.name()).toLower();
        const bool schemaObject = row.kind().objectType >= 0;
        pugi::xml_node container = first.parent();
        if (ReleaseReadItems)
            forgetCollectionsWithin(container, name);
        pugi::xml_node next;
        for (pugi::xml_node node = first; node; node = next) {
            next = node.next_sibling();
            if (node != first && (node.type() != pugi::node_element || !Reader::sameName(node.name(), name)))
                continue;
            if (row.sqlOnlyClass && OracleServer)
                continue;
            KindRef item = reader.create(row.kind(), schemaObject);
            reader.readItem(row, node, item);
            int index = 0;
            list->Add(Reader::dispatch(item), index);
            if (ReleaseReadItems)
                container.remove_child(node);
        }
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in TDBxmlSchema.") + operation + QStringLiteral(": ") +
                                            errorText(e),
                          0);
        return false;
    }
}

void TDBxmlSchema::loadOutlinedKind(const KindRow &row)
{
    // As loadKind reads the whole tree, item by item from the outline.
    using snapshot::Outline;
    Outline &outline = *m_outline;
    const int collection = snapshot::outlinedCollection(outline, std::size_t(snapshot::collectionIndex(row.collection)));
    if (collection < 0)
        return;
    int first = &row == &kindRow(Kind::Tables)
                    ? snapshot::outlinedCollection(outline, std::size_t(snapshot::collectionIndex("Table")))
                    : outline.firstWithin(collection, std::size_t(snapshot::itemIndex(row.item)));
    if (first >= 0 && outline.element(first).released)
        first = Outline::None;
    if (first < 0 || !outline.element(first).hasChildNodes)
        return;
    com::ComPtr<IObjectList> &list = listField(row.listType);
    list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
    list->Initialise(row.listType, Events.get());
    const QByteArray name = QByteArray(outline.element(first).name, outline.element(first).nameLength).toLower();
    const bool schemaObject = row.kind().objectType >= 0;
    const int container = outline.element(first).parent;
    if (ReleaseReadItems) {
        // The collections found inside the items about to go go with them.
        const std::size_t collections = snapshot::collectionNames().size();
        for (std::size_t i = 0; i < collections; ++i) {
            for (int at = snapshot::outlinedCollection(outline, i); at >= 0; at = outline.element(at).parent) {
                const Outline::Element &e = outline.element(at);
                if (e.parent == container) {
                    if (sameElementName(e.name, e.nameLength, name))
                        outline.forget(snapshot::kHeaderCount + i);
                    break;
                }
            }
        }
    }
    std::vector<int> items;
    for (int at = first; at >= 0; at = outline.element(at).nextSibling) {
        const Outline::Element &e = outline.element(at);
        if (e.released || (at != first && !sameElementName(e.name, e.nameLength, name)))
            continue;
        if (row.sqlOnlyClass && OracleServer)
            continue;
        items.push_back(at);
    }
    // Each item is read from its own text (parsed from a copy: the file's
    // text stays as it is, so an item that failed can be read again), on
    // several threads when there are many; the items join the list in
    // order, up to the first that failed, whose error is raised then.
    std::vector<KindRef> read(items.size());
    std::vector<std::exception_ptr> failures(items.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&](TextCache *texts) {
        Reader worker{*this, OracleServer, texts};
        pugi::xml_document document;
        for (;;) {
            const std::size_t from = next.fetch_add(snapshot::kItemsPerTask);
            if (from >= items.size())
                return;
            for (std::size_t i = from; i < std::min(items.size(), from + snapshot::kItemsPerTask); ++i) {
                try {
                    const pugi::xml_node node = parseOutlined(items[i], document, false);
                    KindRef item = worker.create(row.kind(), schemaObject);
                    worker.readItem(row, node, item);
                    read[i] = std::move(item);
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            }
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(std::size_t(std::max(QThread::idealThreadCount(), 1)), items.size() / snapshot::kItemsPerTask);
    if (threads > 1) {
        std::vector<std::unique_ptr<TextCache>> texts;
        std::vector<std::jthread> helpers; // joined however this block is left
        for (std::size_t t = 1; t < threads; ++t) {
            texts.push_back(std::make_unique<TextCache>());
            helpers.emplace_back(work, texts.back().get());
        }
        work(m_texts.get());
        helpers.clear();
    } else {
        work(m_texts.get());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (failures[i])
            std::rethrow_exception(failures[i]);
        int index = 0;
        list->Add(Reader::dispatch(read[i]), index);
        read[i] = KindRef();
        if (ReleaseReadItems)
            outline.element(items[i]).released = true;
    }
}

void TDBxmlSchema::forgetCollectionsWithin(pugi::xml_node container, const QByteArray &itemName)
{
    // The collection elements found earlier that lie inside an item about
    // to be released are forgotten with it.
    for (pugi::xml_node &found : m_collections) {
        for (pugi::xml_node node = found; node; node = node.parent()) {
            if (node.parent() == container) {
                if (node.type() == pugi::node_element && Reader::sameName(node.name(), itemName))
                    found = pugi::xml_node();
                break;
            }
        }
    }
}

// The readers and writers of the kinds.
#define TAMZO_KIND_OPERATIONS(Words, ...)                                                                              \
    bool TDBxmlSchema::Load##Words() { return loadKind(kindRow(Kind::Words)); }                                       \
    bool TDBxmlSchema::Save##Words(IObjectList *List) { return saveKind(kindRow(Kind::Words), List); }
#define TAMZO_PLACEHOLDER_OPERATIONS(Words, item, listType)                                                            \
    bool TDBxmlSchema::Load##Words() { return loadPlaceholder(#Words, item, listType, #Words); }                       \
    bool TDBxmlSchema::Save##Words(IObjectList *List) { return savePlaceholder(#Words, List, #Words); }
TAMZO_SNAPSHOT_KINDS(TAMZO_KIND_OPERATIONS)
TAMZO_SNAPSHOT_PLACEHOLDERS(TAMZO_PLACEHOLDER_OPERATIONS)
#undef TAMZO_KIND_OPERATIONS
#undef TAMZO_PLACEHOLDER_OPERATIONS

bool TDBxmlSchema::loadPlaceholder(const char *collection, const char *item, int listType, const char *words)
{
    try {
        if (m_outline) {
            const int element =
                snapshot::outlinedCollection(*m_outline, std::size_t(snapshot::collectionIndex(collection)));
            const int first =
                element < 0 ? snapshot::Outline::None
                            : m_outline->firstWithin(element, std::size_t(snapshot::itemIndex(item)));
            if (first < 0 || m_outline->element(first).released || !m_outline->element(first).hasChildNodes)
                return true;
            com::ComPtr<IObjectList> &list = listField(listType);
            list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
            list->Initialise(listType, Events.get());
            return true;
        }
        const pugi::xml_node element = collectionElement(collection);
        if (!element)
            return true;
        const pugi::xml_node first = firstDescendant(element, item);
        if (!first || !hasChildNodes(first))
            return true;
        com::ComPtr<IObjectList> &list = listField(listType);
        list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
        list->Initialise(listType, Events.get());
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in TDBxmlSchema.Load") + QLatin1String(words) + QStringLiteral(": ") +
                              errorText(e),
                          0);
        return false;
    }
}

void TDBxmlSchema::StartSave(IEvents *EventHandler, const QString &ServerName, const QString &DatabaseName,
                             int ServerType, int ServerVersion)
{
    Events = com::ComPtr<IEvents>(EventHandler);
    OracleServer = ServerVersion >= 4 && ServerVersion <= 7;
    m_out = std::make_unique<XmlOut>();
    m_out->open("Data");
    m_out->open("Details");
    m_out->text("Server", ServerName, FieldForm::Plain);
    m_out->text("Database", DatabaseName, FieldForm::Plain);
    m_out->integer("ServerType", ServerType);
    m_out->integer("ServerVersion", ServerVersion);
    m_out->ascii("Saved", snapshotDateText(QDateTime::currentDateTime()).toLatin1().constData());
    m_out->close();
}

bool TDBxmlSchema::saveKind(const KindRow &row, IObjectList *list)
{
    if (!list || list->Count() <= 0)
        return true;
    const QString operation =
        row.saveName ? QLatin1String(row.saveName) : QStringLiteral("Save") + QLatin1String(row.words);
    const std::size_t depth = m_out ? m_out->depth() : 0;
    try {
        if (!m_out)
            throw std::logic_error("StartSave was not called");
        Writer writer{savingOut(), OracleServer};
        m_out->open(row.collection);
        for (int i = 0, n = list->Count(); i < n; ++i) {
            com::ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            KindRef item(entry.get(), row.kind());
            if (!item)
                throw std::runtime_error(QStringLiteral("item %1 of the list is not a %2")
                                             .arg(i)
                                             .arg(QLatin1String(row.kind().className))
                                             .toStdString());
            m_out->open(row.item);
            writer.writeItem(row, item);
            m_out->close();
        }
        m_out->close();
        return true;
    } catch (const std::exception &e) {
        if (m_out)
            m_out->closeTo(depth);
        StoreErrorDetails(Events.get(), QStringLiteral("Error in TDBxmlSchema.") + operation + QStringLiteral(": ") +
                                            errorText(e),
                          0);
        return false;
    }
}


bool TDBxmlSchema::savePlaceholder(const char *collection, IObjectList *list, const char *name)
{
    try {
        if (!list || list->Count() <= 0)
            return true;
        if (!m_out)
            throw std::logic_error("StartSave was not called");
        m_out->emptyElement(collection);
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in TDBxmlSchema.") + QLatin1String(name) + QStringLiteral(": ") +
                              errorText(e),
                          0);
        return false;
    }
}

QByteArray TDBxmlSchema::documentText() const
{
    if (!m_out)
        return {};
    QByteArray text;
    m_out->forEachBlock([&text](const std::string &block) { text.append(block.data(), qsizetype(block.size())); });
    text += "</Data>";
    return text;
}

const std::vector<TDBxmlSchema::SaveStep> &TDBxmlSchema::SaveOrder()
{
    static const std::vector<SaveStep> order = {
        {&TDBxmlSchema::SaveTables, otTable, false},
        {&TDBxmlSchema::SaveViews, otView, false},
        {&TDBxmlSchema::SaveProcedures, otSP, false},
        {&TDBxmlSchema::SaveTriggers, otTrigger, false},
        {&TDBxmlSchema::SaveFunctions, otFunction, false},
        {&TDBxmlSchema::SaveDefaults, otDefault, false},
        {&TDBxmlSchema::SaveRules, otRule, false},
        {&TDBxmlSchema::SaveUDTs, otUDT, false},
        {&TDBxmlSchema::SaveUsers, otUser, false},
        {&TDBxmlSchema::SaveRoles, otRole, false},
        {&TDBxmlSchema::SaveCatalogs, otCatalog, false},
        {&TDBxmlSchema::SaveDiagrams, otDiagram, false},
        {&TDBxmlSchema::SaveProperties, otDB, false},
        {&TDBxmlSchema::SaveSynonyms, otSynonym, false},
        {&TDBxmlSchema::SaveDDLTriggers, otDDLTrigger, false},
        {&TDBxmlSchema::SaveAssemblies, otAssembly, false},
        {&TDBxmlSchema::SaveXMLSchemaCollections, otXMLSchemaCollection, false},
        {&TDBxmlSchema::SaveMessageTypes, otMessageType, false},
        {&TDBxmlSchema::SaveContracts, otContract, false},
        {&TDBxmlSchema::SaveQueues, otQueue, false},
        {&TDBxmlSchema::SaveServices, otService, false},
        {&TDBxmlSchema::SaveRoutes, otRoute, false},
        {&TDBxmlSchema::SaveRemoteServiceBindings, otRemoteServiceBinding, false},
        {&TDBxmlSchema::SaveSchemas, otSchema, false},
        {&TDBxmlSchema::SavePartitionFunctions, otPartitionFunction, false},
        {&TDBxmlSchema::SavePartitionSchemes, otPartitionScheme, false},
        {&TDBxmlSchema::SaveCertificates, otCertificate, false},
        {&TDBxmlSchema::SaveAsymmetricKeys, otAsymmetricKey, false},
        {&TDBxmlSchema::SaveSymmetricKeys, otSymmetricKey, false},
        {&TDBxmlSchema::SaveEventNotifications, otEventNotification, false},
        {&TDBxmlSchema::SaveStoplists, otStoplist, true},
        {&TDBxmlSchema::SavePlanGuides, otPlanGuide, true},
        {&TDBxmlSchema::SaveBrokerPriorities, otBrokerPriority, true},
    };
    return order;
}

void TDBxmlSchema::EndSave(const QString &FileName)
{
    if (!m_out)
        throw ESnapshotError(QStringLiteral("No snapshot document to save"));
    SaveFile file(FileName);
    bool written = file.open(QIODevice::WriteOnly);
    m_out->forEachBlock([&](const std::string &block) {
        written = written && file.write(block.data(), qint64(block.size())) == qint64(block.size());
    });
    written = written && file.write("</Data>") == 7 && file.commit();
    if (!written)
        throw ESnapshotError(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, file.errorString()));
}

void TDBxmlSchema::ClearLists()
{
    const auto release = [](com::ComPtr<IObjectList> &list) {
        if (list)
            list->Clear();
        list = nullptr;
    };
    try {
        release(FProperties);
        release(FDiagrams);
        release(FCatalogs);
        try {
            if (FTables) {
                for (int i = 0, n = FTables->Count(); i < n; ++i) {
                    com::ComPtr<com::IDispatch> item;
                    FTables->GetItem(i, item);
                    if (const auto table = com::queryAs<IBaseObject>(item.get()))
                        table->Initialise(nullptr, nullptr);
                }
            }
            release(FTables);
        } catch (...) {
            FTables = nullptr;
        }
        if (FUDTs) {
            for (int i = 0, n = FUDTs->Count(); i < n; ++i) {
                com::ComPtr<com::IDispatch> item;
                FUDTs->GetItem(i, item);
                if (const auto type = com::queryAs<IBaseObject>(item.get()))
                    type->Initialise(nullptr, nullptr);
            }
        }
        for (auto *list : {&FViews, &FProcedures, &FDefaults, &FRules, &FRoles, &FFunctions, &FTriggers, &FUsers,
                           &FUDTs, &FSynonyms, &FDDLTriggers, &FAssemblies, &FXMLSchemaCollections, &FMessageTypes,
                           &FContracts, &FQueues, &FServices, &FRoutes, &FRemoteServiceBindings, &FSchemas,
                           &FPartitionFunctions, &FPartitionSchemes, &FCertificates, &FAsymmetricKeys,
                           &FSymmetricKeys, &FEventNotifications, &FSequences, &FPackages, &FStoplists,
                           &FPlanGuides, &FBrokerPriorities})
            release(*list);
    } catch (...) {
    }
}

// ---- Named sub-list helpers ------------------------------------------------------------------------------------------

// The sub-lists read and written through their section: (member, section).
#define TAMZO_SECTION_READER(Name, Of)                                                                                 \
    void TDBxmlSchema::Name(pugi::xml_node BaseNode, IPropertyList *List)                                              \
    {                                                                                                                  \
        Reader{*this, OracleServer}.readSection(BaseNode, Section::Of, List);                                          \
    }
#define TAMZO_SECTION_WRITER(Name, Of)                                                                                 \
    void TDBxmlSchema::Name(IPropertyList *List) { Writer{savingOut(), OracleServer}.writeSection(Section::Of, List); }
TAMZO_SECTION_READER(LoadSubProperties, Properties)
TAMZO_SECTION_READER(LoadSubPermissions, Permissions)
TAMZO_SECTION_READER(LoadSubDependencies, Dependencies)
TAMZO_SECTION_READER(LoadTableColumns, Columns)
TAMZO_SECTION_READER(LoadSubIndexes, Indexes)
TAMZO_SECTION_READER(LoadSubConstraints, Constraints)
TAMZO_SECTION_READER(LoadTablePartitions, Partitions)
TAMZO_SECTION_READER(LoadSubMessages, Messages)
TAMZO_SECTION_READER(LoadSubFiles, Files)
TAMZO_SECTION_READER(LoadSubStopwords, Stopwords)
TAMZO_SECTION_WRITER(SaveSubProperties, Properties)
TAMZO_SECTION_WRITER(SaveSubPermissions, Permissions)
TAMZO_SECTION_WRITER(SaveSubDependencies, Dependencies)
TAMZO_SECTION_WRITER(SaveSubMessages, Messages)
TAMZO_SECTION_WRITER(SaveSubFiles, Files)
TAMZO_SECTION_WRITER(SaveStopwords, Stopwords)
#undef TAMZO_SECTION_READER
#undef TAMZO_SECTION_WRITER

void TDBxmlSchema::LoadSubConstraintCols(pugi::xml_node BaseNode, IPropertyList *ConstraintCols)
{
    Reader reader{*this, OracleServer};
    reader.readKeyColumns(firstDescendant(BaseNode, "IColumns"), ConstraintCols);
}

void TDBxmlSchema::LoadForeignKeys(ITable *Table, pugi::xml_node BaseNode, IPropertyList *)
{
    Reader reader{*this, OracleServer};
    reader.readForeignKeys(firstDescendant(BaseNode, "ForeignKeys"), Table);
}

void TDBxmlSchema::LoadSubFullTextIndex(pugi::xml_node BaseNode, IFullTextIndex *FullTextIndex)
{
    Reader reader{*this, OracleServer};
    reader.readFullTextIndex(firstDescendant(BaseNode, "FullTextIndex"), FullTextIndex);
}

void TDBxmlSchema::LoadNumberedProcedures(pugi::xml_node BaseNode, IStoredProcedure *StoredProcedure)
{
    Reader reader{*this, OracleServer};
    const auto procedure = com::queryAs<ISQLStoredProcedure>(StoredProcedure);
    if (procedure)
        reader.readNumberedProcedures(firstDescendant(BaseNode, "Procedures"), procedure.get());
}

void TDBxmlSchema::LoadUDTTable(pugi::xml_node BaseNode, IUDT *UDT)
{
    Reader reader{*this, OracleServer};
    const auto type = com::queryAs<ISQLUDT>(UDT);
    if (type)
        reader.readUDTTable(firstDescendant(BaseNode, "Table"), type.get());
}

void TDBxmlSchema::LoadSubLogin(pugi::xml_node BaseNode, ILogin *Login)
{
    Reader reader{*this, OracleServer};
    reader.readObject(firstDescendant(BaseNode, "Login"), Login, model::kind_SQLLogin());
}

void TDBxmlSchema::SaveAssignedRoles(IPropertyList *AssignedRoles)
{
    if (AssignedRoles && AssignedRoles->Count() > 0)
        savingOut().emptyElement("AssignedRoles");
}

void TDBxmlSchema::SaveQuotas(IPropertyList *Quotas)
{
    if (Quotas && Quotas->Count() > 0)
        savingOut().emptyElement("Quotas");
}

snapshot::XmlOut &TDBxmlSchema::savingOut()
{
    if (!m_out)
        throw std::logic_error("StartSave was not called");
    return *m_out;
}

} // namespace tamzo
