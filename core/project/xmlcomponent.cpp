/*
 * Turns a project file in XML into records in memory and writes those records back as a new XML
 * tree. LoadFile parses the file into Document, and LoadFileData walks its sections in a fixed
 * order, because the options depend on the version read first and generated file names are shared
 * between later sections through RFileNames. Between load and save the records are changed through
 * the Add, Remove and Get methods, which work on owned objects and hand out plain pointers to
 * them. SaveFile builds the tree section by section and touches the disk only after every section
 * has succeeded. Options are driven by one table, optionRows, which the defaults, the reader and
 * the writer all walk. Failures to load or save reach the caller as EXMLComponentError, while a
 * bad option or an unreadable email password is absorbed and the load goes on.
 */
#include "xmlcomponent.h"

#include "datetimeformat.h"
#include "passwords.h"
#include "texthelpers.h"
#include "xml/xmlnodes.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

namespace tamzo {

using namespace tamzo::xml;

namespace {

// Pattern and suffix together make the name used when the project gives no usable CFGRANDOMFILE
// entry. The stamp goes down to seconds only, so uniqueName has to separate names made within one
// second.
const QString FallbackPattern = QStringLiteral("mmddyyhhnnss");
const QString FallbackSuffix = QStringLiteral("script.sql");

// The node type is tested first, so text, comments and other non-element nodes do not match
// whatever their name. Letter case is ignored, which lets "LITEM" and "LItem" stand for the same
// item.
bool nameIs(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && localName(node).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A Boolean field read strictly: empty or missing gives the default, any
// text other than a Boolean ends the load.
bool readBool(pugi::xml_node base, const char *name, bool defaultValue)
{
    const QString text = FindNodeText(base, QLatin1String(name));
    if (text.isEmpty())
        return defaultValue;
    // The flag tells a real "false" from text that could not be parsed, as both leave value
    // unusable as an error sign. The exception thrown below ends the whole load, except inside
    // LoadOptions, which catches it.
    bool ok = false;
    const bool value = parseBool(text, ok);
    if (!ok)
        throw EXMLComponentError(QStringLiteral("\"%1\" is not a valid Boolean value (element \"%2\")")
                                     .arg(text, QLatin1String(name)));
    return value;
}

// An integer field read strictly: empty or missing gives the default.
int readStrictInt(pugi::xml_node base, const char *name, int defaultValue)
{
    const QString text = FindNodeText(base, QLatin1String(name));
    if (text.isEmpty())
        return defaultValue;
    // Unlike readInt below, text that is not a number raises an error here instead of falling back
    // to the default.
    bool ok = false;
    const int value = parseInt(text, ok);
    if (!ok)
        throw EXMLComponentError(QStringLiteral("\"%1\" is not a valid integer value (element \"%2\")")
                                     .arg(text, QLatin1String(name)));
    return value;
}

QString readText(pugi::xml_node base, const char *name) { return FindNodeText(base, QLatin1String(name)); }
// Lenient counterpart of readStrictInt: the default is handed to FindNodeInt, so a bad number in
// such a field does not end the load.
int readInt(pugi::xml_node base, const char *name, int defaultValue)
{
    return FindNodeInt(base, QLatin1String(name), defaultValue);
}

// The own text of a header element: none, one text or one CDATA node;
// anything else is an error.
QString ownText(pugi::xml_node node, const char *name)
{
    // A missing element and an element without children both give empty text, so callers cannot
    // tell them apart and apply one default to both.
    if (!node || !node.first_child())
        return {};
    // Exactly one child is accepted. A text followed by a nested element, or two CDATA nodes in a
    // row, fails on next_sibling; a single nested element fails on its type.
    const pugi::xml_node child = node.first_child();
    if (child.next_sibling() || (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata))
        throw EXMLComponentError(QStringLiteral("The element \"%1\" must hold text only").arg(QLatin1String(name)));
    return QString::fromUtf8(child.value());
}

// Calls fn for the first item element below `list` and each following
// sibling of the same name (any letter case). When !emptyFirstCounts an
// empty first item means an empty list.
template <class Fn>
void forEachItem(pugi::xml_node list, const char *itemName, bool emptyFirstCounts, Fn fn)
{
    // Only the first item is tested for being empty. With emptyFirstCounts false, a list of an
    // empty SItem followed by a filled one yields nothing at all; with true, fn runs for both and
    // the empty one becomes a record of defaults. An empty item further down is passed to fn in
    // either case.
    const pugi::xml_node first = GetNode(list, QLatin1String(itemName));
    if (!first || (!emptyFirstCounts && !first.first_child()))
        return;
    // Siblings with another name are skipped, not taken as the end of the list, so foreign
    // elements between items do no harm.
    for (pugi::xml_node node = first; node; node = node.next_sibling())
        if (nameIs(node, itemName))
            fn(node);
}

// Writing counterparts of the read helpers. Element names are converted as Latin-1, so they must
// stay within that range, and they have to match the names the load methods ask for.
pugi::xml_node addText(pugi::xml_node parent, const char *name, const QString &value)
{
    return appendTextElement(parent, QLatin1String(name), value);
}
void addBool(pugi::xml_node parent, const char *name, bool value)
{
    appendBoolElement(parent, QLatin1String(name), value);
}
void addInt(pugi::xml_node parent, const char *name, int value)
{
    appendIntElement(parent, QLatin1String(name), value);
}
pugi::xml_node addNode(pugi::xml_node parent, const char *name)
{
    return appendElement(parent, QLatin1String(name));
}

// Generated names handed out in this process, so that two names asked for
// within the same second do not collide.
QSet<QString> &generatedNames()
{
    // Built on first use and kept until the process ends. Nothing removes a name, so it stays
    // taken for later loads and for other components as well.
    static QSet<QString> names;
    return names;
}

// Returns folder plus name, or the first numbered variant that was not handed out yet, and records
// the result. The check covers names given out by this process, not files on disk. The folder is
// joined as it stands, so it must be empty or already end in a separator.
QString uniqueName(const QString &folder, const QString &name)
{
    QString candidate = folder + name;
    if (generatedNames().contains(candidate)) {
        // The number goes before the last extension: "out.sql" becomes "out_2.sql", then
        // "out_3.sql", and "a.b.sql" becomes "a.b_2.sql". A dot in first place does not start an
        // extension, so ".sql" becomes ".sql_2".
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString ext = dot > 0 ? name.mid(dot) : QString();
        // Numbering starts at 2 because the plain name counts as the first. The loop ends since
        // the set is finite and n keeps growing.
        for (int n = 2;; ++n) {
            candidate = folder + stem + QLatin1Char('_') + QString::number(n) + ext;
            if (!generatedNames().contains(candidate))
                break;
        }
    }
    // Recording the name has to happen on every path, also for an unnumbered one, or the next call
    // in the same second would return it again.
    generatedNames().insert(candidate);
    return candidate;
}

// Attribute lookup in pugixml is case-sensitive, so the spellings are tried in turn. The first
// attribute that exists wins even when its value is empty; the later spellings are then not looked
// at.
QString attributeOf(pugi::xml_node node, const char *const names[3])
{
    for (int i = 0; i < 3; ++i)
        if (pugi::xml_attribute a = node.attribute(names[i]))
            return QString::fromUtf8(a.value());
    return {};
}

} // namespace

// Used by SaveOptions for the owner mapping; LoadOptions reads the same text back with
// CommaTextToList.
QString commaText(const QStringList &List) { return ListToCommaText(List); }

// ---- Document -----------------------------------------------------------------

TXMLComponent::TXMLComponent() = default;

TXMLComponent::~TXMLComponent() { ClearAll(); }

// The top element of the parsed tree, or a null node when the document is empty. LoadFile resets
// the document once it is done, so this gives the project only while a load or save is under way
// or before the tree is dropped.
pugi::xml_node TXMLComponent::root() const { return Document.document_element(); }

// Replaces the current project with the one in the file. Failure is reported by an exception and
// not by a false result. The old records are gone before the file is opened, so a failed load does
// not bring them back, and FileName already names the new file by then.
bool TXMLComponent::LoadFile(const QString &Value)
{
    ClearAll();
    LoadPosition = 0;
    FileName = Value;
    QString error;
    if (!loadFile(Document, Value, &error))
        throw EXMLComponentError(error);
    LoadFileData();
    // The records hold their own strings by now. Node handles taken from the tree are invalid
    // after this, so no record may keep one.
    Document.reset();
    return true;
}

void TXMLComponent::LoadFileData()
{
    // LoadPosition is set before each step, so after an exception it names the step that failed: 3
    // stands for the StartUp value, 7 for the options, 9 for the data section. The value 12 is
    // reached only when all steps have passed. A new step needs its own number in this order.
    LoadPosition = 0;
    const pugi::xml_node project = root();
    LoadPosition = 1;
    // Must be read before LoadOptions, which chooses between number and word forms by it. A file
    // without a version becomes "1.0" and is therefore read by the rules for older files.
    Version = ownText(GetNode(project, QStringLiteral("Version")), "Version");
    if (Version.isEmpty())
        Version = QStringLiteral("1.0");
    LoadPosition = 2;
    Comment = ownText(GetNode(project, QStringLiteral("Comment")), "Comment");
    LoadPosition = 3;
    const QString startUp = ownText(GetNode(project, QStringLiteral("StartUp")), "StartUp");
    // Reset first, so a file with no StartUp value gives 0 and not the number of the project
    // loaded before.
    StartUp = 0;
    if (!startUp.isEmpty()) {
        bool ok = false;
        StartUp = parseInt(startUp, ok);
        if (!ok)
            throw EXMLComponentError(QStringLiteral("\"%1\" is not a valid integer value (element \"StartUp\")")
                                         .arg(startUp));
    }
    LoadPosition = 4;
    PlayNode = FindNodeText(Document, QStringLiteral("SOUND"));
    LoadPosition = 5;
    ErrorPlay = FindNodeText(Document, QStringLiteral("ERRORSOUND"));
    LoadPosition = 6;
    LoadConnections();
    LoadPosition = 7;
    // Does not throw for an unreadable option, so the sections after it are still loaded.
    LoadOptions();
    LoadPosition = 8;
    // The sections from here on resolve generated file names. The first one to use an index fixes
    // the name, and the later sections get the same one.
    LoadStructureDetails();
    LoadPosition = 9;
    LoadDataDetails();
    LoadPosition = 10;
    LoadReportData();
    LoadPosition = 11;
    LoadEmailData();
    LoadPosition = 12;
}

// Builds a fresh tree from the records and writes it in one go. Generated names were resolved
// during the load, so the file receives the resulting names as plain text and holds no RANDOMFILE
// element for them.
bool TXMLComponent::SaveFile(const QString &Value)
{
    Document.reset();
    pugi::xml_node decl = Document.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node project = Document.append_child("Project");
    // The written version is fixed, whatever version was loaded, because SaveOptions writes the
    // export settings as numbers and LoadOptions expects numbers only for "4.0" and "5.0". The
    // Version member itself is not changed by a save.
    addText(project, "Version", QStringLiteral("5.0"));
    addText(project, "Comment", Comment);
    addInt(project, "StartUp", StartUp);
    // The sounds a save keeps: a project saved from the windows plays what
    // it played before.
    if (!PlayNode.isEmpty())
        addText(project, "SOUND", PlayNode);
    if (!ErrorPlay.isEmpty())
        addText(project, "ERRORSOUND", ErrorPlay);
    // EncodePassword is called while the connection and email sections are built, so a password
    // error surfaces here, before saveFile has run. It is rethrown as the error type callers of
    // this class already handle, with the file name added.
    try {
        SaveConnections(project);
        SaveOptions(project);
        SaveStructureDetails(project);
        SaveDataDetails(project);
        SaveReportData(project);
        SaveEmailData(project);
    } catch (const EPasswordError &e) {
        // Never a file with a password left out: the file stays as it was.
        Document.reset();
        throw EXMLComponentError(QStringLiteral("Cannot save the project \"%1\": %2").arg(Value, e.message()));
    }
    QString error;
    if (!saveFile(Document, Value, &error))
        throw EXMLComponentError(error);
    // Set only after the write succeeded, so a failed save leaves the component tied to its former
    // file.
    FileName = Value;
    return true;
}

// ---- Generated file names -------------------------------------------------------

QString TXMLComponent::CvtRandomFile(pugi::xml_node Node, const QString &Key)
{
    // Resolves a file name field in one of two ways: plain text below Key is returned as it is,
    // and otherwise a RANDOMFILE child holding an index from 0 to 9 is turned into a generated
    // name. Whatever fits neither form gives an empty string, not an error.
    if (!Node)
        return {};
    const QString text = FindNodeText(Node, Key);
    if (!text.isEmpty())
        return text;
    const pugi::xml_node random = GetNode(GetNode(Node, Key), QStringLiteral("RANDOMFILE"));
    if (!random || !isTextElement(random))
        return {};
    // The text check above guarantees a text child here. The raw text is kept next to the parsed
    // number because CfgRandomFile looks up its entry by that text.
    const QString indexText = QString::fromUtf8(random.first_child().value());
    bool ok = false;
    // The range is that of the slots used in RFileNames, so it must be checked before indexing.
    // "7" passes, while "12", "-1" and "x" give an empty name.
    const int index = parseInt(indexText, ok);
    if (!ok || index < 0 || index > 9)
        return {};
    // A name once made for an index is reused, which is what lets an email attachment with index 3
    // refer to the very script that the structure section named through index 3.
    if (!RFileNames[std::size_t(index)].isEmpty())
        return RFileNames[std::size_t(index)];
    return CfgRandomFile(random, indexText);
}

QString TXMLComponent::CfgRandomFile(pugi::xml_node, const QString &Key)
{
    // Read once, so that the fallback name and a name made from the pattern describe the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QString fallbackName = FormatDateTime(FallbackPattern, now) + FallbackSuffix;

    // Without an entry for this index the fallback is returned and not stored in RFileNames. Two
    // fields with the same unconfigured index therefore get two different names, the second with
    // "_2" before its extension when both fall in one second.
    const pugi::xml_node cfg = GetNodeAttr(Document, QStringLiteral("CFGRANDOMFILE"), Key);
    if (!cfg)
        return uniqueName(QString(), fallbackName);
    static const char *const idNames[3] = {"ID", "id", "Id"};
    static const char *const dirNames[3] = {"DIR", "dir", "Dir"};
    // The ID must equal the text of the reference character by character, so an entry with ID "03"
    // does not serve a reference "3" although both parse to the same number.
    const QString id = attributeOf(cfg, idNames);
    if (id.isEmpty() || id != Key)
        return uniqueName(QString(), fallbackName);

    // The folder is chosen in steps: the entry's own directory, then DefaultPath if that is empty
    // or longer than 500 characters. If the chosen folder does not exist it is dropped, and the
    // result is a bare file name.
    QString folder = attributeOf(cfg, dirNames);
    if (folder.size() > 500)
        folder.clear();
    if (folder.isEmpty())
        folder = DefaultPath;
    if (!folder.isEmpty()) {
        // The separator has to be in place before uniqueName appends the file name directly to the
        // folder.
        folder = AddBackslash(folder);
        if (!QDir(folder).exists())
            folder.clear();
    }

    bool ok = false;
    // Checked again because this index writes to RFileNames below, and the method must not rely on
    // its caller having tested the range.
    const int index = parseInt(id, ok);
    if (!ok || index < 0 || index > 9)
        return uniqueName(QString(), fallbackName);

    // Line feeds that come from the layout of the XML are removed before the length is tested. An
    // empty pattern or one above 255 characters gives way to the fallback name, but the configured
    // folder still applies.
    QString pattern = QString::fromUtf8(cfg.child_value());
    pattern.remove(u'\n');
    QString name = (!pattern.isEmpty() && pattern.size() <= 255) ? FormatDateTime(pattern, now) : fallbackName;
    // The pattern may produce separators or other characters that a file
    // name cannot hold.
    name = FixFileName(name, QStringLiteral("_"));
    // The stored form includes the folder and any number added by uniqueName, so later references
    // receive the full path unchanged.
    RFileNames[std::size_t(index)] = uniqueName(folder, name);
    return RFileNames[std::size_t(index)];
}

// ---- Records ---------------------------------------------------------------------

void TXMLComponent::ClearAll()
{
    // Destroys the owned records, so pointers obtained earlier from GetConnections,
    // GetStructureComparison or GetRowComparison are invalid afterwards. The options are not
    // touched here; LoadOptions resets them itself.
    ConnectionItems.clear();
    StructureComparison.reset();
    Data.reset();
    ReportItems.clear();
    EmailItems.clear();
}

// Appends without looking for an item of the same side. Call RemoveConnectionItem first to replace
// one, since with two "A" items GetConnections reports the later and RemoveConnectionItem erases
// the earlier. ServiceName and PassIsClear have no parameter and keep the values a new
// TConnectionItem starts with.
void TXMLComponent::AddConnectionItem(const QString &Side, const QString &Connect, const QString &ServerName,
                                      const QString &User, const QString &Password, const QString &Database,
                                      const QString &Offline, int ServerType, int Port, int AuthMode,
                                      int CompatabilityLevel, const QString &UseAs)
{
    auto item = std::make_unique<TConnectionItem>();
    item->Side = Side;
    item->Connect = Connect;
    item->ServerName = ServerName;
    item->User = User;
    item->Password = Password;
    item->Database = Database;
    item->Offline = Offline;
    item->ServerType = ServerType;
    item->Port = Port;
    item->AuthMode = AuthMode;
    item->CompatabilityLevel = CompatabilityLevel;
    item->UseAs = UseAs;
    ConnectionItems.push_back(std::move(item));
}

void TXMLComponent::RemoveConnectionItem(const QString &Side)
{
    for (auto it = ConnectionItems.begin(); it != ConnectionItems.end(); ++it)
        if ((*it)->Side == Side) {
            // Erasing invalidates the iterator, so the method must return at once. Only the first
            // match goes; when there is none, nothing happens.
            ConnectionItems.erase(it);
            return;
        }
}

bool TXMLComponent::GetConnections(TConnectionItem *&ConA, TConnectionItem *&ConB) const
{
    // Both results are cleared first, so a side without an item is reported as a null pointer and
    // not as whatever the caller passed in.
    ConA = nullptr;
    ConB = nullptr;
    for (const auto &item : ConnectionItems) {
        // The side is compared exactly, so "a" fits neither. The loop does not stop at a match,
        // which makes the last item of a side the one returned. The pointers stay owned by the
        // component and end with their item.
        if (item->Side == QLatin1String("A"))
            ConA = item.get();
        else if (item->Side == QLatin1String("B"))
            ConB = item.get();
    }
    // The result is true even when neither side was found; callers have to test the two pointers.
    return true;
}

void TXMLComponent::AddStructureComparison(const QString &SchemaA, const QString &SchemaB, const QString &Filename,
                                           const QString &FilenameAlt, const QString &Direction, bool Execute,
                                           bool ExecuteAlt, bool SelectAll, bool SelectModified, bool SelectMissing,
                                           bool SelectAdded)
{
    // There is at most one structure comparison. An existing object is refilled and not replaced,
    // so a pointer from GetStructureComparison stays valid across this call.
    if (!StructureComparison)
        StructureComparison = std::make_unique<TStructureComparison>();
    TStructureComparison &s = *StructureComparison;
    // The selection belongs to the former settings and is emptied, so AddStructureItem calls must
    // follow this method, not precede it.
    s.Selected.clear();
    s.SchemaA = SchemaA;
    s.SchemaB = SchemaB;
    s.Filename = Filename;
    s.FilenameAlt = FilenameAlt;
    s.Direction = Direction;
    s.Execute = Execute;
    s.ExecuteAlt = ExecuteAlt;
    s.SelectAll = SelectAll;
    s.SelectModified = SelectModified;
    s.SelectMissing = SelectMissing;
    s.SelectAdded = SelectAdded;
}

void TXMLComponent::RemoveStructureComparison() { StructureComparison.reset(); }

void TXMLComponent::AddStructureItem(const QString &Name, bool Update, const QString &Direction)
{
    // Without a structure comparison there is no list to hold the item and the call does nothing,
    // so AddStructureComparison has to come first.
    if (!StructureComparison)
        return;
    auto item = std::make_unique<TSelectedObject>();
    item->Name = Name;
    item->Update = Update;
    item->Direction = Direction;
    StructureComparison->Selected.push_back(std::move(item));
}

void TXMLComponent::RemoveStructureItem(const QString &Name)
{
    if (!StructureComparison)
        return;
    auto &list = StructureComparison->Selected;
    // Names are compared exactly, letter case included, and of several equal names only the first
    // is removed.
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->Name == Name) {
            list.erase(it);
            return;
        }
}

bool TXMLComponent::GetStructureComparison(TStructureComparison *&Structure) const
{
    // The pointer is lent, not given: it is valid until RemoveStructureComparison, ClearAll or the
    // next load that replaces the object.
    Structure = StructureComparison.get();
    return Structure != nullptr;
}

void TXMLComponent::AddRowComparison(bool StoreIdentical, bool StoreModified, bool StoreMissing, bool StoreAdded,
                                     const QString &Filename, const QString &FilenameAlt, const QString &Direction,
                                     bool Execute, bool ExecuteAlt, bool SelectAll, bool DisableForeignKeys,
                                     bool DisableTriggers, bool DisableIndexesAndConstraints, int ErrorMode)
{
    // Works like AddStructureComparison: one object, reused when present, with its selection
    // emptied so that AddDataItem calls must come afterwards.
    if (!Data)
        Data = std::make_unique<TData>();
    TData &d = *Data;
    d.Selected.clear();
    d.StoreIdentical = StoreIdentical;
    d.StoreModified = StoreModified;
    d.StoreMissing = StoreMissing;
    d.StoreAdded = StoreAdded;
    d.Filename = Filename;
    d.FilenameAlt = FilenameAlt;
    d.Direction = Direction;
    d.Execute = Execute;
    d.ExecuteAlt = ExecuteAlt;
    d.SelectAll = SelectAll;
    d.DisableForeignKeys = DisableForeignKeys;
    d.DisableTriggers = DisableTriggers;
    d.DisableIndexesAndConstraints = DisableIndexesAndConstraints;
    d.ErrorMode = ErrorMode;
    // There is no parameter for this setting, so it is put back to false; otherwise a reused
    // object would carry over the value read from a file.
    d.IgnoreStructureErrors = false;
}

void TXMLComponent::RemoveRowComparison() { Data.reset(); }

void TXMLComponent::ClearDataSelected()
{
    // Drops the chosen tables but keeps the comparison settings, whereas AddRowComparison replaces
    // both and RemoveRowComparison discards the whole object.
    if (Data)
        Data->Selected.clear();
}

void TXMLComponent::AddDataItem(const QString &LeftItemName, const QString &RightItemName, bool,
                                const QString &Key, const QString &Columns, const QString &SelectedColumns,
                                bool AllColumnsSelected, bool InsertAll, const QString &FilterA,
                                const QString &FilterB, const QString &Direction, bool Update, bool UpdateModified,
                                bool UpdateMissing, bool UpdateAdded, bool DisableForeignKeys, bool DisableTriggers,
                                bool DisableIndexesAndConstraints)
{
    // Ignored until AddRowComparison or a load has created the data record. Items are kept in the
    // order of the calls, and SaveDataDetails writes them in that order.
    if (!Data)
        return;
    auto item = std::make_unique<TSelectedData>();
    item->LeftItemName = LeftItemName;
    item->RightItemName = RightItemName;
    item->Key = Key;
    item->Columns = Columns;
    item->SelectedColumns = SelectedColumns;
    item->AllColumnsSelected = AllColumnsSelected;
    item->InsertAll = InsertAll;
    item->FilterA = FilterA;
    item->FilterB = FilterB;
    item->Direction = Direction;
    item->Update = Update;
    item->UpdateModified = UpdateModified;
    item->UpdateMissing = UpdateMissing;
    item->UpdateAdded = UpdateAdded;
    item->DisableForeignKeys = DisableForeignKeys;
    item->DisableTriggers = DisableTriggers;
    item->DisableIndexesAndConstraints = DisableIndexesAndConstraints;
    Data->Selected.push_back(std::move(item));
}

void TXMLComponent::RemoveDataItem(const QString &LeftItemName, const QString &RightItemName)
{
    if (!Data)
        return;
    auto &list = Data->Selected;
    // An item is identified by both names together, so the same left name paired with another
    // right name is left alone.
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->LeftItemName == LeftItemName && (*it)->RightItemName == RightItemName) {
            list.erase(it);
            return;
        }
}

bool TXMLComponent::GetRowComparison(TData *&RowComparison) const
{
    RowComparison = Data.get();
    return RowComparison != nullptr;
}

// The caller owns the new object. It takes part in a save only after it has been moved into
// ReportItems; the same holds for CreateEmail and EmailItems.
std::unique_ptr<TReport> TXMLComponent::CreateReport() { return std::make_unique<TReport>(); }
std::unique_ptr<TEmail> TXMLComponent::CreateEmail() { return std::make_unique<TEmail>(); }

// ---- Sections: reading ---------------------------------------------------------------

void TXMLComponent::LoadConnections()
{
    const pugi::xml_node list = GetNode(root(), QStringLiteral("Connections"));
    // An empty first LItem counts here, so it still yields a connection filled with the defaults
    // below.
    forEachItem(list, "LItem", true, [&](pugi::xml_node n) {
        auto item = std::make_unique<TConnectionItem>();
        item->Side = readText(n, "Side");
        item->Connect = readText(n, "Connect");
        item->ServerType = readInt(n, "ServerType", 0);
        item->ServerName = readText(n, "ServerName");
        item->Port = readInt(n, "Port", 0);
        item->User = readText(n, "User");
        item->Password = readText(n, "Password");
        // The mark needs a password and a non-empty Clear attribute. Any text in the attribute
        // will do, so even Clear="false" marks the password as clear. SaveConnections uses the
        // mark to decide whether the text must be encoded.
        item->PassIsClear = !item->Password.isEmpty()
                            && !GetNodeAttrText(n, QStringLiteral("Password"), QStringLiteral("Clear")).isEmpty();
        item->Database = readText(n, "Database");
        item->AuthMode = readInt(n, "AuthMode", 0);
        item->Offline = readText(n, "Offline");
        // -1 serves as the sign for "not given", which triggers the second lookup. When the older
        // name is missing too, -1 remains as the value.
        item->CompatabilityLevel = readInt(n, "CompatibilityLevel", -1);
        if (item->CompatabilityLevel == -1) // the element name of older files
            item->CompatabilityLevel = readInt(n, "CompatabilityLevel", -1);
        item->ServiceName = readText(n, "ServiceName");
        item->UseAs = readText(n, "UseAs");
        ConnectionItems.push_back(std::move(item));
    });
}

void TXMLComponent::LoadStructureDetails()
{
    // Without this section StructureComparison stays null after ClearAll, and that is how
    // GetStructureComparison and SaveStructureDetails know there is none.
    const pugi::xml_node s = GetNode(Document, QStringLiteral("Structure"));
    if (!s)
        return;
    StructureComparison = std::make_unique<TStructureComparison>();
    TStructureComparison &r = *StructureComparison;
    // Each of these four fields may be plain text or a reference to a generated name. Resolving
    // them here, ahead of the data, report and email sections, settles the names those sections
    // share by index.
    r.SchemaA = CvtRandomFile(s, QStringLiteral("SchemaA"));
    r.SchemaB = CvtRandomFile(s, QStringLiteral("SchemaB"));
    r.Filename = CvtRandomFile(s, QStringLiteral("Filename"));
    r.FilenameAlt = CvtRandomFile(s, QStringLiteral("FilenameAlt"));
    // Running a script must be asked for in the file, so both Execute flags default to false,
    // while the Select flags below default to true and a short file selects everything.
    r.Execute = readBool(s, "Execute", false);
    r.ExecuteAlt = readBool(s, "ExecuteAlt", false);
    r.Direction = readText(s, "Direction");
    r.SelectAll = readBool(s, "SelectAll", true);
    r.SelectModified = readBool(s, "SelectModified", true);
    r.SelectMissing = readBool(s, "SelectMissing", true);
    r.SelectAdded = readBool(s, "SelectAdded", true);
    // An empty first SItem means that nothing is listed, in contrast to the data section, where it
    // counts as an item.
    forEachItem(GetNode(s, QStringLiteral("Selected")), "SItem", false, [&](pugi::xml_node n) {
        auto item = std::make_unique<TSelectedObject>();
        item->Name = readText(n, "Name");
        item->Update = readBool(n, "Update", true);
        item->Direction = readText(n, "Direction");
        r.Selected.push_back(std::move(item));
    });
}

void TXMLComponent::LoadDataDetails()
{
    // As with the structure section, no element leaves Data null. The object is created before the
    // fields are read, so an error in a field leaves a partly filled record behind the exception.
    const pugi::xml_node d = GetNode(Document, QStringLiteral("Data"));
    if (!d)
        return;
    Data = std::make_unique<TData>();
    TData &r = *Data;
    r.StoreIdentical = readBool(d, "StoreIdentical", true);
    r.StoreModified = readBool(d, "StoreModified", true);
    r.StoreMissing = readBool(d, "StoreMissing", true);
    r.StoreAdded = readBool(d, "StoreAdded", true);
    r.Filename = CvtRandomFile(d, QStringLiteral("Filename"));
    r.FilenameAlt = CvtRandomFile(d, QStringLiteral("FilenameAlt"));
    r.Execute = readBool(d, "Execute", false);
    r.ExecuteAlt = readBool(d, "ExecuteAlt", false);
    // Read strictly: a mode that is not a number ends the load instead of quietly turning into 0.
    r.ErrorMode = readStrictInt(d, "ErrorMode", 0);
    r.Direction = readText(d, "Direction");
    r.SelectAll = readBool(d, "SelectAll", true);
    r.DisableForeignKeys = readBool(d, "DisableForeignKeys", true);
    r.DisableTriggers = readBool(d, "DisableTriggers", true);
    r.DisableIndexesAndConstraints = readBool(d, "DisableIndexesAndConstraints", true);
    // Not read with readBool: only the word "true", in any letter case, switches it on. Text such
    // as "1" or "yes" gives false and raises no error.
    r.IgnoreStructureErrors =
        readText(d, "IgnoreStructureErrors").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    forEachItem(GetNode(d, QStringLiteral("Selected")), "SItem", true, [&](pugi::xml_node n) {
        auto item = std::make_unique<TSelectedData>();
        item->LeftItemName = readText(n, "LeftItemName");
        item->RightItemName = readText(n, "RightItemName");
        item->Key = readText(n, "Key");
        item->Columns = readText(n, "Columns");
        item->SelectedColumns = readText(n, "SelectedColumns");
        item->AllColumnsSelected = readBool(n, "AllColumnsSelected", false);
        item->InsertAll = readBool(n, "InsertAll", false);
        item->FilterA = readText(n, "FilterA");
        item->FilterB = readText(n, "FilterB");
        item->Update = readBool(n, "Update", true);
        // Set before the lookup, so a missing or blank element means true. The match is
        // case-sensitive, so an element spelled "updatemissing" is not seen and the value stays
        // true.
        item->UpdateModified = readBool(n, "UpdateModified", true);
        // Looked up among the item's own children by its exact name.
        item->UpdateMissing = true;
        if (pugi::xml_node m = n.child("UpdateMissing")) {
            // elementText keeps line ends, so they are taken out before parsing; "false" followed
            // by a line end is then still read as false.
            const QString text = elementText(m).remove(QLatin1String("\r\n"));
            if (!text.isEmpty()) {
                bool ok = false;
                item->UpdateMissing = parseBool(text, ok);
                if (!ok)
                    throw EXMLComponentError(
                        QStringLiteral("\"%1\" is not a valid Boolean value (element \"UpdateMissing\")").arg(text));
            }
        }
        item->UpdateAdded = readBool(n, "UpdateAdded", true);
        item->Direction = readText(n, "Direction");
        item->DisableForeignKeys = readBool(n, "DisableForeignKeys", true);
        item->DisableTriggers = readBool(n, "DisableTriggers", true);
        item->DisableIndexesAndConstraints = readBool(n, "DisableIndexesAndConstraints", true);
        r.Selected.push_back(std::move(item));
    });
}

namespace {
// Shared by the structure and data setups of a report, which differ in whether an empty first
// SItem counts. Items are appended to out, so the caller passes a list that is still empty.
void readSelectedItems(pugi::xml_node setup, bool emptyFirstCounts, TOwnedList<TSelectedItem> &out)
{
    forEachItem(GetNode(setup, QStringLiteral("Selected")), "SItem", emptyFirstCounts, [&](pugi::xml_node n) {
        auto item = std::make_unique<TSelectedItem>();
        item->Name = readText(n, "Name");
        item->Selected = readBool(n, "Selected", true);
        out.push_back(std::move(item));
    });
}
} // namespace

void TXMLComponent::LoadReportData()
{
    const pugi::xml_node list = GetNode(root(), QStringLiteral("Reports"));
    // An empty first RItem stands for a project without reports, so the whole list is skipped.
    forEachItem(list, "RItem", false, [&](pugi::xml_node n) {
        auto report = std::make_unique<TReport>();
        report->Name = readText(n, "Name");
        report->OutputType = readText(n, "OutputType");
        report->Filename = CvtRandomFile(n, QStringLiteral("Filename"));
        report->Side = readText(n, "Side");

        // The type filters are created even when the element is missing, with every flag false.
        // The other groups below are created only if present, and their null pointer makes
        // SaveReportData leave the group out.
        const pugi::xml_node types = GetNode(n, QStringLiteral("TypeFilters"));
        report->TypeFilters = std::make_unique<TTypeFilters>();
// The field name is turned into the element name, so renaming an entry in TAMZO_TYPE_FILTERS also
// changes which element is read and written.
#define TAMZO_READ_TYPE_FILTER(Name) report->TypeFilters->Name = readBool(types, #Name, false);
        TAMZO_TYPE_FILTERS(TAMZO_READ_TYPE_FILTER)
#undef TAMZO_READ_TYPE_FILTER

        if (const pugi::xml_node b = GetNode(n, QStringLiteral("StatusFilters"))) {
            auto f = std::make_unique<TStatusFilters>();
            // Inside the status and update groups a missing flag means false: once the group is
            // there, what it does not name is off.
            f->Identical = readBool(b, "Identical", false);
            f->Missing = readBool(b, "Missing", false);
            f->Additional = readBool(b, "Additional", false);
            f->Different = readBool(b, "Different", false);
            report->StatusFilters = std::move(f);
        }
        if (const pugi::xml_node b = GetNode(n, QStringLiteral("UpdateFilters"))) {
            auto f = std::make_unique<TUpdateFilters>();
            f->Added = readBool(b, "Added", false);
            f->Deleted = readBool(b, "Deleted", false);
            f->Modified = readBool(b, "Modified", false);
            f->Ignored = readBool(b, "Ignored", false);
            report->UpdateFilters = std::move(f);
        }
        if (const pugi::xml_node b = GetNode(n, QStringLiteral("DetailFilters"))) {
            auto f = std::make_unique<TDetailFilters>();
            // The detail flags go the other way: a missing one means true, so a group that holds
            // just one false flag hides that part alone.
            f->Columns = readBool(b, "Columns", true);
            f->PrimaryKeysAndIndexes = readBool(b, "PrimaryKeysAndIndexes", true);
            f->Constraints = readBool(b, "Constraints", true);
            f->ForeignKeys = readBool(b, "ForeignKeys", true);
            f->Permissions = readBool(b, "Permissions", true);
            f->Properties = readBool(b, "Properties", true);
            f->FullTextIndexes = readBool(b, "FullTextIndexes", true);
            f->Definitions = readBool(b, "Definitions", true);
            report->DetailFilters = std::move(f);
        }
        if (const pugi::xml_node b = GetNode(n, QStringLiteral("StructureSetup"))) {
            auto f = std::make_unique<TStructureSetup>();
            f->SelectAll = readBool(b, "SelectAll", true);
            readSelectedItems(b, false, f->Selected);
            report->StructureSetup = std::move(f);
        }
        if (const pugi::xml_node b = GetNode(n, QStringLiteral("DataSetup"))) {
            auto f = std::make_unique<TDataSetup>();
            f->SelectAll = readBool(b, "SelectAll", true);
            f->SpiltData = readBool(b, "SpiltData", true);
            f->Identical = readBool(b, "Identical", true);
            f->Missing = readBool(b, "Missing", true);
            f->Additional = readBool(b, "Additional", true);
            f->Different = readBool(b, "Different", true);
            // Passes true where the structure setup passes false, matching how the two main
            // sections treat an empty first item.
            readSelectedItems(b, true, f->Selected);
            report->DataSetup = std::move(f);
        }
        ReportItems.push_back(std::move(report));
    });
}

void TXMLComponent::LoadEmailData()
{
    const pugi::xml_node list = GetNode(root(), QStringLiteral("Emails"));
    // Emails are read last, when the names of scripts and reports are already stored in RFileNames
    // and can be picked up as attachments.
    forEachItem(list, "EItem", false, [&](pugi::xml_node n) {
        auto e = std::make_unique<TEmail>();
        e->Host = readText(n, "Host");
        // 25 is the standard SMTP port.
        e->Port = readInt(n, "Port", 25);
        e->User = readText(n, "User");
        // A leading "!" marks the stored form, which is decoded, so the record holds a usable
        // password in memory in both cases.
        const QString password = readText(n, "Password");
        // Older files hold the password in clear text.
        if (!password.startsWith(u'!')) {
            e->Password = password;
        } else {
            // A password that cannot be decoded must not block the whole project. The password
            // stays unset, the reason is kept in PasswordError, and the rest of the email is still
            // read.
            try {
                e->Password = ReadStoredPassword(password);
            } catch (const EPasswordError &error) {
                e->PasswordError = error.message();
            }
        }
        // Element and field names differ here: "To" fills SendTo and "From" fills SendAs.
        // SaveEmailData has to use the same pairs.
        e->SendTo = readText(n, "To");
        e->CC = readText(n, "CC");
        e->BCC = readText(n, "BCC");
        e->SendAs = readText(n, "From");
        e->ShowErrors = readBool(n, "ShowErrors", true);
        e->NotifyChanges = readBool(n, "NotifyChanges", true);
        e->NotifyScript = readBool(n, "NotifyScript", true);
        e->NotifyExecute = readBool(n, "NotifyExecute", true);
        e->NotifyErrors = readBool(n, "NotifyErrors", true);
        e->NotifyAlways = readBool(n, "NotifyAlways", true);
        e->Subject = readText(n, "Subject");
        // Read through the call that does not strip, unlike the fields above, because the layout
        // of a message body is part of its content.
        e->Body = FindNodeTextNoStrip(n, QStringLiteral("Body"));
        // Each FItem adds one entry. If its name can be resolved neither as text nor as a
        // generated name, the entry is an empty string, so the list may hold blanks.
        forEachItem(GetNode(n, QStringLiteral("Files")), "FItem", false,
                    [&](pugi::xml_node f) { e->Files << CvtRandomFile(f, QStringLiteral("Name")); });
        EmailItems.push_back(std::move(e));
    });
}

// ---- Sections: writing ---------------------------------------------------------------

void TXMLComponent::SaveConnections(pugi::xml_node ProjectNode)
{
    // With no connections the element is left out altogether, which the loader reads as an empty
    // list. The other list sections do the same.
    if (ConnectionItems.empty())
        return;
    pugi::xml_node list = addNode(ProjectNode, "Connections");
    for (const auto &c : ConnectionItems) {
        pugi::xml_node n = addNode(list, "LItem");
        addText(n, "Side", c->Side);
        addText(n, "Connect", c->Connect);
        addInt(n, "ServerType", c->ServerType);
        addText(n, "ServerName", c->ServerName);
        addInt(n, "Port", c->Port);
        addText(n, "User", c->User);
        // Only text marked as clear is encoded; other text goes back exactly as it was read, since
        // encoding a stored password again would change it. The Clear attribute is not written, so
        // the next load takes the encoded text as stored. A failure here travels up to SaveFile.
        addText(n, "Password", c->PassIsClear ? EncodePassword(c->Password) : c->Password);
        addText(n, "Database", c->Database);
        addInt(n, "AuthMode", c->AuthMode);
        addText(n, "Offline", c->Offline);
        // Only this spelling is written; LoadConnections tries it first and turns to the older
        // name when it gets -1.
        addInt(n, "CompatibilityLevel", c->CompatabilityLevel);
        addText(n, "ServiceName", c->ServiceName);
        addText(n, "UseAs", c->UseAs);
    }
}

void TXMLComponent::SaveStructureDetails(pugi::xml_node ProjectNode)
{
    if (!StructureComparison)
        return;
    const TStructureComparison &r = *StructureComparison;
    pugi::xml_node s = addNode(ProjectNode, "Structure");
    addText(s, "SchemaA", r.SchemaA);
    addText(s, "SchemaB", r.SchemaB);
    addText(s, "Filename", r.Filename);
    addText(s, "FilenameAlt", r.FilenameAlt);
    addBool(s, "Execute", r.Execute);
    addBool(s, "ExecuteAlt", r.ExecuteAlt);
    addText(s, "Direction", r.Direction);
    addBool(s, "SelectAll", r.SelectAll);
    addBool(s, "SelectModified", r.SelectModified);
    addBool(s, "SelectMissing", r.SelectMissing);
    addBool(s, "SelectAdded", r.SelectAdded);
    // An empty selection writes no Selected element, because an absent list and an empty one load
    // alike.
    if (!r.Selected.empty()) {
        pugi::xml_node list = addNode(s, "Selected");
        for (const auto &item : r.Selected) {
            pugi::xml_node n = addNode(list, "SItem");
            addText(n, "Name", item->Name);
            addBool(n, "Update", item->Update);
            addText(n, "Direction", item->Direction);
        }
    }
}

void TXMLComponent::SaveDataDetails(pugi::xml_node ProjectNode)
{
    if (!Data)
        return;
    const TData &r = *Data;
    pugi::xml_node d = addNode(ProjectNode, "Data");
    // The flags are written even when they equal the loader's defaults, so the meaning of a saved
    // file does not hang on those defaults.
    addBool(d, "StoreIdentical", r.StoreIdentical);
    addBool(d, "StoreModified", r.StoreModified);
    addBool(d, "StoreMissing", r.StoreMissing);
    addBool(d, "StoreAdded", r.StoreAdded);
    addText(d, "Filename", r.Filename);
    addText(d, "FilenameAlt", r.FilenameAlt);
    addBool(d, "Execute", r.Execute);
    addBool(d, "ExecuteAlt", r.ExecuteAlt);
    addInt(d, "ErrorMode", r.ErrorMode);
    addText(d, "Direction", r.Direction);
    addBool(d, "SelectAll", r.SelectAll);
    addBool(d, "DisableForeignKeys", r.DisableForeignKeys);
    addBool(d, "DisableTriggers", r.DisableTriggers);
    addBool(d, "DisableIndexesAndConstraints", r.DisableIndexesAndConstraints);
    // LoadDataDetails accepts only the word "true" for this field, so appendBoolElement has to
    // write that word, in whatever letter case, for the setting to survive a reload.
    addBool(d, "IgnoreStructureErrors", r.IgnoreStructureErrors);
    if (!r.Selected.empty()) {
        pugi::xml_node list = addNode(d, "Selected");
        for (const auto &item : r.Selected) {
            pugi::xml_node n = addNode(list, "SItem");
            addText(n, "LeftItemName", item->LeftItemName);
            addText(n, "RightItemName", item->RightItemName);
            addText(n, "Key", item->Key);
            addText(n, "Columns", item->Columns);
            addText(n, "SelectedColumns", item->SelectedColumns);
            addBool(n, "AllColumnsSelected", item->AllColumnsSelected);
            addBool(n, "InsertAll", item->InsertAll);
            addText(n, "FilterA", item->FilterA);
            addText(n, "FilterB", item->FilterB);
            addBool(n, "Update", item->Update);
            addBool(n, "UpdateModified", item->UpdateModified);
            addBool(n, "UpdateMissing", item->UpdateMissing);
            addBool(n, "UpdateAdded", item->UpdateAdded);
            addText(n, "Direction", item->Direction);
            addBool(n, "DisableForeignKeys", item->DisableForeignKeys);
            addBool(n, "DisableTriggers", item->DisableTriggers);
            addBool(n, "DisableIndexesAndConstraints", item->DisableIndexesAndConstraints);
        }
    }
}

namespace {
// Writes the list that readSelectedItems reads, and nothing at all when there are no items.
void writeSelectedItems(pugi::xml_node setup, const TOwnedList<TSelectedItem> &items)
{
    if (items.empty())
        return;
    pugi::xml_node list = addNode(setup, "Selected");
    for (const auto &item : items) {
        pugi::xml_node n = addNode(list, "SItem");
        addText(n, "Name", item->Name);
        addBool(n, "Selected", item->Selected);
    }
}
} // namespace

void TXMLComponent::SaveReportData(pugi::xml_node ProjectNode)
{
    if (ReportItems.empty())
        return;
    pugi::xml_node list = addNode(ProjectNode, "Reports");
    for (const auto &r : ReportItems) {
        pugi::xml_node n = addNode(list, "RItem");
        addText(n, "Name", r->Name);
        addText(n, "OutputType", r->OutputType);
        addText(n, "Filename", r->Filename);
        addText(n, "Side", r->Side);
        // A group that is null is omitted rather than written with false flags. That keeps "not
        // given" apart from "all off" for the detail group, whose missing flags load as true.
        if (r->TypeFilters) {
            pugi::xml_node b = addNode(n, "TypeFilters");
// Expands over the same TAMZO_TYPE_FILTERS list as the reader, so a filter added there is loaded
// and saved without a change in either method.
#define TAMZO_WRITE_TYPE_FILTER(Name) addBool(b, #Name, r->TypeFilters->Name);
            TAMZO_TYPE_FILTERS(TAMZO_WRITE_TYPE_FILTER)
#undef TAMZO_WRITE_TYPE_FILTER
        }
        if (const TStatusFilters *f = r->StatusFilters.get()) {
            pugi::xml_node b = addNode(n, "StatusFilters");
            addBool(b, "Identical", f->Identical);
            addBool(b, "Missing", f->Missing);
            addBool(b, "Additional", f->Additional);
            addBool(b, "Different", f->Different);
        }
        if (const TUpdateFilters *f = r->UpdateFilters.get()) {
            pugi::xml_node b = addNode(n, "UpdateFilters");
            addBool(b, "Added", f->Added);
            addBool(b, "Deleted", f->Deleted);
            addBool(b, "Modified", f->Modified);
            addBool(b, "Ignored", f->Ignored);
        }
        if (const TDetailFilters *f = r->DetailFilters.get()) {
            pugi::xml_node b = addNode(n, "DetailFilters");
            addBool(b, "Columns", f->Columns);
            addBool(b, "PrimaryKeysAndIndexes", f->PrimaryKeysAndIndexes);
            addBool(b, "Constraints", f->Constraints);
            addBool(b, "ForeignKeys", f->ForeignKeys);
            addBool(b, "Permissions", f->Permissions);
            addBool(b, "Properties", f->Properties);
            addBool(b, "FullTextIndexes", f->FullTextIndexes);
            addBool(b, "Definitions", f->Definitions);
        }
        if (const TStructureSetup *f = r->StructureSetup.get()) {
            pugi::xml_node b = addNode(n, "StructureSetup");
            addBool(b, "SelectAll", f->SelectAll);
            writeSelectedItems(b, f->Selected);
        }
        if (const TDataSetup *f = r->DataSetup.get()) {
            pugi::xml_node b = addNode(n, "DataSetup");
            addBool(b, "SelectAll", f->SelectAll);
            addBool(b, "SpiltData", f->SpiltData);
            addBool(b, "Identical", f->Identical);
            addBool(b, "Missing", f->Missing);
            addBool(b, "Additional", f->Additional);
            addBool(b, "Different", f->Different);
            writeSelectedItems(b, f->Selected);
        }
    }
}

void TXMLComponent::SaveEmailData(pugi::xml_node ProjectNode)
{
    if (EmailItems.empty())
        return;
    pugi::xml_node list = addNode(ProjectNode, "Emails");
    for (const auto &e : EmailItems) {
        pugi::xml_node n = addNode(list, "EItem");
        addText(n, "Host", e->Host);
        addInt(n, "Port", e->Port);
        addText(n, "User", e->User);
        // LoadEmailData keeps the password decoded, so it is encoded on every save, unlike a
        // connection password. An EPasswordError from here makes SaveFile give up before the file
        // is written.
        addText(n, "Password", EncodePassword(e->Password));
        addText(n, "To", e->SendTo);
        addText(n, "CC", e->CC);
        addText(n, "BCC", e->BCC);
        addText(n, "From", e->SendAs);
        addBool(n, "ShowErrors", e->ShowErrors);
        addBool(n, "NotifyChanges", e->NotifyChanges);
        addBool(n, "NotifyScript", e->NotifyScript);
        addBool(n, "NotifyExecute", e->NotifyExecute);
        addBool(n, "NotifyErrors", e->NotifyErrors);
        addBool(n, "NotifyAlways", e->NotifyAlways);
        addText(n, "Subject", e->Subject);
        addText(n, "Body", e->Body);
        // A separate Files element is made only when there is an attachment. Names that came from
        // an index are written as the paths they were resolved to.
        if (!e->Files.isEmpty()) {
            pugi::xml_node files = addNode(n, "Files");
            for (const QString &f : e->Files)
                addText(addNode(files, "FItem"), "Name", f);
        }
    }
}

// ---- Options ---------------------------------------------------------------------------

namespace {

using O = TTamzoOptions;

// Says how an option is defaulted, read and written. A new kind needs a case in setOptionDefaults,
// LoadOptions and SaveOptions, as each switches over it.
enum class OptKind {
    Flag,        // Boolean, applied when not empty
    StrictInt,   // integer, non-numeric text is an error
    ScriptHead,  // text with line ends kept, default DefaultScriptHeader
    DataHead,    // text with line ends kept, default DefaultDataScriptHeader
    OwnerMap,    // comma text, read in upper case
    Timeout,     // integer, the default also when not a number
    Export,      // integer in version 4.0/5.0 files, a word in older ones
    Filters,     // DisplayFilters: text, unchanged when empty
    LateFlag,    // Boolean read from version 4.0/5.0 files only
    UserList     // the schema selection
};

// One option, tied to its field by a pointer to member. Flag and LateFlag rows must set flag;
// StrictInt, Timeout and Export rows must set number, because the switches use that pointer
// without a test. The other kinds leave both null, as their field is named in the switch itself.
struct OptRow
{
    const char *element;
    OptKind kind;
    bool O::*flag = nullptr;
    int O::*number = nullptr;
    // For Boolean rows 0 means false and anything else true; the text and list kinds do not use
    // it.
    int defaultValue = 0;
};

constexpr OptRow flagRow(const char *e, bool O::*f, bool d) { return {e, OptKind::Flag, f, nullptr, d ? 1 : 0}; }

// The compare flags all default to true, and their element name is the field name itself.
#define TAMZO_COMPARE_ROW(Name) flagRow(#Name, &O::Name, true),

// The order matters twice: it is the order of the elements in a saved file, and LoadOptions stops
// at the first bad value. If IgnoreCase holds unreadable text, the rows above it keep what the
// file said, while DropAndRecreate and all later rows keep their defaults.
const OptRow optionRows[] = {
    TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_COMPARE_ROW)
    flagRow("PreserveColOrder", &O::PreserveColOrder, false),
    {"SortColsBy", OptKind::StrictInt, nullptr, &O::SortColsBy, 0},
    flagRow("IgnoreDefaults", &O::IgnoreDefaults, false),
    flagRow("IgnoreDefaultNames", &O::IgnoreDefaultNames, true),
    flagRow("IgnoreBindings", &O::IgnoreBindings, false),
    flagRow("IgnoreIndexesAndConstraints", &O::IgnoreIndexesAndConstraints, false),
    flagRow("IgnoreStatistics", &O::IgnoreStatistics, false),
    flagRow("IgnoreCheckConstraints", &O::IgnoreCheckConstraints, false),
    flagRow("IgnoreForeignKeys", &O::IgnoreForeignKeys, false),
    flagRow("IgnoreFillFactors", &O::IgnoreFillFactors, false),
    flagRow("IgnoreIndexAndConstraintNames", &O::IgnoreIndexAndConstraintNames, false),
    flagRow("IgnoreWithNoCheck", &O::IgnoreWithNoCheck, false),
    flagRow("IgnoreCollationOrder", &O::IgnoreCollationOrder, false),
    flagRow("IgnoreFileGroups", &O::IgnoreFileGroups, true),
    flagRow("IgnoreFulltextIndexes", &O::IgnoreFulltextIndexes, true),
    flagRow("IgnoreIdentitySettings", &O::IgnoreIdentitySettings, false),
    flagRow("IgnoreDataCompression", &O::IgnoreDataCompression, false),
    flagRow("IgnoreChangeTracking", &O::IgnoreChangeTracking, false),
    flagRow("IgnoreLockEscalation", &O::IgnoreLockEscalation, false),
    flagRow("IgnoreReplicationSettings", &O::IgnoreReplicationSettings, false),
    flagRow("IncludeWithValues", &O::IncludeWithValues, false),
    flagRow("IgnoreComments", &O::IgnoreComments, true),
    flagRow("IgnoreCRLF", &O::IgnoreCRLF, true),
    flagRow("IgnoreTabs", &O::IgnoreTabs, true),
    flagRow("IgnoreSpaces", &O::IgnoreSpaces, true),
    flagRow("IgnoreCase", &O::IgnoreCase, true),
    flagRow("IgnoreSETStatements", &O::IgnoreSETStatements, false),
    flagRow("DropAndRecreate", &O::DropAndRecreate, false),
    {"ScriptHeader", OptKind::ScriptHead},
    flagRow("IgnoreDataCase", &O::IgnoreDataCase, false),
    flagRow("IgnoreTimestamps", &O::IgnoreTimestamps, true),
    flagRow("IgnoreBlobs", &O::IgnoreBlobs, false),
    flagRow("IgnoreGUIDs", &O::IgnoreGUIDs, false),
    flagRow("DisableForeignKeys", &O::DisableForeignKeys, true),
    flagRow("DisableTriggers", &O::DisableTriggers, true),
    flagRow("DisableIndexesAndConstraints", &O::DisableIndexesAndConstraints, true),
    flagRow("ShowOnlyModifiedColumns", &O::ShowOnlyModifiedColumns, false),
    flagRow("MatchNullToEmptyString", &O::MatchNullToEmptyString, false),
    {"DataScriptHeader", OptKind::DataHead},
    flagRow("CompareOwners", &O::CompareOwners, true),
    flagRow("UseOwnerMapping", &O::UseOwnerMapping, false),
    {"OwnerMapping", OptKind::OwnerMap},
    flagRow("IgnoreObjectNameCase", &O::IgnoreObjectNameCase, true),
    flagRow("LoadSystemDatabasesAndObjects", &O::LoadSystemDatabasesAndObjects, false),
    {"ConnectionTimeout", OptKind::Timeout, nullptr, &O::ConnectionTimeout, 60},
    {"CommandTimeout", OptKind::Timeout, nullptr, &O::CommandTimeout, 600},
    {"RowDeliminiter", OptKind::Export, nullptr, &O::RowDeliminiter, 0},
    {"ColumnDeliminiter", OptKind::Export, nullptr, &O::ColumnDeliminiter, 0},
    {"TextQualifier", OptKind::Export, nullptr, &O::TextQualifier, 0},
    {"SaveFormat", OptKind::Export, nullptr, &O::SaveFormat, 0},
    {"DisplayFilters", OptKind::Filters},
    {"DropAndRecreateTables", OptKind::LateFlag, &O::DropAndRecreateTables, nullptr, 0},
    {"AddUseInSchema", OptKind::LateFlag, &O::AddUseInSchema, nullptr, 0},
    {"AddUseInData", OptKind::LateFlag, &O::AddUseInData, nullptr, 0},
    {"AutoFixIncorrectNames", OptKind::LateFlag, &O::AutoFixIncorrectNames, nullptr, 0},
    {"UserList", OptKind::UserList},
};
#undef TAMZO_COMPARE_ROW

struct WordValue
{
    const char *word;
    int value;
};

// The word forms of the export settings in older files, compared after
// lower-casing the element's text.
int wordValue(const char *element, const QString &text, int current)
{
    // The same word has a different number per setting: "Comma" gives 4 for RowDeliminiter and 0
    // for ColumnDeliminiter. That is why the table is chosen by element before the word is looked
    // up.
    static const WordValue rows[] = {{"{cr}{lf}", 0}, {"{cr}", 1},      {"{lf}", 2},    {"semicolon", 3},
                                     {"comma", 4},    {"tab", 5},       {"vertical bar", 6}};
    static const WordValue columns[] = {{"comma", 0}, {" semicolon", 1}, {" tab", 2}, {" vertical bar", 3}};
    static const WordValue qualifiers[] = {{"double quote {\"}", 0}, {"single quote {'}", 1}};
    static const WordValue formats[] = {{"ansi", 0}, {"unicode", 1}};
    const QString lower = text.toLower();
    // The whole text has to match an entry. An unknown word returns the current value, which
    // during a load is the default set just before.
    auto look = [&](const auto &table) {
        for (const WordValue &w : table)
            if (lower == QLatin1String(w.word))
                return w.value;
        return current;
    };
    const QLatin1String e(element);
    if (e == QLatin1String("RowDeliminiter"))
        return look(rows);
    if (e == QLatin1String("ColumnDeliminiter"))
        return look(columns);
    if (e == QLatin1String("TextQualifier"))
        return look(qualifiers);
    // Whatever is not matched above is looked up among the formats, at present SaveFormat. A new
    // Export row with word forms needs its own branch before this line.
    return look(formats);
}

} // namespace

QString TXMLComponent::DefaultScriptHeader()
{
    // The names between percent signs are left as they are; this text is a template and nothing is
    // filled in here. Line ends are CR LF and belong to the default value.
    return QStringLiteral(" \r\n"
                          "Script to %Action% %ObjectName% in %ApplyServer%.%ApplyDatabase% \r\n"
                          "Generated %TimeStamp% \r\n"
                          " \r\n"
                          "Please backup %ApplyServer%.%ApplyDatabase% before executing this script\r\n"
                          " \r\n");
}

QString TXMLComponent::DefaultDataScriptHeader()
{
    // Same template as for the structure script but without %ObjectName%.
    return QStringLiteral(" \r\n"
                          "Script to %Action% in %ApplyServer%.%ApplyDatabase% \r\n"
                          "Generated %TimeStamp% \r\n"
                          " \r\n"
                          "Please backup %ApplyServer%.%ApplyDatabase% before executing this script\r\n"
                          " \r\n");
}

namespace {

// Every option to its default; DisplayFilters is kept.
void setOptionDefaults(O &o)
{
    // Walks the same table as the reader and writer, so an option added there gets its default
    // without a change here, provided it uses an existing kind.
    for (const OptRow &row : optionRows) {
        switch (row.kind) {
        case OptKind::Flag:
        case OptKind::LateFlag: o.*row.flag = row.defaultValue != 0; break;
        case OptKind::StrictInt:
        case OptKind::Timeout:
        case OptKind::Export: o.*row.number = row.defaultValue; break;
        case OptKind::ScriptHead: o.ScriptHeader = TXMLComponent::DefaultScriptHeader(); break;
        case OptKind::DataHead: o.DataScriptHeader = TXMLComponent::DefaultDataScriptHeader(); break;
        case OptKind::OwnerMap: o.OwnerMapping.clear(); break;
        // LoadOptions appends to this list, so without the clearing a second load would pile its
        // users on top of the first project's.
        case OptKind::UserList: o.SchemaSelectionList.clear(); break;
        case OptKind::Filters: break; // kept as it is
        }
    }
}

// A header element: an empty element is an empty header, a text element
// its text with line ends kept; anything else (or no element) leaves `header`
// as it is.
void readHeader(pugi::xml_node options, const char *element, QString &header)
{
    // Tells a missing element from an empty one: a file without ScriptHeader keeps the default
    // text, while an empty ScriptHeader element means that no header is wanted.
    const pugi::xml_node node = GetNode(options, QLatin1String(element));
    if (node && !node.first_child())
        header.clear();
    else if (isTextElement(node))
        header = elementText(node);
}

} // namespace

void TXMLComponent::LoadOptions()
{
    O &o = TamzoOptions;
    // A file without options gets the defaults, as an empty Options element
    // does, rather than whatever the component held before.
    setOptionDefaults(o);
    const pugi::xml_node options = GetNode(Document, QStringLiteral("Options"));
    if (!options)
        return;
    // Any other version, including the "1.0" assumed for a file without one, counts as older: its
    // export settings are words and its LateFlag elements are not looked at.
    const bool current = Version == QLatin1String("4.0") || Version == QLatin1String("5.0");
    // Covers the entire loop, so the first exception abandons the remaining rows, not just the
    // faulty one.
    try {
        for (const OptRow &row : optionRows) {
            const QString name = QLatin1String(row.element);
            const QString text = FindNodeText(options, name);
            switch (row.kind) {
            case OptKind::Flag:
                if (!text.isEmpty())
                    o.*row.flag = readBool(options, row.element, row.defaultValue != 0);
                break;
            // A missing value gives the row's default; text that is not a number throws and ends
            // the options here.
            case OptKind::StrictInt: o.*row.number = readStrictInt(options, row.element, row.defaultValue); break;
            case OptKind::ScriptHead: readHeader(options, row.element, o.ScriptHeader); break;
            case OptKind::DataHead: readHeader(options, row.element, o.DataScriptHeader); break;
            case OptKind::OwnerMap:
                if (!text.isEmpty())
                    o.OwnerMapping = CommaTextToList(FindNodeText(options, name));
                break;
            // A missing value leaves the default already set, 60 for the connection and 600 for
            // commands. A bad number falls back to that same default, so it does not stop the rows
            // that follow.
            case OptKind::Timeout:
                if (!text.isEmpty())
                    o.*row.number = FindNodeInt(options, name, row.defaultValue);
                break;
            // In a "5.0" file RowDeliminiter holds "5"; in an older one it holds "tab", which
            // wordValue turns into the same 5. A current file without the element gets 0.
            case OptKind::Export:
                if (current)
                    o.*row.number = FindNodeInt(options, name, 0);
                else if (!text.isEmpty())
                    o.*row.number = wordValue(row.element, text, o.*row.number);
                break;
            // setOptionDefaults leaves this option alone as well, so a file without filters keeps
            // those that were set before the load.
            case OptKind::Filters:
                if (!text.isEmpty())
                    o.DisplayFilters = text;
                break;
            // In an older file such an element is ignored even if present, and the flag stays
            // false from the defaults.
            case OptKind::LateFlag:
                if (current)
                    o.*row.flag = readBool(options, row.element, false);
                break;
            case OptKind::UserList: {
                // The break below leaves the switch, not the loop over the rows, so options after
                // an empty list would still be read.
                const pugi::xml_node list = GetNode(options, name);
                if (!list || !list.first_child())
                    break;
                // The names are asked for in lower case while SaveOptions writes "UserItem" and
                // "Username", so this relies on lookups that ignore letter case, as nameIs does.
                for (pugi::xml_node n = GetNode(list, QStringLiteral("useritem")); n; n = n.next_sibling()) {
                    if (!nameIs(n, "useritem"))
                        continue;
                    auto item = std::make_unique<TSchemaSelectionItem>();
                    item->Name = FindNodeText(n, QStringLiteral("username"));
                    item->Selected = FindNodeBool(n, QStringLiteral("selected"), false);
                    o.SchemaSelectionList.push_back(std::move(item));
                }
                break;
            }
            }
        }
    } catch (const std::exception &) {
        // An unreadable option ends the options reading only; the project
        // goes on loading with the values set so far.
    }
}

void TXMLComponent::SaveOptions(pugi::xml_node ProjectNode)
{
    const O &o = TamzoOptions;
    pugi::xml_node options = addNode(ProjectNode, "Options");
    // Writes a value for each row, defaults included, so a reload does not depend on the defaults
    // in the table. The numbers written for the export settings agree with the version "5.0" that
    // SaveFile puts in the header.
    for (const OptRow &row : optionRows) {
        switch (row.kind) {
        case OptKind::Flag:
        case OptKind::LateFlag: addBool(options, row.element, o.*row.flag); break;
        case OptKind::StrictInt:
        case OptKind::Timeout:
        case OptKind::Export: addInt(options, row.element, o.*row.number); break;
        case OptKind::ScriptHead: addText(options, row.element, o.ScriptHeader); break;
        case OptKind::DataHead: addText(options, row.element, o.DataScriptHeader); break;
        case OptKind::OwnerMap: addText(options, row.element, commaText(o.OwnerMapping)); break;
        case OptKind::Filters: addText(options, row.element, o.DisplayFilters); break;
        case OptKind::UserList: {
            // Written even when no user is listed; LoadOptions treats an element without children
            // as an empty selection.
            pugi::xml_node list = addNode(options, "UserList");
            for (const auto &item : o.SchemaSelectionList) {
                pugi::xml_node n = addNode(list, "UserItem");
                addText(n, "Username", item->Name);
                addBool(n, "Selected", item->Selected);
            }
            break;
        }
        }
    }
}

} // namespace tamzo
