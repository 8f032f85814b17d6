/*
 * Holds a table that states, for each kind of settings object, which classes it is layered from
 * and which flag words each of those layers adds, and turns the rows into values tests can compare
 * with. The rows are put together from shared base layers and the layers of the kind itself, with
 * the lowest class first. That order matters, because a layer's position becomes the layer number
 * in the flat list that expectedFlags makes. The table is built once, on first use, and lookups by
 * kind hand out references into it. A separate helper pulls the error texts out of a recording
 * event sink.
 */
#include "settingstestsupport.h"

#include <stdexcept>

namespace settingstest {

using namespace tamzo::catalogue;

namespace {

// The three base classes.
const LayerShape kBaseObject{"TBaseObjectSettings", IID_IBaseObjectSettings, Query::AsPassed,
                            "id+ name+ owner+ objecttype+ systemobject+ principal-", nullptr};
// Sits directly on the base object layer, so its factory names TBaseObjectSettings, the class one
// level down. A layer with nothing beneath it has nullptr in that place, as kBaseObject does.
const LayerShape kBaseDefinition{"TBaseDefinitionSettings", IID_IBaseDefinitionSettings, Query::Once,
                                "definition+ properties+",
                                partialObject<TBaseObjectSettings, IBaseObjectSettings>};
// Adds a single word, and its factory names the class of the layer just below, not the bottom one.
// The three constants form a chain, so a change to the class order here has to be made in the
// factories as well as in the lists that general() and definition() build.
const LayerShape kGeneralDefinition{"TGeneralDefinitionSettings", IID_IGeneralDefinitionSettings, Query::Once,
                                   "permissions-",
                                   partialObject<TBaseDefinitionSettings, IBaseDefinitionSettings>};

// Factory for the first own layer of a kind built with object(), whose layer beneath is
// kBaseObject.
constexpr ObjectFactory kBelowBaseObject = partialObject<TBaseObjectSettings, IBaseObjectSettings>;
// The same for kinds built with definition(): their own layer stands on TBaseDefinitionSettings.
constexpr ObjectFactory kBelowBaseDefinition = partialObject<TBaseDefinitionSettings, IBaseDefinitionSettings>;
// Used by own layers that stand straight on the general definition. StoredProcedure and
// UserFunction don't use it: their factories name TStoredProcedureSettings and
// TUserFunctionSettings, classes that have no row of flags in the table.
constexpr ObjectFactory kBelowGeneralDefinition =
    partialObject<TGeneralDefinitionSettings, IGeneralDefinitionSettings>;

// Layers for a kind that has all three base classes. The bases take positions 0, 1 and 2, so the
// first layer in own is number 3. An empty list is valid and leaves just the bases: Default, Rule
// and DBSchema use it and end up with 6 + 2 + 1 = 9 flags.
std::vector<LayerShape> general(std::initializer_list<LayerShape> own)
{
    std::vector<LayerShape> layers{kBaseObject, kBaseDefinition, kGeneralDefinition};
    // Own layers must go after the bases and keep their given order, since the position is later
    // read as the layer number. For UDT this puts TUDTSettings at 3 and TSQLUDTSettings at 4.
    layers.insert(layers.end(), own);
    return layers;
}
// Layers for a kind that stops at the base definition, so its own layers start at number 2. Such a
// kind has no "permissions" word from a base class, which is why the rows built with it name that
// word in their last string.
std::vector<LayerShape> definition(std::initializer_list<LayerShape> own)
{
    std::vector<LayerShape> layers{kBaseObject, kBaseDefinition};
    layers.insert(layers.end(), own);
    return layers;
}
// Layers for a kind that stands straight on the base object, with its own layers from number 1.
// For Table that gives TTableSettings 1 and TSQLTableSettings 2. Words such as "properties" or
// "permissions" are there only if the kind's own layer lists them, as Table does for both and
// Catalog for the second.
std::vector<LayerShape> object(std::initializer_list<LayerShape> own)
{
    std::vector<LayerShape> layers{kBaseObject};
    layers.insert(layers.end(), own);
    return layers;
}

// Built in a function, not inline in the table, because it needs a field beyond the five that the
// other layers fill in by position.
LayerShape trigger()
{
    LayerShape l{"TTriggerSettings", IID_ITriggerSettings, Query::Once, "ownerowner- ownername- enabled-",
                kBelowGeneralDefinition};
    // Set by name after construction. No other layer in the table sets it, so a test that reads
    // this field treats the trigger layer differently from the rest.
    l.absentArgumentClearsFlags = true;
    return l;
}

// Each row gives the kind's name, its layers from the bottom up, and a string of words that none
// of those layers lists. Keep the last string in step with the layers: if a layer gains a word,
// that word must leave the string. For example, "numberedprocedures" is a flag of StoredProcedure
// and stands in the last string of UserFunction, while "nullonnullinput" is the other way round.
// Query::AsPassed is used for bottom layers, and the layers above use Once or PerFlag.
std::vector<KindShape> makeShapes()
{
    // A flag list that runs over several lines is one string, because adjacent literals are joined
    // with nothing between them. Each piece but the last must therefore end in a space. Without
    // it, "nullable+" followed by "defaultid+" would be read as the single word
    // "nullable+defaultid" and two flags would be lost.
    return {
        {"Column",
         {{"TColumnSettings", IID_IColumnSettings, Query::AsPassed,
           "colname+ pos+ udttype+ datatype+ basetype+ size+ collation+ identity+ identitysettings+ nullable+ "
           "defaultid+ defaultname+ defaultowner+ defaultvalue+ ruleid+ rulename+ ruleowner+ notforreplication+ "
           "computed+ computedvalue+ guidcol+ ansipadded- collectionid- collectionname- collectionowner- "
           "persisted- udtowner-",
           nullptr},
          {"TSQLColumnSettings", IID_ISQLColumnSettings, Query::PerFlag, "issparse- isfilestream- iscolumnset-",
           partialObject<TColumnSettings, IColumnSettings>}},
         "id name owner"},
        {"ConstraintCol",
         {{"TConstraintColSettings", IID_IConstraintColSettings, Query::AsPassed, "colname+ colpos+ sortdir+",
           nullptr}},
         "id name pos"},
        {"Constraint",
         {{"TConstraintSettings", IID_IConstraintSettings, Query::AsPassed,
           "constraintname+ constrainttype+ isclustered+ checkclause+ fillfactor+ nottrusted+ notreplicated+ "
           "disabled+ constraintgroup+ columns+ forcetrusted+ norecompute- allowrowlocks- allowpagelocks- "
           "padindex- partitioncol-",
           nullptr}},
         "id name"},
        {"Index",
         {{"TIndexSettings", IID_IIndexSettings, Query::AsPassed,
           "indexname+ indextype+ isunique+ isclustered+ fillfactor+ padindex+ norecompute+ ignoredupkey+ "
           "statistic+ indexgroup+ columns+ allowrowlocks- allowpagelocks- disabled- included- "
           "xmlprimaryindex- xmlsecondarytype- partitioncol-",
           nullptr},
          {"TSQLIndexSettings", IID_ISQLIndexSettings, Query::Once,
           "filterdefinition- spatialindextype- boxxmin- boxymin- boxxmax- boxymax- lvl1grid- lvl2grid- "
           "lvl3grid- lvl4grid- cellsperobject-",
           partialObject<TIndexSettings, IIndexSettings>}},
         "id name"},
        {"ForeignKey",
         {{"TForeignKeySettings", IID_IForeignKeySettings, Query::AsPassed,
           "id+ keyname+ fktable+ columns+ reftableid+ reftable+ references+ index+ updateaction+ deleteaction+ "
           "nottrusted+ notreplicated+ disabled+ forcetrusted+",
           nullptr}},
         "name owner"},
        {"Permission",
         {{"TPermissionSettings", IID_IPermissionSettings, Query::AsPassed,
           "user+ action+ protecttype+ column+ actionname- databasepermission- ownerclass- includeowner-", nullptr}},
         "owner definition id"},
        {"ExtendedProperty",
         {{"TExtendedPropertySettings", IID_IExtendedPropertySettings, Query::AsPassed,
           "parent+ parenttype+ parentowner+ ownername+ ownertype+ typedesc+ propname+ propvalue+", nullptr}},
         "id name"},
        {"Catalog",
         object({{"TCatalogSettings", IID_ICatalogSettings, Query::Once,
                  "path- default- accentsensitive- filegroup- permissions-", kBelowBaseObject}}),
         "definition properties"},
        {"Diagram",
         object({{"TDiagramSettings", IID_IDiagramSettings, Query::Once,
                  "version+ schemaguid+ dsrefbytes+ dsrefdata+ dsrefdatastream+ schemabytes+ schemadata+ "
                  "schemadatastream+",
                  kBelowBaseObject}}),
         "definition permissions"},
        {"Table",
         object({{"TTableSettings", IID_ITableSettings, Query::Once,
                  "filegroup+ textfilegroup+ fulltextindex+ columns+ indexes+ constraints+ foreignkeys+ "
                  "properties+ permissions+ triggers+ partitioncol-",
                  kBelowBaseObject},
                 {"TSQLTableSettings", IID_ISQLTableSettings, Query::Once,
                  "filestream- partitions- trackchanges- trackcolumnchanges- lockescalation-",
                  partialObject<TTableSettings, ITableSettings>}}),
         "definition"},
        {"UDT",
         general({{"TUDTSettings", IID_IUDTSettings, Query::Once,
                   "basetype+ size+ nullable+ defaultname+ defaultowner+ rulename+ ruleowner+ udttype- assembly- "
                   "assemblyclass-",
                   kBelowGeneralDefinition},
                  {"TSQLUDTSettings", IID_ISQLUDTSettings, Query::PerFlag, "table-",
                   partialObject<TUDTSettings, IUDTSettings>}}),
         "colname"},
        {"User",
         general({{"TUserSettings", IID_IUserSettings, Query::Once,
                   "login+ hasdbaccess- usertype- certificate- asymmetrickey- defaultschema-",
                   kBelowGeneralDefinition}}),
         "password"},
        {"Role",
         general({{"TRoleSettings", IID_IRoleSettings, Query::Once, "approle+ users+ defaultschema- password-",
                   kBelowGeneralDefinition}}),
         "login"},
        {"Default", general({}), "fulltextindex indexes"},
        {"Rule", general({}), "fulltextindex indexes"},
        {"View",
         general({{"TViewSettings", IID_IViewSettings, Query::Once, "indexes- triggers-", kBelowGeneralDefinition},
                  {"TSQLViewSettings", IID_ISQLViewSettings, Query::PerFlag, "fulltextindex-",
                   partialObject<TViewSettings, IViewSettings>}}),
         "columns"},
        {"StoredProcedure",
         general({{"TSQLStoredProcedureSettings", IID_ISQLStoredProcedureSettings, Query::PerFlag,
                   "numberedprocedures-", partialObject<TStoredProcedureSettings, IStoredProcedureSettings>}}),
         "nullonnullinput"},
        {"UserFunction",
         general({{"TSQLUserFunctionSettings", IID_ISQLUserFunctionSettings, Query::PerFlag, "nullonnullinput-",
                   partialObject<TUserFunctionSettings, IUserFunctionSettings>}}),
         "numberedprocedures"},
        {"Trigger", general({trigger()}), "triggers"},
        {"FullTextColumn",
         {{"TFullTextColumnSettings", IID_IFullTextColumnSettings, Query::AsPassed, "colname+ typecol+ language+",
           nullptr}},
         "id name"},
        {"FullTextIndex",
         {{"TFullTextIndexSettings", IID_IFullTextIndexSettings, Query::AsPassed,
           "catalog+ uniqueindex+ active+ trackchanges+ fulltextcolumns+", nullptr},
          {"TSQLFullTextIndexSettings", IID_ISQLFullTextIndexSettings, Query::PerFlag, "stoplist-",
           partialObject<TFullTextIndexSettings, IFullTextIndexSettings>}},
         "id name"},
        {"Login",
         object({{"TLoginSettings", IID_ILoginSettings, Query::Once,
                  "logintype+ language+ certificate+ asymmetrickey+ disabled+ credential+ credentialidentity+ "
                  "credentialid+ policychecked+ expirationchecked+ password+",
                  kBelowBaseObject}}),
         "definition properties permissions"},
        {"Synonym",
         general({{"TSynonymSettings", IID_ISynonymSettings, Query::Once, "reference+ referenceid+",
                   kBelowGeneralDefinition}}),
         ""},
        {"Assembly",
         general({{"TAssemblySettings", IID_IAssemblySettings, Query::Once, "access+ visible+ files+",
                   kBelowGeneralDefinition}}),
         "content"},
        {"AssemblyFile",
         {{"TAssemblyFileSettings", IID_IAssemblyFileSettings, Query::AsPassed,
           "id+ name+ contentstream+ content+", nullptr}},
         "owner definition"},
        {"XMLSchemaCollection",
         general({{"TXMLSchemaCollectionSettings", IID_IXMLSchemaCollectionSettings, Query::Once, "content+",
                   kBelowGeneralDefinition}}),
         ""},
        {"MessageType",
         general({{"TMessageTypeSettings", IID_IMessageTypeSettings, Query::Once,
                   "collectionname+ collectionowner+ validation+", kBelowGeneralDefinition}}),
         ""},
        {"Contract",
         general({{"TContractSettings", IID_IContractSettings, Query::Once, "messages+", kBelowGeneralDefinition}}),
         ""},
        {"ContractMessage",
         {{"TContractMessageSettings", IID_IContractMessageSettings, Query::AsPassed, "name+ sentby+", nullptr}},
         "id owner definition"},
        {"Queue",
         general({{"TQueueSettings", IID_IQueueSettings, Query::Once,
                   "maxreaders+ activationprocedure+ executeas+ activationenabled+ receiveenabled+ "
                   "enqueueenabled+ retentionenabled+ filegroup+",
                   kBelowGeneralDefinition}}),
         ""},
        {"Service",
         general({{"TServiceSettings", IID_IServiceSettings, Query::Once, "queuename+ queueowner+ contracts+",
                   kBelowGeneralDefinition}}),
         ""},
        {"Route",
         general({{"TRouteSettings", IID_IRouteSettings, Query::Once,
                   "servicename+ brokerinstance+ lifetime+ address+ mirroraddress+", kBelowGeneralDefinition}}),
         ""},
        {"RemoteServiceBinding",
         general({{"TRemoteServiceBindingSettings", IID_IRemoteServiceBindingSettings, Query::Once,
                   "servicename+ remoteuser+ anonymous+", kBelowGeneralDefinition}}),
         ""},
        {"DBSchema", general({}), ""},
        {"PartitionFunction",
         definition({{"TPartitionFunctionSettings", IID_IPartitionFunctionSettings, Query::Once, "rightboundary+",
                      kBelowBaseDefinition}}),
         "permissions"},
        {"PartitionScheme",
         definition({{"TPartitionSchemeSettings", IID_IPartitionSchemeSettings, Query::Once, "functionname+",
                      kBelowBaseDefinition}}),
         "permissions"},
        {"Certificate",
         general({{"TCertificateSettings", IID_ICertificateSettings, Query::Once,
                   "encryptiontype+ active+ issuer+ serialnumber+ subject+ startdate+ expirydate+ "
                   "thumbprintstream+ thumbprint+",
                   kBelowGeneralDefinition}}),
         ""},
        {"AsymmetricKey",
         general({{"TAsymmetricKeySettings", IID_IAsymmetricKeySettings, Query::Once,
                   "encryptiontype+ thumbprintstream+ thumbprint+ algorithmtype+ keylength+",
                   kBelowGeneralDefinition}}),
         ""},
        {"SymmetricKey",
         general({{"TSymmetricKeySettings", IID_ISymmetricKeySettings, Query::Once,
                   "algorithmtype+ keylength+ keyguid+ created+", kBelowGeneralDefinition}}),
         ""},
        {"EventNotification",
         definition({{"TEventNotificationSettings", IID_IEventNotificationSettings, Query::Once,
                      "databasescope+ queuename+ queueowner+ servicename+ brokerinstance+ currentdatabase+ fanin+ "
                      "eventtype+",
                      kBelowBaseDefinition}}),
         "permissions"},
        {"Stoplist",
         definition({{"TSQLStoplistSettings", IID_ISQLStoplistSettings, Query::PerFlag,
                      "stopwords+ usesystemstoplist+", kBelowBaseDefinition}}),
         "permissions"},
        {"PlanGuide",
         definition({{"TSQLPlanGuideSettings", IID_ISQLPlanGuideSettings, Query::Once,
                      "disabled+ query+ scopetype+ scopeobject+ scopebatch+ parameters+ hints+",
                      kBelowBaseDefinition}}),
         "permissions"},
        {"BrokerPriority",
         definition({{"TSQLBrokerPrioritySettings", IID_ISQLBrokerPrioritySettings, Query::Once,
                      "servicecontract+ localservice+ remoteservice+ priority+", kBelowBaseDefinition}}),
         "permissions"},
        {"Stopword",
         {{"TSQLStopwordSettings", IID_ISQLStopwordSettings, Query::AsPassed,
           "stoplist+ word+ language+ languageid+ dropped+", nullptr}},
         "id name"},
        {"TablePartition",
         {{"TSQLTablePartitionSettings", IID_ISQLTablePartitionSettings, Query::AsPassed, "partition+ compression+",
           nullptr}},
         "id name"},
    };
}

} // namespace

// Returns the whole table in the order of its rows. The reference stays valid until the program
// ends its static objects, so callers may keep pointers into it.
const std::vector<KindShape> &allSpecs()
{
    // A function-local static is initialised on the first call, and the language makes that happen
    // once even with several threads. As the vector is const it never reallocates, which is what
    // keeps the references from shapeOf valid.
    static const std::vector<KindShape> shapes = makeShapes();
    return shapes;
}

// Finds a row by a linear search that compares the text, case included, not the pointers. If two
// rows had the same kind, the first would be returned and the second never reached.
const KindShape &shapeOf(const char *kind)
{
    for (const KindShape &s : allSpecs())
        if (QLatin1String(s.kind) == QLatin1String(kind))
            return s;
    // An unknown kind is a mistake in the test, not a result to check, so it throws with the name
    // in the message. There is no empty shape to return by reference.
    throw std::logic_error(std::string("no shape for kind ") + kind);
}

// Flattens a shape into one entry per flag word, lower layers first and in list order within a
// layer. In a general() kind, "principal-" becomes {"principal", false, 0} and "definition+"
// becomes {"definition", true, 1}. Words are not checked for duplicates, so a word listed in two
// layers would give two entries with different layer numbers.
std::vector<ExpectedFlag> expectedFlags(const KindShape &shape)
{
    std::vector<ExpectedFlag> flags;
    // The size is cast to int so that the comparison is between signed values and the counter can
    // be stored as the layer number as it is.
    for (int layer = 0; layer < int(shape.layers.size()); ++layer) {
        // Skipping empty parts lets a list hold doubled or trailing spaces, and makes an empty
        // list yield no flags instead of one empty word, from which there would be no sign to
        // read.
        const QStringList words =
            QString::fromLatin1(shape.layers[layer].flags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The last character is cut off whatever it is, and only '+' gives true. Each word must
        // therefore carry its sign: a bare "size" would turn into "siz" with false, and no error
        // would point to it.
        for (const QString &w : words)
            flags.push_back({w.chopped(1), w.endsWith(QLatin1Char('+')), layer});
    }
    return flags;
}

// Collects the first argument of each recorded ErrorDetails call, in the order callsOf returns
// them. Other events are left out, and an empty list means no such call was recorded.
QStringList errorMessages(tamzo::testing::RecordingEvents &events)
{
    QStringList out;
    // value(0) gives an empty string for a call without arguments, so that call still takes a
    // place in the list and the count of messages matches the count of calls.
    for (const auto &call : events.callsOf(tamzo::EventsMember::ErrorDetails))
        out << call.args.value(0);
    return out;
}

} // namespace settingstest
