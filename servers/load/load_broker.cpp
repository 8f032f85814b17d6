// The readers of Service Broker objects, schemas, certificates, keys, event
// notifications, stoplists, plan guides and broker priorities.
//
// Each reads one catalog view through the counted frame (readCounted): the
// count first (0: nothing more is read), then the main query, one object
// per row or group of rows, progress at every second object and once at
// the end with the full count, so that rows a reader leaves out (system
// objects with the option off) still count. The definition writers read
// the values back from the objects.
//
// Certificates and keys are shown, never synchronized: their definition
// is a comment block of their public metadata, with dates in one fixed
// form ("yyyy-MM-dd hh:mm:ss", the time left out at midnight) so that a
// certificate reads the same on every machine.

#include "sql2005load.h"

#include "catalogtexts.h"
#include "texthelpers.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tamzo::load {

// What the counted frame knows of a reader.
struct TSQL2005Load::CountedKind
{
    // Goes to runReader together with the locating and failure texts; the other columns are used
    // by readCounted itself.
    int check;
    const char *locating;
    const char *loading;
    const char *view;         // counted as "Select Count(*) From <view> WITH (NOLOCK)"
    // Holds its own Where, and readCounted adds it after the reader's last join. A reader with a
    // filter here must therefore end its lines without a Where, and must use the alias the filter
    // names, such as m for message types or q for queues.
    const char *systemFilter; // added when system objects are not loaded; null: none
    // The readers that gather several rows into one object stop at the first row with another id,
    // so this order has to keep the rows of one object next to each other.
    const char *orderBy;      // the main query's last line
    const char *failure;
};

namespace {

using Kind = TSQL2005Load::CountedKind;

// The readers, in the load's order: the row of each in Kinds.
enum KindRow { MessageTypes, Contracts, Queues, Services, Routes, Bindings, Schemas, Certificates, AsymmetricKeys,
               // Each value is an index into Kinds, so a new reader needs its name here and its
               // row there at the same position.
               SymmetricKeys, EventNotifications, Stoplists, PlanGuides, BrokerPriorities };
const Kind Kinds[] = {
    /* MessageTypes */ {54, "Locating Message Types", "Loading Message Types", "sys.service_message_types",
                        "Where m.message_type_id > 14", "Order By m.name", "Error in LoadMessageTypes: "},
    /* Contracts */ {55, "Locating Contracts", "Loading Contracts", "sys.service_contracts",
                     "Where sc.service_contract_id > 6", "Order By sc.name, mt.name", "Error in LoadContracts: "},
    /* Queues */ {56, "Locating Queues", "Loading Queues", "sys.service_queues", "Where q.is_ms_shipped = 0",
                  "Order By q.name", "Error in LoadQueues: "},
    /* Services */ {57, "Locating Services", "Loading Services", "sys.services", "Where s.service_id > 3",
                    "Order By s.name", "Error in LoadServices: "},
    /* Routes */ {58, "Locating Routes", "Loading Routes", "sys.routes", nullptr, "Order By r.name",
                  "Error in LoadRoutes: "},
    /* Bindings */ {59, "Locating Remote Service Bindings", "Loading Remote Service Bindings",
                    "sys.remote_service_bindings", nullptr, "Order By rsb.name", "Error in LoadRemoteServiceBindings: "},
    /* Schemas */ {60, "Locating Schemas", "Loading Schemas", "sys.schemas",
                   "Where s.schema_id > 4 and s.schema_id < 16384", "Order By s.name", "Error in LoadSchemas: "},
    /* Certificates */ {65, "Locating Certificates", "Loading Certificates", "sys.certificates", nullptr,
                        "Order By c.name", "Error in LoadCertificates: "},
    /* AsymmetricKeys */ {66, "Locating Asymmetric Keys", "Loading Asymmetric Keys", "sys.asymmetric_keys", nullptr,
                          "Order By a.name", "Error in LoadAsymmetricKeys: "},
    /* SymmetricKeys */ {67, "Locating Symmetric Keys", "Loading Symmetric Keys", "sys.symmetric_keys", nullptr,
                         "Order By s.name", "Error in LoadSymmetricKeys: "},
    // Ordered by object and event too, so that the rows of one
    // notification come together and its events in one order.
    /* EventNotifications */ {68, "Locating Event Notifications", "Loading Event Notifications",
                              "sys.event_notifications", nullptr, "Order By en.name, en.object_id, et.type_name",
                              "Error in LoadEventNotifications: "},
    /* Stoplists */ {40, "Locating Stoplists", "Loading Stoplists", "sys.fulltext_stoplists", nullptr,
                     "Order By sl.name", "Error in LoadStoplists: "},
    /* PlanGuides */ {44, "Locating Plan Guides", "Loading Plan Guides", "sys.plan_guides", nullptr,
                      "Order By pg.name", "Error in LoadPlanGuides: "},
    /* BrokerPriorities */ {48, "Locating Broker Priorities", "Loading Broker Priorities",
                            "sys.conversation_priorities", nullptr, "Order By cp.name",
                            "Error in LoadBrokerPriorities: "},
};
// Compares the number of rows with the last name of KindRow, so a forgotten row stops the build.
// Two rows in the wrong order would still pass; the name in front of each row is there to keep
// them in step.
static_assert(std::size(Kinds) == BrokerPriorities + 1, "one row per reader");

// A stoplist of more words than this is described against the system
// stoplist.
constexpr int OwnWordsLimit = 7000;
// The stopword statements are gathered apart and added to the definition
// in blocks of this many.
constexpr int StatementBlock = 300;

// Objects are made in two steps, Create and then Initialise with the events and options, and no
// property is set before both are done. The caller holds the returned pointer and hands the plain
// one to the setters and to addTo.
template <class Co>
auto created(IEvents *events, IOptions *options)
{
    auto object = Co::Create();
    object->Initialise(events, options);
    return object;
}

// A text column into a property only when it is not NULL.
template <class Object, class Owner, class Arg>
void setText(const data::Rows &rows, int column, Object *object, void (Owner::*set)(Arg))
{
    // On NULL the setter is not called at all, so the property stays as Initialise left it. The
    // definition writers then test for an empty value to leave a clause out. Owner is deduced
    // apart from Object, so the setter may be declared on a base interface of the object's type.
    if (!nullAt(rows, column))
        (object->*set)(textAt(rows, column));
}

// A date-time column into a property, when not NULL and readable.
template <class Object, class Owner, class Arg>
void setDate(const data::Rows &rows, int column, Object *object, void (Owner::*set)(Arg))
{
    const data::Value &value = rows.value(column);
    if (value.isNull())
        return;
    // A value that cannot be read as a date is treated like NULL: the property is left alone and
    // the reading goes on.
    bool ok = false;
    const QDateTime date = value.toDateTime(&ok);
    if (ok)
        (object->*set)(date);
}

// ---- definitions -----------------------------------------------------------------------------

// EXECUTE AS as written after the clause's words: the keywords as they
// are, any other principal as a national literal.
QString executeAsText(const QString &principal)
{
    // The comparison is exact, in capitals, which is how the Case expression in the LoadQueues
    // query spells these words. A principal called dbo fails all three tests and comes out as
    // N'dbo'.
    if (principal == QLatin1String("SELF") || principal == QLatin1String("CALLER") ||
        principal == QLatin1String("OWNER"))
        return principal;
    return QStringLiteral("N'") + QuoteStr(principal) + u'\'';
}

// Turns the number LoadMessageTypes stored back into a clause: 1 is XML, 2 is EMPTY and everything
// else is NONE. The numbers are the positions in the letters "NXE" there, so the two places must
// change together.
QString messageTypeDefinition(ISQLMessageType *type)
{
    QString text = QStringLiteral("CREATE MESSAGE TYPE ") + QuoteName(type->Name()) + CRLF +
                   QStringLiteral("AUTHORIZATION ") + QuoteName(type->Principal()) + CRLF +
                   QStringLiteral("VALIDATION = ");
    switch (type->Validation()) {
    case 1:
        // One catalog letter covers both kinds of XML validation; the collection name tells them
        // apart. Without a schema collection the outer join gave NULL, the name was never set, and
        // the type is merely well-formed XML.
        if (type->CollectionName().isEmpty())
            return text + QStringLiteral("WELL_FORMED_XML");
        return text + QStringLiteral("VALID_XML") + CRLF + QStringLiteral("WITH SCHEMA COLLECTION ") +
               objectName(type->CollectionOwner(), type->CollectionName());
    case 2:
        return text + QStringLiteral("EMPTY");
    default:
        return text + QStringLiteral("NONE");
    }
}

// Reads the messages back from the contract's own list, so LoadContracts has to fill that list
// before it asks for the definition. The entries are joined with a comma and a line break, which
// leaves no comma after the last one.
QString contractDefinition(ISQLContract *contract)
{
    // Indexed by SentBy: 0 initiator, 1 target, 2 both. LoadContracts writes the same three
    // numbers.
    static const char *const sentBy[] = {" SENT BY INITIATOR", " SENT BY TARGET", " SENT BY ANY"};
    QStringList entries;
    const com::ComPtr<IPropertyList> messages = contract->Messages();
    const int count = messages->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        messages->GetItem(i, item);
        const com::ComPtr<IContractMessage> message = item.query<IContractMessage>();
        // An item without the contract message interface is passed over rather than written as an
        // empty entry.
        if (!message)
            continue;
        const int by = message->SentBy();
        // A number outside 0 to 2 is taken as 1, so the table is never read past its ends.
        entries << QuoteName(message->Name()) + QLatin1String(sentBy[by >= 0 && by <= 2 ? by : 1]);
    }
    return QStringLiteral("CREATE CONTRACT ") + QuoteName(contract->Name()) + CRLF + QStringLiteral("AUTHORIZATION ") +
           QuoteName(contract->Principal()) + CRLF + QStringLiteral("( ") +
           entries.join(QStringLiteral(",") + CRLF + QStringLiteral("  ")) + CRLF + u')';
}

// STATUS is the receive flag of the queue, while the STATUS inside ACTIVATION is the separate
// activation flag. The two can differ, for example a receiving queue whose procedure is switched
// off.
QString queueDefinition(ISQLQueue *queue)
{
    QString text = QStringLiteral("CREATE QUEUE ") + objectName(queue->Owner(), queue->Name()) + CRLF +
                   QStringLiteral("    WITH") + CRLF + QStringLiteral("      STATUS = ") + onOff(queue->ReceiveEnabled()) +
                   CRLF + QStringLiteral("      RETENTION = ") + onOff(queue->RetentionEnabled()) + CRLF;
    // The whole ACTIVATION clause hangs on the procedure: with no name set, the activation flag,
    // the reader limit and the principal are not written. The name goes in as the catalog gives
    // it, without QuoteName.
    if (!queue->ActivationProcedure().isEmpty())
        text += QStringLiteral("      ACTIVATION (") + CRLF + QStringLiteral("          STATUS = ") +
                onOff(queue->ActivationEnabled()) + u',' + CRLF + QStringLiteral("          PROCEDURE_NAME = ") +
                queue->ActivationProcedure() + u',' + CRLF + QStringLiteral("          MAX_QUEUE_READERS = ") +
                QString::number(queue->MaxReaders()) + u',' + CRLF + QStringLiteral("          EXECUTE AS ") +
                executeAsText(queue->ExecuteAs()) + u')' + CRLF;
    // The file group is empty when the query gave none and IgnoreFileGroups is on, see LoadQueues;
    // the definition then ends after the options.
    if (!queue->FileGroup().isEmpty())
        text += QStringLiteral("    ON ") + QuoteName(queue->FileGroup());
    return text;
}

// The contracts come as a list beside the service because the service itself keeps them as one
// text with line breaks, which would have to be split again to quote each name.
QString serviceDefinition(ISQLService *service, const QStringList &contracts)
{
    QString text = QStringLiteral("CREATE SERVICE ") + QuoteName(service->Name()) + CRLF +
                   QStringLiteral("AUTHORIZATION ") + QuoteName(service->Principal()) + CRLF +
                   QStringLiteral("ON QUEUE ") + objectName(service->QueueOwner(), service->QueueName()) + CRLF;
    // A service may accept no contract, and then the statement ends after its queue, since an
    // empty pair of brackets would not be valid.
    if (contracts.isEmpty())
        return text;
    QStringList names;
    for (const QString &contract : contracts)
        names << QuoteName(contract);
    return text + u'(' + names.join(QStringLiteral(",") + CRLF + QStringLiteral("  ")) + u')';
}

// Without a lifetime the result is a plain CREATE ROUTE. With one it becomes a small script that
// works out the remaining seconds when it is run and executes the statement as text, because
// LIFETIME is given in seconds while the catalog holds the moment of expiry.
QString routeDefinition(ISQLRoute *route)
{
    QString text = QStringLiteral("CREATE ROUTE ") + QuoteName(route->Name()) + CRLF + QStringLiteral("AUTHORIZATION ") +
                   QuoteName(route->Principal()) + CRLF + QStringLiteral("WITH ADDRESS = N'") +
                   QuoteStr(route->Address()) + u'\'';
    // The three optional clauses differ just in their words and value, so they share one loop.
    // Each clause text already opens the literal, and the loop closes it.
    const struct
    {
        const char *clause;
        QString value;
    } options[] = {{"SERVICE_NAME = N'", route->ServiceName()},
                   {"BROKER_INSTANCE = N'", route->BrokerInstance()},
                   {"MIRROR_ADDRESS = N'", route->MirrorAddress()}};
    for (const auto &option : options)
        if (!option.value.isEmpty())
            text += u',' + CRLF + QLatin1String(option.clause) + QuoteStr(option.value) + u'\'';
    // Stays invalid when the catalog column was NULL, because setDate then skips the setter; such
    // a route does not expire.
    const QDateTime lifetime = route->Lifetime();
    if (!lifetime.isValid())
        return text;
    // The seconds left are passed as text: an INT variable would make the
    // server convert the statement text to a number.
    const QString until = lifetime.toString(QStringLiteral("yyyyMMdd HH:mm:ss.zzz"));
    // Measured against getutcdate on the server that runs the script. A route that expires an hour
    // after that moment gives 3600. One that has already expired gives a negative number, which
    // the Case below replaces by 1.
    const QString seconds = QStringLiteral("DATEDIFF(s, getutcdate(), '") + until + QStringLiteral("')");
    // The finished statement is put inside another literal, so it goes through QuoteStr a second
    // time: N'LOCAL' has to stand there as N''LOCAL''. The options must all be in the text before
    // this point, as LIFETIME is added after it as the last one.
    return QStringLiteral("Declare @Lifetime nvarchar(20)") + CRLF +
           QStringLiteral("Set @Lifetime = CAST(Case When ") + seconds + QStringLiteral(" < 0 Then 1 Else ") + seconds +
           QStringLiteral(" End AS nvarchar(20))") + CRLF + QStringLiteral("exec ('") + QuoteStr(text) + u',' + CRLF +
           QStringLiteral("LIFETIME = ' + @Lifetime)");
}

// Two principals appear here: the owner in AUTHORIZATION and the user for the remote side in WITH
// USER. The service is a literal, not a bracketed name, since it lives elsewhere and is no object
// of this database.
QString bindingDefinition(ISQLRemoteServiceBinding *binding)
{
    return QStringLiteral("CREATE REMOTE SERVICE BINDING ") + QuoteName(binding->Name()) + CRLF +
           QStringLiteral("AUTHORIZATION ") + QuoteName(binding->Principal()) + CRLF + QStringLiteral("TO SERVICE N'") +
           QuoteStr(binding->ServiceName()) + u'\'' + CRLF + QStringLiteral("WITH USER = ") +
           QuoteName(binding->RemoteUser()) + QStringLiteral(", ANONYMOUS = ") + onOff(binding->Anonymous());
}

// A date of the comment blocks, the same on every machine.
QString blockDate(const QDateTime &date)
{
    // Gives an empty text, so the block keeps its label with nothing after it.
    if (!date.isValid())
        return {};
    // The patterns are written out instead of taken from the locale. Midnight is compared down to
    // the millisecond: 00:00:00.000 gives the day alone, while 00:00:00.500 still gives the day
    // followed by 00:00:00.
    return date.time() == QTime(0, 0) ? date.toString(QStringLiteral("yyyy-MM-dd"))
                                      : date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The words for the values encryptionType produces. Its default matches the fallback there, so
// etService and any unexpected value read the same.
QString encryptionText(int type)
{
    switch (type) {
    case etNone:
        return QStringLiteral("No encryption");
    case etMaster:
        return QStringLiteral("Encrypted by master key");
    case etPassword:
        return QStringLiteral("Encrypted by password");
    default:
        return QStringLiteral("Encrypted by service master key");
    }
}

// Maps the catalog code of a private key's protection; NA, MK and PW are matched exactly and every
// other code, an empty one included, becomes etService.
int encryptionType(const QString &code)
{
    return code == QLatin1String("NA") ? etNone
           : code == QLatin1String("MK") ? etMaster
           : code == QLatin1String("PW") ? etPassword
                                         : etService;
}

// The comment block of an object that is shown but never synchronized.
QString infoBlock(const QStringList &lines, const char *closing)
{
    // The first line is a slash and 50 stars, which opens an SQL comment, and the last is 51 stars
    // and a slash, which closes it. Run as a script, the block does nothing.
    return u'/' + QString(50, u'*') + CRLF + lines.join(CRLF) + CRLF + CRLF + CRLF + QLatin1String(closing) + CRLF +
           QString(51, u'*') + u'/';
}

// Names stand in plain brackets without QuoteName, as this text is for reading and is never
// executed. A property that was NULL in the catalog leaves its label with nothing after it. The
// thumbprint is the hexadecimal text, not the bytes.
QString certificateDefinition(ISQLCertificate *c)
{
    return infoBlock({QStringLiteral("    Certificate: [") + c->Name() + u']',
                      QStringLiteral("       Authorization: [") + c->Principal() + u']',
                      QStringLiteral("       Private key encryption: ") + encryptionText(c->EncryptionType()),
                      QStringLiteral("       Active for begin dialog: ") + onOff(c->Active()),
                      QStringLiteral("       Issuer: ") + c->Issuer(),
                      QStringLiteral("       Serial number: ") + c->SerialNumber(),
                      QStringLiteral("       Subject: ") + c->Subject(),
                      QStringLiteral("       Start date: ") + blockDate(c->StartDate()),
                      QStringLiteral("       Expiry date: ") + blockDate(c->ExpiryDate()),
                      QStringLiteral("       Thumbprint: ") + c->Thumbprint()},
                     "    Certificates cannot be synchronized");
}

QString asymmetricKeyDefinition(ISQLAsymmetricKey *k)
{
    // Indexed by the algorithm value itself, with nothing subtracted, so it relies on atRSA512
    // being 0 and the other two following it. Compare the symmetric keys, where atRC2 is
    // subtracted first.
    static const char *const algorithms[] = {"RSA 512", "RSA 1024", "RSA 2048"};
    const int algorithm = k->AlgorithmType();
    return infoBlock({QStringLiteral("    Asymmetric Key: [") + k->Name() + u']',
                      QStringLiteral("       Authorization: [") + k->Principal() + u']',
                      QStringLiteral("       Private key encryption: ") + encryptionText(k->EncryptionType()),
                      QStringLiteral("       Thumbprint: ") + k->Thumbprint(),
                      QStringLiteral("       Algorithm: ") +
                          QLatin1String(algorithms[algorithm >= atRSA512 && algorithm <= atRSA2048 ? algorithm
                                                                                                     : atRSA2048]),
                      QStringLiteral("       Key length: ") + QString::number(k->KeyLength())},
                     "    Asymmetric keys cannot be synchronized");
}

// The symmetric key algorithms from atRC2 on: their code in the catalog
// and their name in the block.
const struct
{
    // Null in the last row, which ends the search in LoadSymmetricKeys. A code that is not found
    // keeps the AES_256 of that row.
    const char *code;
    const char *name;
} SymmetricAlgorithms[] = {{"R2", "RC2"}, {"R4", "RC4"},     {"D", "DES"},       {"D3", "Triple_DES"},
                           {"DX", "DESX"}, {"A1", "AES_128"}, {"A2", "AES_192"}, {nullptr, "AES_256"}};

// The row of the table is the distance from atRC2, the reverse of what LoadSymmetricKeys does:
// code D3 is found in row 3, stored as atRC2 + 3, and read here as index 3, Triple_DES. Moving a
// row therefore changes the stored value too.
QString symmetricKeyDefinition(ISQLSymmetricKey *k)
{
    const int index = k->AlgorithmType() - atRC2;
    // The last row, AES_256, also serves as the name for any value that falls outside the table.
    const int last = int(std::size(SymmetricAlgorithms)) - 1;
    return infoBlock({QStringLiteral("    Symmetric Key: [") + k->Name() + u']',
                      QStringLiteral("       Authorization: [") + k->Principal() + u']',
                      QStringLiteral("       Algorithm: ") +
                          QLatin1String(SymmetricAlgorithms[index >= 0 && index <= last ? index : last].name),
                      QStringLiteral("       Key length: ") + QString::number(k->KeyLength()),
                      QStringLiteral("       Key GUID: ") + k->KeyGUID(),
                      QStringLiteral("       Creation date: ") + blockDate(k->Created()),
                      QStringLiteral("       Modification date: ") + blockDate(k->Modified())},
                     "    Symmetric keys cannot be synchronized");
}

// Written as a list of lines so that the optional FAN_IN line can be left out without touching the
// line breaks around it.
QString notificationDefinition(ISQLEventNotification *n)
{
    // A notification is either on the whole database or on one queue; the queue's owner and name
    // are looked at in the second case alone.
    QStringList lines{QStringLiteral("CREATE EVENT NOTIFICATION ") + QuoteName(n->Name()),
                      QStringLiteral("ON ") + (n->DatabaseScope()
                                                   ? QStringLiteral("DATABASE")
                                                   : QStringLiteral("QUEUE ") + objectName(n->QueueOwner(), n->QueueName()))};
    if (n->FanIn())
        lines << QStringLiteral("WITH FAN_IN");
    // EventType may hold several events already joined by commas, and they go in as one text after
    // FOR. The literal of the service name is left open here, and both branches that follow begin
    // with the quote that closes it.
    lines << QStringLiteral("FOR ") + n->EventType()
          << QStringLiteral("TO SERVICE N'") + QuoteStr(n->ServiceName()) +
                 (n->CurrentDatabase() ? QStringLiteral("', 'current database'")
                                       : QStringLiteral("', '") + QuoteStr(n->BrokerInstance()) + u'\'');
    return lines.join(CRLF);
}

// Produces a script of several batches: the CREATE first, then one ALTER for each stopword, each
// followed by GO. The list must exist before the first ALTER runs, hence the GO after the CREATE.
QString stoplistDefinition(ISQLStoplist *stoplist)
{
    const QString name = QuoteName(stoplist->Name());
    QString text = QStringLiteral("CREATE FULLTEXT STOPLIST ") + name + CRLF;
    // With this line the new list starts with the server's own words, and the statements below
    // hold just the differences from them. LoadStoplists decides which of the two forms a list
    // gets.
    if (stoplist->UseSystemList())
        text += QStringLiteral("FROM SYSTEM STOPLIST") + CRLF;
    text += QStringLiteral("AUTHORIZATION ") + QuoteName(stoplist->Principal()) + u';' + CRLF + QStringLiteral("GO") +
            CRLF + CRLF;
    const com::ComPtr<IPropertyList> words = stoplist->Stopwords();
    const int count = words->Count();
    // Statements not yet moved to the definition. With 650 words it is emptied into the text after
    // the 300th and the 600th, and the last 50 are added by the return.
    QString block;
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        words->GetItem(i, item);
        const com::ComPtr<ISQLStopWord> word = item.query<ISQLStopWord>();
        if (!word)
            continue;
        // DROP makes sense for a list created from the system stoplist, where it takes away a word
        // the list does not have. The same word may occur in several languages, so every statement
        // names the language id.
        block += QStringLiteral("ALTER FULLTEXT STOPLIST ") + name + u' ' +
                 (word->Dropped() ? QStringLiteral("DROP ") : QStringLiteral("ADD ")) + QStringLiteral("N'") +
                 QuoteStr(word->Word()) + QStringLiteral("' LANGUAGE ") + QString::number(word->LanguageID()) + u';' +
                 CRLF + QStringLiteral("GO") + CRLF;
        // Counts positions in the list, so i = 299 is the first to empty the block. The text then
        // grows in few large steps instead of once for each word.
        if ((i + 1) % StatementBlock == 0) {
            text += block;
            block.clear();
        }
    }
    return text + block;
}

// The arguments of sp_create_plan_guide are all named, and those without a value are written as
// the keyword NULL, not as an empty literal, which would be a different value to the procedure.
QString planGuideDefinition(ISQLPlanGuide *guide)
{
    const auto literal = [](const QString &text) { return QStringLiteral("N'") + QuoteStr(text) + u'\''; };
    QString text = QStringLiteral("EXEC sp_create_plan_guide") + CRLF + QStringLiteral("    @name =  ") +
                   literal(guide->Name()) + u',' + CRLF + QStringLiteral("    @stmt = ") + literal(guide->Query()) +
                   u',' + CRLF;
    // 1 is a guide for a module, 2 one for a stand-alone statement, and any other number is
    // written as a template.
    const int scope = guide->ScopeType();
    text += scope == 1   ? QStringLiteral("    @type = N'OBJECT',")
            : scope == 2 ? QStringLiteral("    @type = N'SQL',")
                         : QStringLiteral("    @type = N'TEMPLATE',");
    text += CRLF + QStringLiteral("    @module_or_batch = ");
    // For a module guide this argument is the module's quoted name, for the other two the batch
    // text. The batch of a module guide is not looked at, even if one is set.
    if (scope == 1)
        text += literal(guide->ScopeObject()) + u',';
    else if (!guide->ScopeBatch().isEmpty())
        text += literal(guide->ScopeBatch()) + u',';
    else
        text += QStringLiteral("NULL,");
    text += CRLF + QStringLiteral("    @params = ") +
            (guide->Parameters().isEmpty() ? QStringLiteral("NULL") : literal(guide->Parameters())) + u',' + CRLF +
            QStringLiteral("    @hints = ") + (guide->Hints().isEmpty() ? QStringLiteral("NULL") : literal(guide->Hints()));
    // sp_create_plan_guide has no argument for the disabled state, so a disabled guide is created
    // first and switched off by a second call, in a batch of its own.
    if (guide->Disabled())
        text += CRLF + QStringLiteral("GO") + CRLF + CRLF +
                QStringLiteral("EXEC sp_control_plan_guide @operation = N'DISABLE', @name = ") + literal(guide->Name());
    return text;
}

// Each of the three names is a criterion, and a missing one matches anything, which T-SQL writes
// as ANY. The level has no such form and is always written.
QString priorityDefinition(ISQLBrokerPriority *priority)
{
    // The value decides and the second text is what gets written, because the quoting differs:
    // contract and local service are bracketed names, the remote service is a literal. The callers
    // build that text even when it is not used. The comma belongs to the result.
    const auto orAny = [](const QString &value, const QString &written) {
        return value.isEmpty() ? QStringLiteral("ANY,") : written + u',';
    };
    return QStringLiteral("CREATE BROKER PRIORITY ") + QuoteName(priority->Name()) + CRLF +
           QStringLiteral("   FOR CONVERSATION") + CRLF + QStringLiteral("   SET (CONTRACT_NAME = ") +
           orAny(priority->ServiceContract(), QuoteName(priority->ServiceContract())) + CRLF +
           QStringLiteral("        LOCAL_SERVICE_NAME = ") +
           orAny(priority->LocalService(), QuoteName(priority->LocalService())) + CRLF +
           QStringLiteral("        REMOTE_SERVICE_NAME = ") +
           orAny(priority->RemoteService(), QStringLiteral("N'") + QuoteStr(priority->RemoteService()) + u'\'') +
           CRLF + QStringLiteral("        PRIORITY_LEVEL = ") + QString::number(priority->Priority()) + u')';
}

// The thumbprint column of a certificate or key: its bytes and their
// upper-case hexadecimal text.
template <class Object>
void setThumbprint(const data::Rows &rows, int column, Object *object)
{
    // On NULL neither form is set, so the bytes and the text always belong to the same value.
    if (nullAt(rows, column))
        return;
    const QByteArray bytes = rows.value(column).toBytes();
    object->SetThumbprintBytes(bytes);
    object->SetThumbprint(hexLines(bytes));
}

// A list of the 2008 root.
com::ComPtr<IObjectList> sqlRootList(ISchema *root, com::ComPtr<IObjectList> (ISQLSchema::*list)())
{
    // These lists belong to ISQLSchema, not to ISchema as the lists behind rootList do, so the
    // root is first asked for that interface. The member pointer then picks the list.
    const com::ComPtr<ISQLSchema> sqlRoot = com::ComPtr<ISchema>(root).query<ISQLSchema>();
    const com::ComPtr<IObjectList> result = sqlRoot ? (sqlRoot.get()->*list)() : nullptr;
    // Reached both when the root lacks the interface and when its list is null. The readers call
    // this function as they add an object, so a root without these lists is no error as long as
    // the catalog view is empty.
    if (!result)
        throw std::runtime_error("Schema list not assigned");
    return result;
}

// The two stopword dictionaries of one stoplist reading, emptied and let
// go however the reading ends.
struct Dictionaries
{
    // Filled once for the whole reading and compared with one stoplist after another; just its
    // marks are reset in between.
    com::ComPtr<ISQLStopwordDictionary> system;
    // The words of the stoplist being read, emptied and filled again for each one.
    com::ComPtr<ISQLStopwordDictionary> current;
    Dictionaries(IEvents *events)
        : system(CoSQLStopwordDictionary::Create()), current(CoSQLStopwordDictionary::Create())
    {
        system->Initialise(events);
        current->Initialise(events);
    }
    ~Dictionaries()
    {
        system->Clear();
        current->Clear();
    }
    // A copy would share the same two dictionaries and empty them when it is destroyed, while the
    // other one is still in use.
    Dictionaries(const Dictionaries &) = delete;
    Dictionaries &operator=(const Dictionaries &) = delete;
};

} // namespace

// ---- the counted frame -------------------------------------------------------------------------

bool TSQL2005Load::readCounted(const CountedKind &kind, const QStringList &lines,
                               const std::function<void(data::Rows &)> &object, const std::function<void()> &prepare)
{
    // Everything below runs inside runReader, which gets the texts for locating and for failure.
    // The lambda's result is the reader's result: true when the reading is done or there was
    // nothing to read, false when it was cancelled.
    return runReader({kind.check, kind.locating, kind.failure, -150}, [&] {
        // Counts the whole view, before any filter or join. It works on Q, so it has to be
        // finished before another query is opened on it.
        const int total = directCount(
            *Q, *DB, QStringLiteral("Select Count(*) From ") + QLatin1String(kind.view) + QStringLiteral(" WITH (NOLOCK)"));
        if (total == 0)
            return true;
        // Runs after the count and before the main query opens, because the two preparations used
        // here, the broker id and the system stopwords, run queries of their own through Q. It is
        // skipped for an empty view, which saves those queries.
        if (prepare)
            prepare();
        QStringList sql = lines;
        // The filter follows the reader's last join and comes before the Order By, the order in
        // which SQL expects them.
        if (kind.systemFilter && !systemObjects())
            sql << QLatin1String(kind.systemFilter);
        sql << QLatin1String(kind.orderBy);
        data::Rows &rows = openQuery(sql);
        const QString loading = QLatin1String(kind.loading);
        // Counts objects, not rows, starting at 1. With 20 message types of which the filter
        // leaves 6, the loop reports 1 to 6 of 20 and the call after it reports 20 of 20.
        int n = 1;
        while (!rows.eof()) {
            // Checked between two objects, so a cancelled reading leaves complete objects in the
            // list and none half filled.
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            // The callback must move past at least one row, otherwise the loop would never end.
            // Readers with one row per object call moveNext as their last step; those with groups
            // stop on the first row of the next object.
            object(rows);
        }
        return !cancelled(loading, total, total, -1);
    });
}

// ---- Service Broker and schemas -------------------------------------------------------------------

bool TSQL2005Load::LoadMessageTypes()
{
    // The list is looked up again at each add instead of once at the start, so a view without rows
    // never asks for it. The other readers do the same.
    const auto list = [this] { return rootList(&ISchema::MessageTypes); };
    return readCounted(Kinds[MessageTypes],
                       {"Select m.message_type_id, m.name, dp.name as owner,",
                        "m.validation, x.name as collection_name, s.name as collection_owner",
                        "From sys.service_message_types m WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On m.principal_id = dp.principal_id",
                        "Left Outer Join sys.xml_schema_collections x WITH (NOLOCK)",
                        "On m.xml_collection_id = x.xml_collection_id", "Left Join sys.schemas s WITH (NOLOCK)",
                        "On x.schema_id = s.schema_id"},
                       [&](data::Rows &rows) {
                           const auto type = created<CoSQLMessageType>(FEvents.get(), FOptions.get());
                           type->SetID(intAt(rows, 0));
                           type->SetName(textAt(rows, 1));
                           type->SetPrincipal(textAt(rows, 2));
                           const QString validation = textAt(rows, 3);
                           // The position of the letter is the value stored: N is 0, X is 1, E is
                           // 2. Just the first character is looked at, and an unknown letter gives
                           // -1, which max raises to 0, the same as no validation.
                           static const QString letters = QStringLiteral("NXE");
                           type->SetValidation(validation.isEmpty() ? 0 : std::max(0, int(letters.indexOf(validation[0]))));
                           setText(rows, 4, type.get(), &ISQLMessageType::SetCollectionName);
                           setText(rows, 5, type.get(), &ISQLMessageType::SetCollectionOwner);
                           // The definition is built from the object's properties, so it comes
                           // after the last setter. A setter called later would not show in it.
                           type->SetDefinition(messageTypeDefinition(type.get()));
                           addTo(list().get(), type.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadContracts()
{
    const auto list = [this] { return rootList(&ISchema::Contracts); };
    return readCounted(Kinds[Contracts],
                       {"Select sc.service_contract_id, sc.name, dp.name as owner,",
                        "mt.name as message_name, mu.is_sent_by_initiator, mu.is_sent_by_target",
                        "From sys.service_contracts sc WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On sc.principal_id = dp.principal_id",
                        "Inner Join sys.service_contract_message_usages mu WITH (NOLOCK)",
                        "On sc.service_contract_id = mu.service_contract_id",
                        "Inner Join sys.service_message_types mt WITH (NOLOCK)",
                        "On mu.message_type_id = mt.message_type_id"},
                       [&](data::Rows &rows) {
                           // A contract comes as one row for each of its message types. The
                           // contract's own columns repeat in all of them and are taken from the
                           // first.
                           const auto contract = created<CoSQLContract>(FEvents.get(), FOptions.get());
                           const int id = intAt(rows, 0);
                           contract->SetID(id);
                           contract->SetName(textAt(rows, 1));
                           contract->SetPrincipal(textAt(rows, 2));
                           const com::ComPtr<IPropertyList> messages = contract->Messages();
                           // The first pass always matches, since id was taken from this very row.
                           // The loop ends on the next contract's first row or at the end, which
                           // is why no moveNext follows it. Testing eof first keeps intAt from
                           // reading beyond the last row.
                           for (; !rows.eof() && intAt(rows, 0) == id; rows.moveNext()) {
                               const auto message = CoSQLContractMessage::Create();
                               message->Initialise(FEvents.get());
                               message->SetName(textAt(rows, 3));
                               const bool initiator = rows.value(4).toBool();
                               const bool target = rows.value(5).toBool();
                               // Both flags give 2, the initiator alone 0, and anything else 1,
                               // the numbers contractDefinition uses to choose its words.
                               message->SetSentBy(initiator && target ? 2 : initiator ? 0 : 1);
                               addTo(messages.get(), message.get());
                           }
                           contract->SetDefinition(contractDefinition(contract.get()));
                           addTo(list().get(), contract.get());
                       });
}

bool TSQL2005Load::LoadQueues()
{
    const auto list = [this] { return rootList(&ISchema::Queues); };
    // With fewer than two file groups the lookup through the queue's internal table is left out,
    // since it could give one answer at most.
    const bool ownFileGroups = FileGroups >= 2;
    const bool ignoreFileGroups = boolOption(QStringLiteral("IgnoreFileGroups"));
    QStringList sql{"Select q.object_id, q.name, s.name as owner,",
                    "q.modify_date, q.max_readers, q.activation_procedure,",
                    "Case When q.execute_as_principal_id = -2 Then N'OWNER'",
                    "When q.execute_as_principal_id Is Null Then N'CALLER'",
                    "When q.execute_as_principal_id = q.schema_id Then N'SELF'",
                    "Else dp.name End As execute_as,",
                    "q.is_activation_enabled, q.is_receive_enabled, q.is_enqueue_enabled,",
                    "q.is_retention_enabled,"};
    // Both forms yield a column at the same place, so the columns read below keep their numbers:
    // 11 is the file group and 12 the system flag.
    sql << (ownFileGroups ? "fg.name as filegroup," : "null as filegroup,");
    sql << "q.is_ms_shipped"
        << "From sys.service_queues q WITH (NOLOCK)"
        << "Left Join sys.schemas s WITH (NOLOCK)"
        << "On q.schema_id = s.schema_id"
        << "Left Join sys.database_principals dp WITH (NOLOCK)"
        << "On q.execute_as_principal_id = dp.principal_id";
    // A queue has no file group of its own in sys.service_queues; its rows live in an internal
    // table, whose index names the data space. The condition index_id < 2 takes the heap or the
    // clustered index, so that further indexes do not repeat the queue.
    if (ownFileGroups)
        sql << "Inner Join sys.internal_tables it WITH (NOLOCK)"
            << "On q.object_id = it.parent_object_id"
            << "Inner Join sys.indexes i WITH (NOLOCK)"
            << "On it.object_id = i.object_id And i.index_id < 2"
            << "Inner Join sys.filegroups fg WITH (NOLOCK)"
            << "On i.data_space_id = fg.data_space_id";
    return readCounted(Kinds[Queues], sql, [&](data::Rows &rows) {
        const auto queue = created<CoSQLQueue>(FEvents.get(), FOptions.get());
        queue->SetID(intAt(rows, 0));
        queue->SetName(textAt(rows, 1));
        queue->SetOwner(textAt(rows, 2));
        setModifiedAt(rows, 3, queue.get());
        queue->SetMaxReaders(intAt(rows, 4));
        setText(rows, 5, queue.get(), &ISQLQueue::SetActivationProcedure);
        setText(rows, 6, queue.get(), &ISQLQueue::SetExecuteAs);
        queue->SetActivationEnabled(flagAt(rows, 7));
        queue->SetReceiveEnabled(flagAt(rows, 8));
        queue->SetEnqueueEnabled(flagAt(rows, 9));
        queue->SetRetentionEnabled(flagAt(rows, 10));
        // NULL here usually means that the joins were left out. The queue is then shown on
        // PRIMARY, unless file groups are ignored, in which case the name stays empty and the
        // definition has no ON clause.
        if (!nullAt(rows, 11))
            queue->SetFileGroup(textAt(rows, 11));
        else if (!ignoreFileGroups)
            queue->SetFileGroup(QStringLiteral("PRIMARY"));
        queue->SetSystemObject(flagAt(rows, 12));
        // Reads back the file group, the activation values and the flags set above, so it has to
        // follow them.
        queue->SetDefinition(queueDefinition(queue.get()));
        addTo(list().get(), queue.get());
        rows.moveNext();
    });
}

bool TSQL2005Load::LoadServices()
{
    const auto list = [this] { return rootList(&ISchema::Services); };
    return readCounted(Kinds[Services],
                       {"Select s.service_id, s.name, dp.name as owner,", "sq.name as queue_name, ss.name as queue_owner,",
                        "sc.name as contract_name", "From sys.services s WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On s.principal_id = dp.principal_id",
                        "Inner Join sys.service_queues sq WITH (NOLOCK)", "On s.service_queue_id = sq.object_id",
                        "Left Join sys.schemas ss WITH (NOLOCK)", "On sq.schema_id = ss.schema_id",
                        "Left Join sys.service_contract_usages cu WITH (NOLOCK)", "On s.service_id = cu.service_id",
                        "Left Join sys.service_contracts sc WITH (NOLOCK)",
                        "On cu.service_contract_id = sc.service_contract_id"},
                       [&](data::Rows &rows) {
                           // One row for each contract of the service, or a single row with a NULL
                           // contract when it has none, because the usages are joined with a Left
                           // Join.
                           const auto service = created<CoSQLService>(FEvents.get(), FOptions.get());
                           const int id = intAt(rows, 0);
                           service->SetID(id);
                           service->SetName(textAt(rows, 1));
                           service->SetPrincipal(textAt(rows, 2));
                           service->SetQueueName(textAt(rows, 3));
                           service->SetQueueOwner(textAt(rows, 4));
                           QStringList contracts;
                           // The NULL test covers the service without contracts: its one row is
                           // passed over and the list stays empty, which makes serviceDefinition
                           // leave out the brackets.
                           for (; !rows.eof() && intAt(rows, 0) == id; rows.moveNext())
                               if (!nullAt(rows, 5))
                                   contracts << textAt(rows, 5);
                           // The property holds every name with a line break after it, the last
                           // one too. The definition gets the list itself.
                           QString names;
                           for (const QString &contract : contracts)
                               names += contract + CRLF;
                           service->SetContracts(names);
                           service->SetDefinition(serviceDefinition(service.get(), contracts));
                           addTo(list().get(), service.get());
                       });
}

bool TSQL2005Load::LoadRoutes()
{
    const auto list = [this] { return rootList(&ISchema::Routes); };
    // Read once before the loop, as the answer is needed for each row.
    const bool system = systemObjects();
    return readCounted(Kinds[Routes],
                       {"Select r.route_id, r.name, dp.name as owner,", "r.remote_service_name, r.broker_instance,",
                        "r.lifetime, r.address, r.mirror_address", "From sys.routes r WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On r.principal_id = dp.principal_id"},
                       [&](data::Rows &rows) {
                           // Routes have no filter text in Kinds, so the route is left out here by
                           // name. The row must still be passed before returning, or the loop in
                           // readCounted would meet it again without end.
                           if (!system && textAt(rows, 1) == QLatin1String("AutoCreatedLocal")) {
                               rows.moveNext();
                               return;
                           }
                           const auto route = created<CoSQLRoute>(FEvents.get(), FOptions.get());
                           route->SetID(intAt(rows, 0));
                           route->SetName(textAt(rows, 1));
                           route->SetPrincipal(textAt(rows, 2));
                           setText(rows, 3, route.get(), &ISQLRoute::SetServiceName);
                           setText(rows, 4, route.get(), &ISQLRoute::SetBrokerInstance);
                           // A NULL lifetime leaves the date invalid, and routeDefinition then
                           // writes the plain statement without the computed seconds.
                           setDate(rows, 5, route.get(), &ISQLRoute::SetLifetime);
                           setText(rows, 6, route.get(), &ISQLRoute::SetAddress);
                           setText(rows, 7, route.get(), &ISQLRoute::SetMirrorAddress);
                           route->SetDefinition(routeDefinition(route.get()));
                           addTo(list().get(), route.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadRemoteServiceBindings()
{
    const auto list = [this] { return rootList(&ISchema::RemoteServiceBindings); };
    return readCounted(Kinds[Bindings],
                       {"Select rsb.remote_service_binding_id, rsb.name, dp.name as owner,",
                        "rsb.remote_service_name, rdp.name as remote_user, rsb.is_anonymous_on",
                        "From sys.remote_service_bindings rsb WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On rsb.principal_id = dp.principal_id",
                        "Left Join sys.database_principals rdp WITH (NOLOCK)",
                        "On rsb.remote_principal_id = rdp.principal_id"},
                       [&](data::Rows &rows) {
                           // The principals view is joined twice, as dp for the owner and as rdp
                           // for the remote user. Both are Left Joins, so a binding is still read
                           // when a principal is not found.
                           const auto binding = created<CoSQLRemoteServiceBinding>(FEvents.get(), FOptions.get());
                           binding->SetID(intAt(rows, 0));
                           binding->SetName(textAt(rows, 1));
                           binding->SetPrincipal(textAt(rows, 2));
                           setText(rows, 3, binding.get(), &ISQLRemoteServiceBinding::SetServiceName);
                           setText(rows, 4, binding.get(), &ISQLRemoteServiceBinding::SetRemoteUser);
                           // On NULL the flag keeps the value the object started with.
                           if (!nullAt(rows, 5))
                               binding->SetAnonymous(flagAt(rows, 5));
                           binding->SetDefinition(bindingDefinition(binding.get()));
                           addTo(list().get(), binding.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadSchemas()
{
    const auto list = [this] { return rootList(&ISchema::Schemas); };
    return readCounted(Kinds[Schemas],
                       {"Select s.schema_id, s.name, dp.name as owner", "From sys.schemas s WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On s.principal_id = dp.principal_id"},
                       [&](data::Rows &rows) {
                           // With system objects off, the filter in Kinds leaves the ids from 5 to
                           // 16383. The definition is a single line and is therefore built here,
                           // without a writer of its own.
                           const auto schema = created<CoSQLDBSchema>(FEvents.get(), FOptions.get());
                           schema->SetID(intAt(rows, 0));
                           schema->SetName(textAt(rows, 1));
                           setText(rows, 2, schema.get(), &ISQLDBSchema::SetPrincipal);
                           schema->SetDefinition(QStringLiteral("CREATE SCHEMA ") + QuoteName(schema->Name()) +
                                                 QStringLiteral(" AUTHORIZATION ") + QuoteName(schema->Principal()));
                           addTo(list().get(), schema.get());
                           rows.moveNext();
                       });
}

// ---- certificates, keys, event notifications -----------------------------------------------------

bool TSQL2005Load::LoadCertificates()
{
    const auto list = [this] { return rootList(&ISchema::Certificates); };
    return readCounted(Kinds[Certificates],
                       {"Select c.certificate_id, c.name, dp.name as owner,",
                        "c.pvt_key_encryption_type, c.is_active_for_begin_dialog,",
                        "c.issuer_name, c.cert_serial_number, c.subject,",
                        "c.start_date, c.expiry_date, Cast(c.thumbprint as varbinary(max)) as thumbprint",
                        "From sys.certificates c WITH (NOLOCK)", "Left Join sys.database_principals dp WITH (NOLOCK)",
                        "On c.principal_id = dp.principal_id"},
                       [&](data::Rows &rows) {
                           // Every value the comment block prints is set before SetDefinition near
                           // the end; dates and texts that are NULL are simply not set.
                           const auto c = created<CoSQLCertificate>(FEvents.get(), FOptions.get());
                           c->SetID(intAt(rows, 0));
                           c->SetName(textAt(rows, 1));
                           c->SetPrincipal(textAt(rows, 2));
                           // The code becomes a number here and words again in encryptionText;
                           // asymmetric keys go the same way.
                           c->SetEncryptionType(encryptionType(textAt(rows, 3)));
                           c->SetActive(flagAt(rows, 4));
                           setText(rows, 5, c.get(), &ISQLCertificate::SetIssuer);
                           setText(rows, 6, c.get(), &ISQLCertificate::SetSerialNumber);
                           setText(rows, 7, c.get(), &ISQLCertificate::SetSubject);
                           setDate(rows, 8, c.get(), &ISQLCertificate::SetStartDate);
                           setDate(rows, 9, c.get(), &ISQLCertificate::SetExpiryDate);
                           // Stores the column twice, as bytes and as text. The query casts it to
                           // varbinary(max).
                           setThumbprint(rows, 10, c.get());
                           c->SetDefinition(certificateDefinition(c.get()));
                           addTo(list().get(), c.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadAsymmetricKeys()
{
    const auto list = [this] { return rootList(&ISchema::AsymmetricKeys); };
    return readCounted(Kinds[AsymmetricKeys],
                       {"Select a.asymmetric_key_id, a.name, dp.name as owner,",
                        "a.pvt_key_encryption_type, Cast(a.thumbprint as varbinary(max)) as thumbprint,",
                        "a.algorithm, a.key_length", "From sys.asymmetric_keys a WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On a.principal_id = dp.principal_id"},
                       [&](data::Rows &rows) {
                           const auto k = created<CoSQLAsymmetricKey>(FEvents.get(), FOptions.get());
                           k->SetID(intAt(rows, 0));
                           k->SetName(textAt(rows, 1));
                           k->SetPrincipal(textAt(rows, 2));
                           k->SetEncryptionType(encryptionType(textAt(rows, 3)));
                           setThumbprint(rows, 4, k.get());
                           const QString algorithm = textAt(rows, 5);
                           // 1R and 2R are matched and any other code is taken as RSA 2048, the
                           // same fallback asymmetricKeyDefinition has for numbers out of range.
                           k->SetAlgorithmType(algorithm == QLatin1String("1R")   ? atRSA512
                                               : algorithm == QLatin1String("2R") ? atRSA1024
                                                                                  : atRSA2048);
                           k->SetKeyLength(intAt(rows, 6));
                           k->SetDefinition(asymmetricKeyDefinition(k.get()));
                           addTo(list().get(), k.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadSymmetricKeys()
{
    const auto list = [this] { return rootList(&ISchema::SymmetricKeys); };
    return readCounted(Kinds[SymmetricKeys],
                       {"Select s.symmetric_key_id, s.name, dp.name as owner,", "s.key_algorithm, s.key_length, s.key_guid,",
                        "s.create_date, s.modify_date", "From sys.symmetric_keys s WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)", "On s.principal_id = dp.principal_id"},
                       [&](data::Rows &rows) {
                           const auto k = created<CoSQLSymmetricKey>(FEvents.get(), FOptions.get());
                           k->SetID(intAt(rows, 0));
                           k->SetName(textAt(rows, 1));
                           k->SetPrincipal(textAt(rows, 2));
                           // The codes are one or two characters long, and a one-letter code such
                           // as D may come padded with a blank, which would keep it from matching
                           // the table.
                           const QString code = textAt(rows, 3).trimmed();
                           int algorithm = atAES256;
                           // Stops at the row with the null code, so that row is never compared.
                           // For A1 the match is at i = 5 and the value atRC2 + 5; a code without
                           // a match leaves atAES256.
                           for (int i = 0; SymmetricAlgorithms[i].code; ++i)
                               if (code == QLatin1String(SymmetricAlgorithms[i].code))
                                   algorithm = atRC2 + i;
                           k->SetAlgorithmType(algorithm);
                           k->SetKeyLength(intAt(rows, 4));
                           k->SetKeyGUID(textAt(rows, 5));
                           setDate(rows, 6, k.get(), &ISQLSymmetricKey::SetCreated);
                           setModifiedAt(rows, 7, k.get());
                           k->SetDefinition(symmetricKeyDefinition(k.get()));
                           addTo(list().get(), k.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadEventNotifications()
{
    const auto list = [this] { return rootList(&ISchema::EventNotifications); };
    // Filled by readBrokerId before the first row is read and compared with each notification
    // afterwards. The lambdas hold it by reference, so it must live until readCounted returns.
    QString brokerId;
    const auto readBrokerId = [&] {
        // The count just made used Q as well, so it is closed before this query opens, and closed
        // again below to leave it free for the main query.
        Q->Close();
        data::Rows &rows = openQuery({QStringLiteral("Select service_broker_guid From sys.databases d WITH (NOLOCK) "
                                                     "Where d.name = N'") +
                                      QuoteStr(FSchema->DatabaseName()) + u'\''});
        const QString id = rows.eof() ? QString() : textAt(rows, 0);
        // Takes off the first and last character, the braces around the GUID's text: 38 characters
        // become 36. A text shorter than 2, or no row at all, gives an empty id.
        brokerId = id.size() >= 2 ? id.mid(1, id.size() - 2) : QString();
        Q->Close();
    };
    // One notification may have several events, one row each: they make
    // one object, its events joined by ", ".
    return readCounted(
        Kinds[EventNotifications],
        {"Select en.object_id, en.name, dp.name as owner,", "en.modify_date, en.parent_class,",
         "q.name as queue_name, s.name as queue_owner,",
         "en.service_name, en.broker_instance, en.creator_sid, et.type_name as event_type",
         "From sys.event_notifications en WITH (NOLOCK)", "Left Join sys.database_principals dp WITH (NOLOCK)",
         "On en.principal_id = dp.principal_id", "Left Join sys.service_queues q WITH (NOLOCK)",
         "On en.parent_id = q.object_id And en.parent_class = 1", "Left Join sys.schemas s WITH (NOLOCK)",
         "On q.schema_id = s.schema_id", "Left Join sys.events e WITH (NOLOCK)", "On en.object_id = e.object_id",
         "Left Join sys.event_notification_event_types et WITH (NOLOCK)", "On e.type = et.type"},
        [&](data::Rows &rows) {
            const auto n = created<CoSQLEventNotification>(FEvents.get(), FOptions.get());
            const int id = intAt(rows, 0);
            n->SetID(id);
            n->SetName(textAt(rows, 1));
            n->SetPrincipal(textAt(rows, 2));
            setModifiedAt(rows, 3, n.get());
            // Parent class 0 is the database itself. The query joins the queue for class 1 alone,
            // so a notification on the database has NULL for the queue's name and owner, and they
            // stay unset.
            n->SetDatabaseScope(intAt(rows, 4) == 0 ? com::WordTrue : com::WordFalse);
            setText(rows, 5, n.get(), &ISQLEventNotification::SetQueueName);
            setText(rows, 6, n.get(), &ISQLEventNotification::SetQueueOwner);
            n->SetServiceName(textAt(rows, 7));
            n->SetBrokerInstance(textAt(rows, 8));
            // Decides whether the definition says 'current database' or names the broker instance.
            // The comparison is of texts, which is why the braces had to be taken off first.
            n->SetCurrentDatabase(n->BrokerInstance() == brokerId ? com::WordTrue : com::WordFalse);
            // The column read is the creator's SID; that it is present at all is what stands for
            // FAN_IN, and its value is not used.
            n->SetFanIn(nullAt(rows, 9) ? com::WordFalse : com::WordTrue);
            QStringList events;
            // Gathers the events while the object id stays the same. Going by the id and not by
            // the name keeps two notifications of one name on different queues apart.
            for (; !rows.eof() && intAt(rows, 0) == id; rows.moveNext())
                if (!nullAt(rows, 10))
                    events << textAt(rows, 10);
            if (!events.isEmpty())
                n->SetEventType(events.join(QStringLiteral(", ")));
            n->SetDefinition(notificationDefinition(n.get()));
            addTo(list().get(), n.get());
        },
        readBrokerId);
}

// ---- stoplists, plan guides, broker priorities ------------------------------------------------------

bool TSQL2005Load::LoadStoplists()
{
    const auto list = [this] { return sqlRootList(FSchema.get(), &ISQLSchema::Stoplists); };
    // Made in fillSystem, that is, when there is at least one stoplist, and kept until this method
    // returns. The callback relies on readCounted having run the preparation first.
    std::unique_ptr<Dictionaries> dictionaries;
    const auto fillSystem = [&] {
        dictionaries = std::make_unique<Dictionaries>(FEvents.get());
        data::Rows &rows = openQuery({"Select ss.stopword, ss.language_id", "From sys.fulltext_system_stopwords ss",
                                      "Where not ss.language_id in (1030, 1045, 1055)"});
        // Ends early when AddWord refuses a word; the words taken up to then stay in the
        // dictionary.
        for (; !rows.eof(); rows.moveNext())
            if (!dictionaries->system->AddWord(textAt(rows, 0), intAt(rows, 1)))
                break;
        // The main query comes next and needs Q free. Prepare follows when the last word is in,
        // before any stoplist is matched.
        Q->Close();
        dictionaries->system->Prepare();
    };
    return readCounted(
        Kinds[Stoplists],
        {"Select sl.stoplist_id, sl.name, dp.name as owner,", "sl.modify_date, sw.stopword, sw.language, sw.language_id",
         "From sys.fulltext_stoplists sl WITH (NOLOCK)", "Left Join sys.database_principals dp WITH (NOLOCK)",
         "On sl.principal_id = dp.principal_id", "Left Join sys.fulltext_stopwords sw WITH (NOLOCK)",
         "On sw.stoplist_id = sl.stoplist_id"},
        [&](data::Rows &rows) {
            const auto stoplist = created<CoSQLStoplist>(FEvents.get(), FOptions.get());
            const int id = intAt(rows, 0);
            stoplist->SetID(id);
            stoplist->SetName(textAt(rows, 1));
            stoplist->SetPrincipal(textAt(rows, 2));
            setModifiedAt(rows, 3, stoplist.get());
            // A stoplist without words still has one row, with NULL in the stopword columns,
            // through the Left Join. That row must be passed here, as no loop follows to do it.
            if (nullAt(rows, 4)) {
                stoplist->SetUseSystemList(com::WordFalse);
                rows.moveNext();
            } else {
                ISQLStopwordDictionary *system = dictionaries->system.get();
                ISQLStopwordDictionary *current = dictionaries->current.get();
                // The marks tell which system words the stoplist has. Left over from the one
                // before, they would count words this list does not contain.
                system->ResetMarks();
                current->Clear();
                // Once AddWord refuses a word no more are offered, but the loop goes on to the end
                // of the group. Leaving it early would make the remaining rows look like another
                // stoplist with the same id.
                bool storing = true;
                for (; !rows.eof() && intAt(rows, 0) == id; rows.moveNext())
                    storing = storing && current->AddWord(textAt(rows, 4), intAt(rows, 6));
                current->Prepare();
                int marked = 0;
                int words = 0;
                current->GetCounts(marked, words);
                // Up to and including 7000 words the list is written out in full. Beyond that it
                // is described by its differences from the system stoplist, which keeps the
                // definition of a nearly unchanged copy short.
                if (words <= OwnWordsLimit) {
                    current->WriteAll(stoplist.get());
                } else {
                    current->Match(system, stoplist.get());
                    // The same two variables now hold the system dictionary's numbers: how many of
                    // its words were marked, and how many it has. The stoplist's own count is no
                    // longer needed.
                    system->GetCounts(marked, words);
                    // Chooses the form with fewer statements for the system words. With 10000 of
                    // them and 6000 marked, it is shorter to start from the system list and drop
                    // 4000; with 4000 marked, to start empty and add those 4000. Exactly half
                    // counts as not using the list.
                    const bool useSystem = double(marked) > double(words) / 2.0;
                    stoplist->SetUseSystemList(useSystem ? com::WordTrue : com::WordFalse);
                    // When every system word is marked there is nothing to drop, and the single
                    // line FROM SYSTEM STOPLIST covers them all.
                    if (marked != words) {
                        if (useSystem)
                            system->WriteDrops(stoplist.get());
                        else
                            system->WriteAdds(stoplist.get());
                        // The words now come from two sources, the matching and the drops or adds,
                        // so they are sorted to give the definition one order however they were
                        // collected.
                        stoplist->Stopwords()->Sort();
                    }
                }
            }
            // Reads both the choice of the system list and the stopwords, so it has to wait until
            // either branch is finished.
            stoplist->SetDefinition(stoplistDefinition(stoplist.get()));
            addTo(list().get(), stoplist.get());
        },
        fillSystem);
}

bool TSQL2005Load::LoadPlanGuides()
{
    const auto list = [this] { return sqlRootList(FSchema.get(), &ISQLSchema::PlanGuides); };
    return readCounted(Kinds[PlanGuides],
                       {"Select pg.plan_guide_id, pg.name, pg.modify_date,", "pg.is_disabled, pg.query_text, pg.scope_type,",
                        "pg.scope_batch, pg.parameters, pg.hints,", "obj.name as object_name, s.name as object_owner",
                        "From sys.plan_guides pg WITH (NOLOCK)", "Left Join sys.objects obj WITH (NOLOCK)",
                        "On pg.scope_object_id = obj.object_id", "Left Join sys.schemas s WITH (NOLOCK)",
                        "On obj.schema_id = s.schema_id"},
                       [&](data::Rows &rows) {
                           // One row for each guide. Object and schema are joined with Left Joins,
                           // since a guide that is not for a module has no object.
                           const auto guide = created<CoSQLPlanGuide>(FEvents.get(), FOptions.get());
                           guide->SetID(intAt(rows, 0));
                           guide->SetName(textAt(rows, 1));
                           setModifiedAt(rows, 2, guide.get());
                           guide->SetDisabled(flagAt(rows, 3));
                           setText(rows, 4, guide.get(), &ISQLPlanGuide::SetQuery);
                           // The number itself is kept, and planGuideDefinition turns it into the
                           // type's name. The texts around it are set when not NULL, so a missing
                           // one becomes the keyword NULL there.
                           guide->SetScopeType(intAt(rows, 5));
                           setText(rows, 6, guide.get(), &ISQLPlanGuide::SetScopeBatch);
                           setText(rows, 7, guide.get(), &ISQLPlanGuide::SetParameters);
                           setText(rows, 8, guide.get(), &ISQLPlanGuide::SetHints);
                           // The name is stored already quoted, with its schema when one was
                           // found, because the definition puts it as it is into a literal. For a
                           // guide without an object the property stays unset.
                           if (!nullAt(rows, 9))
                               guide->SetScopeObject(nullAt(rows, 10) ? QuoteName(textAt(rows, 9))
                                                                      : objectName(textAt(rows, 10), textAt(rows, 9)));
                           guide->SetDefinition(planGuideDefinition(guide.get()));
                           addTo(list().get(), guide.get());
                           rows.moveNext();
                       });
}

bool TSQL2005Load::LoadBrokerPriorities()
{
    const auto list = [this] { return sqlRootList(FSchema.get(), &ISQLSchema::BrokerPriorities); };
    return readCounted(Kinds[BrokerPriorities],
                       {"Select cp.priority_id, cp.name, sc.name as service_contract,",
                        "ls.name as local_service, cp.remote_service_name, cp.priority",
                        "From sys.conversation_priorities cp WITH (NOLOCK)",
                        "Left Join sys.service_contracts sc WITH (NOLOCK)",
                        "On cp.service_contract_id = sc.service_contract_id",
                        "Left Join sys.services AS ls WITH (NOLOCK)", "On cp.local_service_id = ls.service_id"},
                       [&](data::Rows &rows) {
                           // A criterion the priority does not restrict is NULL in the joined
                           // columns, stays unset, and is written as ANY by priorityDefinition.
                           // The level is read without a NULL test.
                           const auto priority = created<CoSQLBrokerPriority>(FEvents.get(), FOptions.get());
                           priority->SetID(intAt(rows, 0));
                           priority->SetName(textAt(rows, 1));
                           setText(rows, 2, priority.get(), &ISQLBrokerPriority::SetServiceContract);
                           setText(rows, 3, priority.get(), &ISQLBrokerPriority::SetLocalService);
                           setText(rows, 4, priority.get(), &ISQLBrokerPriority::SetRemoteService);
                           priority->SetPriority(intAt(rows, 5));
                           priority->SetDefinition(priorityDefinition(priority.get()));
                           addTo(list().get(), priority.get());
                           rows.moveNext();
                       });
}

} // namespace tamzo::load
