// SetCompareRules of every converter class against the settings tables of
// the version pairs, written out here from the design: every flag of the
// master and of its 45 settings objects after the call, over the schema
// facts; the failures and what they leave written.

#include "conversionfixture.h"
#include "converterclasses.h"
#include "qstringprinter.h"
#include "settingsflags.h"

#include "catalogue/catalogue.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace tamzo;
using namespace tamzo::convert;
using namespace tamzo::convert::testing;

namespace {

// What each class writes beyond its table: whether what only SQL Server
// 2008 has is compared (X), whether a trigger's owner and state are (T),
// whether a permission's SQL Server 2005 properties are (O), and whether
// the five kinds of SQL Server 2008 are written.
struct ClassRules
{
    // Has to match a name in converterClasses(), because classNamed looks the converter up by this
    // text; a name it does not find throws in the middle of the test.
    const char *name;
    // Decides more than the table: ruleError takes the operation name from it, and the failure
    // tests use it to tell which converters carry on past an empty synonym settings object.
    bool sql2000Table;
    bool x, t, o;
    bool newerKinds;
};

// The values are positional: name, sql2000Table, x, t, o, newerKinds. A switch that is off means
// its flags are expected False, not left alone: SQL2005To2000Converter has t off, so
// Trigger.OwnerOwner, OwnerName and Enabled must be written False. The rule O occurs only in the
// SQL Server 2000 table, and X and T only in the SQL Server 2005 one, so the other switches of a
// row have no effect on what it expects.
const ClassRules classRules[] = {
    {"SQL2008To2005Converter", false, true, true, true, true},
    {"SQL2005To2000Converter", false, false, false, true, false},
    {"SQL2005To2008Converter", false, false, true, true, false},
    {"SQL2005Converter", false, false, true, true, false},
    {"SQL2000To2005Converter", true, false, false, true, false},
    {"SQL2000To2008Converter", true, false, false, true, false},
    {"SQLConverter", true, false, false, false, false},
    {"SQL2008Converter", false, true, true, true, true},
};

// What a failure of the settings run outside the per-kind operations
// reports first: the converters of the SQL Server 2000 table name the
// operation "SetCmpRules", the others "SetCompareRules".
QString ruleError(const ClassRules &c)
{
    return c.sql2000Table ? QStringLiteral("Error in SetCmpRules: ") : QStringLiteral("Error in SetCompareRules: ");
}

// A table: per kind, its flags as "Name" (True), "!Name" (False) or
// "Name=F" with F one of P, D, R, V (the schema rules), VP (V and P), X,
// T, O (the class's switches). Flags not named keep their value.
using FlagTable = std::vector<std::pair<const char *, std::string>>;

// The trailing blank matters, as these fragments are joined by plain concatenation: without it
// "Principal" and "Path" would fuse into one unknown flag name. The fragments must also stay above
// the tables, since namespace-scope objects of one source file are initialised in the order they
// are defined.
const std::string object = "ID Name Owner ObjectType SystemObject Principal ";
// Differs from `object` in one word: Principal is expected to be written False here, which is not
// the same as leaving it out and expecting it to keep its value.
const std::string object2000 = "ID Name Owner ObjectType SystemObject !Principal ";
const std::string defined = object + "Definition Properties=P ";
// Adds to the common object flags the two that depend on the load: with the properties failed and
// the permissions available, a kind built on this expects Properties False and Permissions True.
const std::string granted = defined + "Permissions=R ";
// The column flags that both tables expect True. What the tables add differs in kind: the SQL
// Server 2000 row writes AnsiPadded False, but does not name CollectionID or Persisted at all, so
// those two must still hold the marker after the run.
const std::string columns2000 = "ColName Pos UDTType DataType BaseType Size Collation Identity IdentitySettings "
                                "Nullable DefaultID DefaultName DefaultOwner DefaultValue RuleID RuleName RuleOwner "
                                "NotForReplication Computed ComputedValue GUIDCol ";

// The order of the rows is part of the expectation: kindsBefore reads it as the order in which a
// converter writes the kinds, so moving a row changes what the failure tests expect to be written
// before the stop. The order of the words within a row carries no such meaning, as they end up in
// a map.
const FlagTable sql2005Table = {
    {"Master", "Properties=P Diagrams=D Catalogs Tables Views Procedures Functions Triggers Defaults Rules UDTs "
               "Users Roles Synonyms DDLTriggers Assemblies XMLSchemaCollections MessageTypes Contracts Queues "
               "Services Routes RemoteServiceBindings Schemas PartitionFunctions PartitionSchemes Certificates "
               "AsymmetricKeys SymmetricKeys EventNotifications Stoplists=X PlanGuides=X BrokerPriorities=X"},
    {"Column", columns2000 + "AnsiPadded CollectionID CollectionName CollectionOwner Persisted IsSparse=X "
                             "IsFilestream=X IsColumnSet=X"},
    {"ConstraintCol", "ColName ColPos SortDir=V"},
    {"Constraint", "ConstraintName ConstraintType IsClustered CheckClause FillFactor NotTrusted NotReplicated "
                   "Disabled ConstraintGroup Columns ForceTrusted NoRecompute AllowRowLocks AllowPageLocks PadIndex "
                   "PartitionCol"},
    {"Index", "IndexName IndexType IsUnique IsClustered FillFactor PadIndex NoRecompute IgnoreDupKey Statistic "
              "IndexGroup Columns AllowRowLocks AllowPageLocks Disabled Included PartitionCol FilterDefinition=X "
              "SpatialIndexType=X BoxXMin=X BoxYMin=X BoxXMax=X BoxYMax=X Lvl1Grid=X Lvl2Grid=X Lvl3Grid=X "
              "Lvl4Grid=X CellsPerObject=X"},
    {"ForeignKey", "ID KeyName FKTable Columns RefTableID RefTable References Index UpdateAction DeleteAction "
                   "NotTrusted NotReplicated Disabled ForceTrusted"},
    {"Permission", "User !Action ProtectType Column DatabasePermission ActionName OwnerClass IncludeOwner"},
    {"ExtendedProperty", "Parent ParentType ParentOwner OwnerName OwnerType TypeDesc PropName PropValue"},
    {"Catalog", object + "Path Default AccentSensitive FileGroup Permissions=R"},
    {"Diagram", object + "Version SchemaGUID DSRefBytes DSRefData DSRefDataStream SchemaBytes SchemaData "
                         "SchemaDataStream"},
    {"Table", object + "FileGroup TextFileGroup FullTextIndex Columns Indexes Constraints ForeignKeys Triggers "
                       "PartitionCol Properties=P Permissions=R Filestream=X Partitions=X TrackChanges=X "
                       "TrackColumnChanges=X LockEscalation=X"},
    {"View", granted + "Indexes Triggers FullTextIndex=X"},
    {"StoredProcedure", granted + "NumberedProcedures=X"},
    {"UserFunction", granted + "NullOnNullInput=X"},
    {"Trigger", granted + "OwnerOwner=T OwnerName=T Enabled=T"},
    {"Default", defined},
    {"Rule", defined},
    {"UDT", granted + "BaseType Size Nullable DefaultName DefaultOwner RuleName RuleOwner UDTType Assembly "
                      "AssemblyClass Table=X"},
    {"User", object + "!Definition Properties=P Permissions=R Login HasDBAccess UserType Certificate AsymmetricKey "
                      "DefaultSchema"},
    {"Role", granted + "AppRole Users DefaultSchema Password"},
    {"FullTextColumn", "ColName TypeCol Language"},
    {"FullTextIndex", "Catalog UniqueIndex Active TrackChanges FullTextColumns Stoplist=X"},
    {"Login", object + "LoginType Language Certificate AsymmetricKey Disabled Credential CredentialIdentity "
                       "CredentialID PolicyChecked ExpirationChecked Password"},
    {"Synonym", granted + "Reference ReferenceID"},
    {"Assembly", granted + "Access Visible Files"},
    {"AssemblyFile", "ID Name ContentStream Content"},
    {"XMLSchemaCollection", granted + "Content"},
    {"MessageType", granted + "CollectionName CollectionOwner Validation"},
    {"Contract", granted + "Messages"},
    {"ContractMessage", "Name SentBy"},
    {"Queue", granted + "MaxReaders ActivationProcedure ExecuteAs ActivationEnabled ReceiveEnabled EnqueueEnabled "
                        "RetentionEnabled FileGroup"},
    {"Service", granted + "QueueName QueueOwner Contracts"},
    {"Route", granted + "ServiceName BrokerInstance Lifetime Address MirrorAddress"},
    {"RemoteServiceBinding", granted + "ServiceName RemoteUser Anonymous"},
    {"DBSchema", granted},
    {"PartitionFunction", defined + "RightBoundary"},
    {"PartitionScheme", defined + "FunctionName"},
    {"Certificate", granted + "EncryptionType Active Issuer SerialNumber Subject StartDate ExpiryDate "
                              "ThumbprintStream Thumbprint"},
    {"AsymmetricKey", granted + "EncryptionType ThumbprintStream Thumbprint AlgorithmType KeyLength"},
    {"SymmetricKey", granted + "AlgorithmType KeyLength KeyGUID Created"},
    {"EventNotification", defined + "DatabaseScope QueueName QueueOwner ServiceName BrokerInstance "
                                    "CurrentDatabase FanIn EventType"},
};

// Written only by the classes that compare the kinds of SQL Server 2008.
const FlagTable newerKindsTable = {
    {"Stoplist", defined + "Stopwords UseSystemStoplist"},
    {"Stopword", "Stoplist Word Language LanguageID Dropped"},
    {"TablePartition", "Partition Compression"},
    {"PlanGuide", defined + "Disabled Query ScopeType ScopeObject ScopeBatch Parameters Hints"},
    {"BrokerPriority", defined + "ServiceContract LocalService RemoteService Priority"},
};

// Three outcomes have to be kept apart here. Master.Synonyms is written False, yet there is no
// Synonym row, so the flags of the synonym settings object must stay untouched. Likewise
// PartitionCol is written False for Table but is not named for Constraint and Index, where it
// keeps its value. Adding a "!Name" for completeness would therefore change the test.
const FlagTable sql2000Table = {
    {"Master", "Properties=VP Diagrams=D Catalogs Tables Views Procedures Functions Triggers Defaults Rules UDTs "
               "Users Roles !Synonyms !DDLTriggers !Assemblies !XMLSchemaCollections !MessageTypes !Contracts "
               "!Queues !Services !Routes !RemoteServiceBindings !Schemas !PartitionFunctions !PartitionSchemes "
               "!Certificates !AsymmetricKeys !SymmetricKeys !EventNotifications !Stoplists !PlanGuides "
               "!BrokerPriorities"},
    {"Column", columns2000 + "!AnsiPadded !IsSparse !IsFilestream !IsColumnSet"},
    {"ConstraintCol", "ColName ColPos SortDir=V"},
    {"Constraint", "ConstraintName ConstraintType IsClustered CheckClause FillFactor NotTrusted NotReplicated "
                   "Disabled ConstraintGroup Columns ForceTrusted !NoRecompute !AllowRowLocks !AllowPageLocks "
                   "!PadIndex"},
    {"Index", "IndexName IndexType IsUnique IsClustered FillFactor PadIndex NoRecompute IgnoreDupKey Statistic "
              "IndexGroup Columns !AllowRowLocks !AllowPageLocks !Disabled !Included !FilterDefinition "
              "!SpatialIndexType !BoxXMin !BoxYMin !BoxXMax !BoxYMax !Lvl1Grid !Lvl2Grid !Lvl3Grid !Lvl4Grid "
              "!CellsPerObject"},
    {"ForeignKey", "ID KeyName FKTable Columns RefTableID RefTable References Index UpdateAction DeleteAction "
                   "NotTrusted NotReplicated Disabled ForceTrusted"},
    {"Permission", "User !Action ProtectType Column DatabasePermission=O ActionName OwnerClass=O IncludeOwner=O"},
    {"ExtendedProperty", "Parent ParentType ParentOwner OwnerName OwnerType TypeDesc PropName PropValue"},
    {"Catalog", object2000 + "!Path !Default !AccentSensitive !FileGroup !Permissions"},
    {"Diagram", object2000 + "Version SchemaGUID DSRefBytes DSRefData DSRefDataStream SchemaBytes SchemaData "
                             "SchemaDataStream"},
    {"Table", object2000 + "FileGroup TextFileGroup FullTextIndex Columns Indexes Constraints ForeignKeys "
                           "Properties=P Permissions=R Triggers !PartitionCol !Filestream !Partitions !TrackChanges "
                           "!TrackColumnChanges !LockEscalation"},
    {"View", object2000 + "Definition Properties=P Permissions=R Indexes Triggers !FullTextIndex"},
    {"StoredProcedure", object2000 + "Definition Properties=P Permissions=R !NumberedProcedures"},
    {"UserFunction", object2000 + "Definition Properties=P Permissions=R !NullOnNullInput"},
    {"Trigger", object2000 + "Definition Properties=P Permissions=R !OwnerOwner !OwnerName !Enabled"},
    {"Default", object2000 + "Definition Properties=P"},
    {"Rule", object2000 + "Definition Properties=P"},
    {"UDT", object2000 + "Definition Properties=P !Permissions BaseType Size Nullable DefaultName DefaultOwner "
                         "RuleName RuleOwner !UDTType !Assembly !AssemblyClass !Table"},
    {"User", object2000 + "!Definition Properties=P !Permissions Login !HasDBAccess !UserType !Certificate "
                          "!AsymmetricKey !DefaultSchema"},
    {"Role", object2000 + "Definition Properties=P !Permissions AppRole Users !DefaultSchema !Password"},
    {"FullTextColumn", "ColName TypeCol Language"},
    {"FullTextIndex", "Catalog UniqueIndex Active !TrackChanges FullTextColumns !Stoplist"},
    {"Login", "!ID Name !Owner ObjectType !SystemObject !Principal !LoginType !Language !Certificate "
              "!AsymmetricKey !Disabled !Credential !CredentialIdentity !CredentialID !PolicyChecked "
              "!ExpirationChecked !Password"},
};

// The schema facts a load recorded.
struct Facts
{
    // Goes only into the trace text, so that a failing combination can be told from the others.
    const char *what;
    bool propertiesFailed, diagramsFailed, permissionsUnavailable;
    // The rules look only at whether this is zero, so levels 2 and 3 must lead to the same flags.
    int serverVersion;
};

// The rows change one fact at a time, and the last one sets them all against the converter, so a
// rule tied to the wrong fact shows up in a single row. The first row has to remain the one where
// P, D, R, V and VP all hold: the failure tests take it as their base.
const Facts factRows[] = {
    {"everything read", false, false, false, 2},
    {"SQL Server 2008 level", false, false, false, 3},
    {"properties failed", true, false, false, 2},
    {"diagrams failed", false, true, false, 2},
    {"permissions unavailable", false, false, true, 2},
    {"version level 0", false, false, false, 0},
    {"nothing read at level 0", true, true, true, 0},
};

// A COM boolean is -1 for true and 0 for false, so 1 can be told from both and shows that nobody
// wrote the flag. Starting from either real value would hide a missing write that happens to agree
// with it.
constexpr com::WordBool untouched = 1;

// The value the table gives a flag.
com::WordBool ruleValue(const std::string &rule, const Facts &f, const ClassRules &c)
{
    // The empty rule belongs to a bare flag name, which is True whatever the facts are. V and VP
    // part from P at level 0: with "version level 0" the properties did not fail, so P gives True
    // for Table.Properties, while VP gives False for Master.Properties in the SQL Server 2000
    // table.
    const std::map<std::string, bool> values = {
        {"", true},
        {"P", !f.propertiesFailed},
        {"D", !f.diagramsFailed},
        {"R", !f.permissionsUnavailable},
        {"V", f.serverVersion != 0},
        {"VP", f.serverVersion != 0 && !f.propertiesFailed},
        {"X", c.x},
        {"T", c.t},
        {"O", c.o},
    };
    const auto it = values.find(rule);
    // ADD_FAILURE does not leave the function, so the return is needed to keep the end iterator
    // from being dereferenced below.
    if (it == values.end()) {
        ADD_FAILURE() << "no rule " << rule;
        return untouched;
    }
    // The bool must not be returned as it is: converted to a number, true becomes 1, which is the
    // value of `untouched`, and a flag expected True would then look like one expected to be left
    // alone.
    return it->second ? com::WordTrue : com::WordFalse;
}

// Puts the flags `table` gives into `expected`, which holds every flag.
void addExpected(FlagValues &expected, const FlagTable &table, const Facts &f, const ClassRules &c)
{
    for (const auto &[kind, flags] : table) {
        // Splitting on white space makes the blank at the end of a fragment harmless and never
        // yields an empty word, so front() below has a character to look at.
        std::istringstream words(flags);
        std::string word;
        while (words >> word) {
            // Two words traced: "!Action" in the Permission row loses its mark and gives the key
            // "Permission.Action" with False; "Stoplists=X" in the Master row gives
            // "Master.Stoplists" with the value of rule X for the class.
            const bool off = word.front() == '!';
            if (off)
                word.erase(0, 1);
            const auto eq = word.find('=');
            const std::string name = word.substr(0, eq);
            // A word without "=" needs its own case: npos + 1 wraps to 0, so substr would return
            // the whole word and the flag's name would be looked up as a rule.
            const std::string rule = eq == std::string::npos ? std::string() : word.substr(eq + 1);
            const std::string key = std::string(kind) + '.' + name;
            // Has to come before the assignment, because operator[] inserts a missing key and the
            // check would then pass for a misspelt name too.
            EXPECT_TRUE(expected.count(key)) << "the table names a flag nobody has: " << key;
            expected[key] = off ? com::WordFalse : ruleValue(rule, f, c);
        }
    }
}

// Every flag after SetCompareRules, starting from all flags untouched.
FlagValues expectedFlags(const FlagValues &all, const Facts &f, const ClassRules &c)
{
    // Only the keys of `all` are used, never its values, so a caller may pass a snapshot taken at
    // any time, provided it still contains every kind the tables name.
    FlagValues expected;
    for (const auto &entry : all)
        expected[entry.first] = untouched;
    // The marker goes in first and the tables overwrite it, so whatever no table names is checked
    // as well: it must still be untouched. For a class without the newer kinds that covers all the
    // flags of Stoplist, Stopword, TablePartition, PlanGuide and BrokerPriority.
    addExpected(expected, c.sql2000Table ? sql2000Table : sql2005Table, f, c);
    if (c.newerKinds)
        addExpected(expected, newerKindsTable, f, c);
    return expected;
}

// Returns one line per wrong flag and an empty text when all agree, so comparing the result with
// "" prints just the deviations and not two complete maps. It walks `expected` only: a key that
// occurs in `actual` alone is not reported.
std::string differences(const FlagValues &actual, const FlagValues &expected)
{
    std::string out;
    for (const auto &[key, value] : expected) {
        const auto it = actual.find(key);
        // 99 stands for a flag that could not be read at all, which keeps a missing settings
        // object apart from a wrong value in the output.
        const int got = it == actual.end() ? 99 : it->second;
        if (got != value)
            out += "  " + key + ": " + std::to_string(got) + ", expected " + std::to_string(value) + "\n";
    }
    return out;
}

// Compares the text, not the pointers. An unknown name throws, which GoogleTest reports as a
// failure of the running test.
const ConverterClass &classNamed(const char *name)
{
    for (const ConverterClass &c : converterClasses())
        if (std::string_view(c.name) == name)
            return c;
    throw std::out_of_range(name);
}

class RulesTest : public ConversionTest
{
protected:
    // Makes a new object on each call, so that no flag written by one converter reaches the next.
    // The marker is set after Initialise and so replaces whatever that left in the flags.
    ComPtr<ISQLCompareSettings> master()
    {
        const auto settings = CoSQLCompareSettings::Create<ISQLCompareSettings>();
        settings->Initialise();
        setAllFlags(settings.get(), untouched);
        return settings;
    }

    // Sets the four facts and adds no objects to the schema: the rules are expected to follow from
    // these facts alone.
    ComPtr<ISchema> schema(const Facts &f)
    {
        const auto root = CoSQLSchema::Create<ISchema>();
        root->SetPropertiesFailed(wordBool(f.propertiesFailed));
        root->SetDiagramsFailed(wordBool(f.diagramsFailed));
        root->SetPermissionsUnavailable(wordBool(f.permissionsUnavailable));
        root->SetServerVersion(f.serverVersion);
        return root;
    }

    // Takes plain pointers so that a test can pass null for the settings or the schema. Several
    // tests pass the pointer of a temporary schema, which their own ComPtr gives up at the end of
    // that statement, so the converter has to hold its own reference until SetCompareRules runs.
    ComPtr<IConverter> converterFor(const char *name, ICompareSettings *settings, ISchema *schema)
    {
        const auto made = classNamed(name).maker().query<IConverter>();
        made->Initialise(m_events->asEvents(), m_options.get(), settings, schema);
        return made;
    }
};

// Every flag of every class's table over the schema facts; a second call
// writes the same.
TEST_F(RulesTest, EveryFlagOfEachClassOverTheSchemaFacts)
{
    // Stops the test when a converter class was added or removed without its row in classRules;
    // the loop below runs over the rows and would not notice a class that has none.
    ASSERT_EQ(std::size(classRules), converterClasses().size());
    for (const ClassRules &c : classRules) {
        for (const Facts &f : factRows) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.what);
            const auto settings = master();
            const auto root = schema(f);
            const auto converter = converterFor(c.name, settings.get(), root.get());
            const FlagValues before = flagValues(settings.get());
            EXPECT_TRUE(converter->SetCompareRules());
            const FlagValues after = flagValues(settings.get());
            EXPECT_EQ(differences(after, expectedFlags(before, f, c)), "");
            // The second run goes through the other entry point and starts from flags that are
            // already True or False instead of the marker, so a result that depended on the
            // earlier value would show up as a difference.
            EXPECT_TRUE(converter->SetCmpRules());
            EXPECT_EQ(flagValues(settings.get()), after);
        }
    }
    // The log is not cleared inside the loops, so this one check covers the runs of all classes
    // over all facts.
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

namespace {

// The kinds a table writes before `kind`, the master first.
std::set<std::string> kindsBefore(const FlagTable &table, const std::string &kind)
{
    // For "Index" both tables give Master, Column, ConstraintCol and Constraint. A kind that is
    // not in the table gives every kind of it, as the loop then never stops early.
    std::set<std::string> kinds;
    for (const auto &row : table) {
        if (row.first == kind)
            break;
        kinds.insert(row.first);
    }
    return kinds;
}

// "Index.IsUnique" gives "Index"; addExpected builds its keys in the same form.
std::string kindOf(const std::string &key)
{
    return key.substr(0, key.find('.'));
}

// `expected` with every flag of the kinds not in `kinds` untouched, and
// without the flags of `absent` (a kind the master does not hold as the
// test reads it).
FlagValues writtenOnly(FlagValues expected, const std::set<std::string> &kinds, const std::string &absent)
{
    // The loop header has no increment because erase already returns the next element; advancing
    // once more would skip a flag. The map is the function's own copy, so the caller's expectation
    // stays complete.
    for (auto it = expected.begin(); it != expected.end();) {
        if (kindOf(it->first) == absent) {
            it = expected.erase(it);
            continue;
        }
        // Takes back the expectation for the kinds after the stop. This includes the newer kinds
        // that expectedFlags added, since they are in neither base table and so never in `kinds`.
        if (!kinds.count(kindOf(it->first)))
            it->second = untouched;
        ++it;
    }
    return expected;
}

} // namespace

// An empty settings object ends the run at its operation with one
// message; what came before is written, nothing after. The SQL Server
// 2000 converters do not touch the settings of the kinds SQL Server 2005
// brought.
TEST_F(RulesTest, EmptySettingsObjectStopsAtItsOperation)
{
    struct Row
    {
        const char *kind;
        // A plain function pointer is enough, as the lambdas in the rows capture nothing.
        void (*empty)(ISQLCompareSettings *);
        const char *operation;
        bool sql2000Touches;
    };
    // One kind that both tables have and one that only the SQL Server 2005 table has, so the
    // second row leads to both outcomes: a stop for the converters of that table and a complete
    // run for the others.
    const Row rows[] = {
        {"Index", [](ISQLCompareSettings *m) { m->SetIndexSettings(nullptr); }, "SetIndexSettings", true},
        {"Synonym", [](ISQLCompareSettings *m) { m->SetSynonymSettings(nullptr); }, "SetSynonymSettings", false},
    };
    const Facts &facts = factRows[0];
    for (const Row &r : rows) {
        for (const ClassRules &c : classRules) {
            SCOPED_TRACE(std::string(r.kind) + ", " + c.name);
            // The messages are compared as a complete list below, so what the previous converter
            // logged has to go first.
            m_events->clearLog();
            const auto settings = master();
            // Read before the settings object is taken away: expectedFlags needs the keys of that
            // kind too, or addExpected would report its flags as ones nobody has.
            const FlagValues all = flagValues(settings.get());
            r.empty(settings.get());
            const auto converter = converterFor(c.name, settings.get(), schema(facts).get());
            const FlagValues full = expectedFlags(all, facts, c);
            FlagValues after = flagValues(settings.get());
            if (c.sql2000Table && !r.sql2000Touches) {
                EXPECT_TRUE(converter->SetCompareRules());
                EXPECT_EQ(errorTexts(*m_events), QStringList());
                after = flagValues(settings.get());
                FlagValues expected = full;
                // The emptied kind can no longer be read from the master, so its flags have to
                // leave the expectation; otherwise each of them would be reported as 99.
                std::erase_if(expected, [&](const auto &entry) { return kindOf(entry.first) == r.kind; });
                EXPECT_EQ(differences(after, expected), "");
                continue;
            }
            EXPECT_FALSE(converter->SetCompareRules());
            EXPECT_EQ(errorTexts(*m_events),
                      QStringList{QStringLiteral("Error in %1: Settings object not assigned").arg(r.operation)});
            after = flagValues(settings.get());
            // The newer kinds need no table here: no base table lists them, so writtenOnly expects
            // them untouched, as it does for the kinds after the stop.
            const FlagTable &table = c.sql2000Table ? sql2000Table : sql2005Table;
            EXPECT_EQ(differences(after, writtenOnly(full, kindsBefore(table, r.kind), r.kind)), "");
        }
    }
}

// A settings object without its SQL Server interface: the SQL Server 2005
// and 2008 converters ask for it before the first flag, the SQL Server
// 2000 converters before the first flag it carries (for views: after the
// others are written).
TEST_F(RulesTest, SettingsObjectWithoutItsSqlServerInterface)
{
    for (const ClassRules &c : classRules) {
        SCOPED_TRACE(c.name);
        m_events->clearLog();
        const auto settings = master();
        const FlagValues all = flagValues(settings.get());
        // This object implements IViewSettings and nothing beyond it, so a query for the SQL
        // Server interface of the view settings fails.
        const auto view = com::makeObject<TViewSettings<com::ComObject<IViewSettings>>, IViewSettings>();
        view->Initialise();
        // Only these two flags get the marker, and the test reads them from the object itself:
        // "View" is passed to writtenOnly as absent, so the comparison of the whole master leaves
        // this kind out.
        view->SetName(untouched);
        view->SetIndexes(untouched);
        settings->SetViewSettings(view.get());
        const Facts &facts = factRows[0];
        const auto converter = converterFor(c.name, settings.get(), schema(facts).get());
        EXPECT_FALSE(converter->SetCompareRules());
        EXPECT_EQ(errorTexts(*m_events),
                  QStringList{QStringLiteral("Error in SetViewSettings: No such interface supported")});
        EXPECT_EQ(view->GetName(), c.sql2000Table ? com::WordTrue : untouched);
        EXPECT_EQ(view->GetIndexes(), c.sql2000Table ? com::WordTrue : untouched);
        const FlagTable &table = c.sql2000Table ? sql2000Table : sql2005Table;
        EXPECT_EQ(differences(flagValues(settings.get()),
                              writtenOnly(expectedFlags(all, facts, c), kindsBefore(table, "View"), "View")),
                  "");
    }
}

// A master without ISQLCompareSettings: its kind flags are written, then
// one message; no settings object is touched.
TEST_F(RulesTest, MasterWithoutTheSqlServerInterface)
{
    using Plain = TCompareSettings<com::ComObject<ICompareSettings>>;
    // Describes the flags of ICompareSettings alone, as the interface and its accessors, so that
    // visitKindFlags can set and read them on a master that has no SQL Server interface.
    struct PlainFlags
    {
        using Iface = ICompareSettings;
        static std::vector<settingstest::Accessor<Iface>> accessors()
        {
            return {TAMZO_FLAGS_Compare(SETTINGSTEST_ACCESSOR, )};
        }
    };
    for (const ClassRules &c : classRules) {
        SCOPED_TRACE(c.name);
        m_events->clearLog();
        // Serves two purposes: it owns the settings objects lent to the plain master, and its
        // flags supply the complete set of keys that expectedFlags needs.
        const auto full = master();
        const auto plain = com::makeObject<Plain, ICompareSettings>();
        plain->Initialise();
// Both masters then refer to the same settings objects, so a flag the converter writes through the
// plain one can be seen by reading the full one.
#define TAMZO_TEST_BORROW(Kind, Place) plain->Set##Kind##Settings(full->Get##Kind##Settings().get());
        TAMZO_COMPARE_KINDS(TAMZO_TEST_BORROW)
#undef TAMZO_TEST_BORROW
        FlagValues plainFlags;
        // Sets the marker and collects the keys in one pass. They begin with "Master", like those
        // of the full master, so the expected values can be looked up by the same key.
        visitKindFlags<PlainFlags>("Master", plain.get(), [&](const std::string &key, auto *iface, const auto &a) {
            (iface->*a.set)(untouched);
            plainFlags[key] = untouched;
        });
        const Facts &facts = factRows[0];
        const auto converter = converterFor(c.name, plain.get(), schema(facts).get());
        EXPECT_FALSE(converter->SetCompareRules());
        EXPECT_EQ(errorTexts(*m_events),
                  QStringList{ruleError(c) + QStringLiteral("No such interface supported")});
        const FlagValues expected = expectedFlags(flagValues(full.get()), facts, c);
        // The accessors can only be reached through the visitor, so each flag is read by visiting
        // all of them and picking the one with the matching key. The expected value comes from the
        // Master row; at() throws if the full master has no such key.
        for (auto &[key, value] : plainFlags) {
            visitKindFlags<PlainFlags>("Master", plain.get(), [&](const std::string &k, auto *iface, const auto &a) {
                if (k == key)
                    value = (iface->*a.get)();
            });
            EXPECT_EQ(value, expected.at(key)) << key;
        }
        // Nothing else: every object the plain master holds is untouched.
        for (const auto &[key, value] : flagValues(full.get()))
            EXPECT_EQ(value, untouched) << key;
    }
}

// An empty master or schema fails before any flag is written; without an
// events object the failure leaves no message, only the answer.
TEST_F(RulesTest, EmptyMasterOrSchema)
{
    for (const ClassRules &c : classRules) {
        SCOPED_TRACE(c.name);
        m_events->clearLog();
        const auto settings = master();
        const FlagValues all = flagValues(settings.get());
        // The null schema comes first and the null settings second; the messages are compared in
        // that order below. The second run has no master to write to, so the flag comparison
        // concerns the first.
        EXPECT_FALSE(converterFor(c.name, settings.get(), nullptr)->SetCompareRules());
        EXPECT_FALSE(converterFor(c.name, nullptr, schema(factRows[0]).get())->SetCompareRules());
        // The list is in parentheses because the preprocessor does not see braces as grouping and
        // would split the macro's arguments at the comma between the two messages.
        EXPECT_EQ(errorTexts(*m_events), (QStringList{ruleError(c) + QStringLiteral("Schema not assigned"),
                                                      ruleError(c) + QStringLiteral("Comparison settings "
                                                                                    "not assigned")}));
        EXPECT_EQ(flagValues(settings.get()), all);

        // Built by hand because converterFor always passes the fixture's events object. The schema
        // is null again, so the run fails for a known reason with nowhere to report it.
        const auto silent = classNamed(c.name).maker().query<IConverter>();
        silent->Initialise(nullptr, nullptr, settings.get(), nullptr);
        EXPECT_FALSE(silent->SetCompareRules());
        // Still the two messages of the runs above: the silent converter has added none.
        EXPECT_EQ(errorTexts(*m_events).size(), 2);
    }
}

} // namespace
