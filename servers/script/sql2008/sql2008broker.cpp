// The Service Broker kinds: message types, contracts, services, queues and
// routes.
//
// Message types and services are only altered in place. A contract is
// dropped and re-created as soon as one of its messages changed, the
// services and broker priorities that use it taken off it first and put
// back after (it cannot be dropped while they use it). A queue is
// re-created on another file group (left on its own, with a warning,
// while services are on it), otherwise altered one clause per batch. A
// route is re-created when a value it holds is removed on the source (a
// route cannot be altered back to none), otherwise altered one value per
// batch.
//
// A route with a lifetime takes it as a number of seconds from now, worked
// out when the script runs and handed to a dynamic statement; those lines
// stand in one block under the transaction guard, so that none of them
// runs once the transaction has been rolled back.

#include "inuse.h"
#include "objectframe.h"
#include "sql2008helpers.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace tamzo::script {

namespace {

const QString kAuthorization = QStringLiteral("      AUTHORIZATION ");

// The principal line of a create statement; none without a principal.
QString authorization(IBaseObject *Obj)
{
    const QString clause = namedClause(kAuthorization, Obj->Principal());
    return clause.isEmpty() ? clause : line(clause);
}

// ---- message types ----

// What follows "VALIDATION = ": the clause ends its line (a collection
// adds the WITH SCHEMA COLLECTION line).
QString validationClause(IMessageType *Type)
{
    switch (Type->Validation()) {
    case 1:
        if (Type->CollectionName().isEmpty())
            return line(QStringLiteral("WELL_FORMED_XML"));
        return line(QStringLiteral("VALID_XML")) +
               line(QStringLiteral("   WITH SCHEMA COLLECTION ") +
                    qualifiedName(Type->CollectionOwner(), Type->CollectionName()));
    case 2:
        return line(QStringLiteral("EMPTY"));
    default:
        return line(QStringLiteral("NONE"));
    }
}

const QString kValidation = QStringLiteral("      VALIDATION = ");

bool createMessageType(FrameCall &Call, IMessageType *Obj, IMessageType *)
{
    Call.Script += line(QStringLiteral("   CREATE MESSAGE TYPE ") + QuoteName(Obj->Name())) + authorization(Obj) +
                   kValidation + validationClause(Obj) + kGoLine;
    return true;
}

// A new validation, also one that stays VALID_XML against another
// collection; then the owner.
bool alterMessageType(FrameCall &Call, IMessageType *Current, IMessageType *New)
{
    const bool otherCollection = New->Validation() == 1 && (Current->CollectionOwner() != New->CollectionOwner() ||
                                                           Current->CollectionName() != New->CollectionName());
    if (Current->Validation() != New->Validation() || otherCollection)
        Call.Script += kTransactionGuard + line(QStringLiteral("   ALTER MESSAGE TYPE ") + QuoteName(Current->Name())) +
                       kValidation + validationClause(New) + kGoLine;
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += alterAuthorizationBatch("Message Type", Current->Name(), New->Principal());
    return true;
}

constexpr ObjectFrame<IMessageType> kMessageType{
    .shape = {.kind = "Message Type",
              .name = NameForm::Name,
              .workListsFirst = true,
              .inPlace = kPartsAroundStatements<Securable::New, Securable::New>},
    .create = &createMessageType,
    .drop = [](IMessageType *Obj) { return QStringLiteral("DROP MESSAGE TYPE ") + QuoteName(Obj->Name()); },
    .alter = &alterMessageType,
};

// ---- contracts ----

// The messages of a contract: "[name] SENT BY <who>", from the second on
// after "," and a line break and nine blanks; the list ends its line.
QString messageList(IContract *Contract)
{
    static const char *const kSenders[] = {"INITIATOR", "TARGET", "ANY"};
    QStringList messages;
    const com::ComPtr<IPropertyList> list = Contract->Messages();
    const int count = list ? list->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IContractMessage> message = listEntry<IContractMessage>(list.get(), i);
        if (!message)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not an IContractMessage").arg(i));
        const int sentBy = message->SentBy();
        messages << QuoteName(message->Name()) + QStringLiteral(" SENT BY ") +
                        QLatin1StringView(sentBy >= 0 && sentBy <= 2 ? kSenders[sentBy] : "ANY");
    }
    return line(messages.join(QStringLiteral(",\r\n         ")));
}

// The message list is the loaded source's.
bool createContract(FrameCall &Call, IContract *Obj, IContract *Source)
{
    Call.Script += line(QStringLiteral("   CREATE CONTRACT ") + QuoteName(Obj->Name())) + authorization(Obj) +
                   QStringLiteral("      ( ") + messageList(Source) + batch(QStringLiteral("      )"));
    return true;
}

// Re-created when a message pair is anything but the same.
bool contractMessagesChanged(FrameCall &Call, IContract *, IContract *)
{
    const com::ComPtr<IContractCompare> pair = com::queryAs<IContractCompare>(Call.Comparison);
    if (!pair)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The comparison item compares no contracts"));
    const com::ComPtr<IComparisonList> messages = pair->Messages();
    const int count = messages ? messages->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IBaseCompare> message = listEntry<IBaseCompare>(messages.get(), i);
        if (!message)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not a message pair").arg(i));
        if (message->FixStatus() != 0)
            return true;
    }
    return false;
}

bool alterContract(FrameCall &Call, IContract *Current, IContract *New)
{
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += alterAuthorizationBatch("Contract", Current->Name(), New->Principal());
    return true;
}

// ---- services ----

// The contract names of a service, one a line; empty lines are none.
QStringList contractsOf(IService *Service)
{
    return Service->Contracts().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QString onQueue(IService *Service)
{
    return line(QStringLiteral("      ON QUEUE ") + qualifiedName(Service->QueueOwner(), Service->QueueName()));
}

bool createService(FrameCall &Call, IService *Obj, IService *)
{
    Call.Script += line(QStringLiteral("   CREATE SERVICE ") + QuoteName(Obj->Name())) + authorization(Obj) +
                   onQueue(Obj);
    QStringList contracts = contractsOf(Obj);
    if (!contracts.isEmpty()) {
        for (QString &contract : contracts)
            contract = QuoteName(contract);
        Call.Script += line(QStringLiteral("      (") + contracts.join(QStringLiteral(",\r\n       ")) + u')');
    }
    Call.Script += kGoLine;
    return true;
}

// "(ADD CONTRACT [c])" or "(DROP CONTRACT [c])" of service Name, after
// Guard.
QString contractChange(const QString &Guard, const QString &Name, const char *Action, const QString &Contract)
{
    return Guard + line(QStringLiteral("   ALTER SERVICE ") + QuoteName(Name)) +
           batch(QStringLiteral("      (") + QLatin1StringView(Action) + QStringLiteral(" CONTRACT ") +
                 QuoteName(Contract) + u')') +
           CrLf;
}

// Queue, owner, then the contracts only one side has (names compared
// exactly): Current's dropped in its order, New's added in its order.
bool alterService(FrameCall &Call, IService *Current, IService *New)
{
    const QString &name = Current->Name();
    if (!Call.sameUnderOption(Current->QueueName(), New->QueueName()) ||
        !Call.sameUnderOption(Current->QueueOwner(), New->QueueOwner()))
        Call.Script += kTransactionGuard + line(QStringLiteral("   ALTER SERVICE ") + QuoteName(name)) +
                       onQueue(New) + kGoLine;
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += alterAuthorizationBatch("Service", name, New->Principal());
    const QStringList current = contractsOf(Current);
    const QStringList wanted = contractsOf(New);
    for (const QString &contract : current)
        if (!wanted.contains(contract))
            Call.Script += contractChange(kTransactionGuard, name, "DROP", contract);
    for (const QString &contract : wanted)
        if (!current.contains(contract))
            Call.Script += contractChange(kTransactionGuard, name, "ADD", contract);
    return true;
}

// ---- a contract's users around its re-creation ----

// The services and broker priorities of the target that use a contract,
// taken off it before the drop and put back after the create, so that
// their state is what it was and their own scripts find it as they
// expect:
// - each service loses the contract and gets it back (ALTER SERVICE ...
//   DROP / ADD CONTRACT);
// - each broker priority naming it is dropped and made again as the
//   target has it (set to any contract meanwhile it could clash with
//   another priority);
// - a user that the source lacks may have been dropped earlier in the
//   script (the drops come first): its statements run only while it is
//   there, and such a priority is set to any contract and back instead,
//   so that it is there after the change exactly when it was before.
struct ContractUsers
{
    QStringList services;
    QList<com::ComPtr<ISQLBrokerPriority>> priorities;
};

ContractUsers contractUsers(FrameCall &Call, IContract *Current)
{
    ContractUsers users;
    users.services = inuse::servicesOf(Call.TargetSchema, Current->Name());
    if (Call.TargetSchema)
        for (const QString &name : inuse::prioritiesOf(Call.TargetSchema, Current->Name()))
            if (const com::ComPtr<ISQLBrokerPriority> priority = com::queryAs<ISQLBrokerPriority>(
                    Call.TargetSchema->FindObject(otBrokerPriority, QString(), name, true).get()))
                users.priorities << priority;
    return users;
}

bool inSource(FrameCall &Call, int Kind, const QString &Name)
{
    return inuse::holds(Call.SourceSchema, Kind, Name, true);
}

// The guard of a statement on the user Name of Kind (in the catalog view
// View).
QString userGuard(FrameCall &Call, int Kind, const char *View, const QString &Name)
{
    return inSource(Call, Kind, Name) ? kTransactionGuard : inuse::guardWhilePresent(View, Name);
}

// "ALTER BROKER PRIORITY [p] FOR CONVERSATION SET (CONTRACT_NAME = x)"
// in its batch, guarded while the priority is there.
QString priorityContract(const QString &Priority, const QString &Contract)
{
    return inuse::guardWhilePresent("sys.conversation_priorities", Priority) +
           line(QStringLiteral("   ALTER BROKER PRIORITY ") + QuoteName(Priority)) +
           line(QStringLiteral("   FOR CONVERSATION")) +
           batch(QStringLiteral("   SET (CONTRACT_NAME = ") + Contract + QStringLiteral(");"));
}

// The batches that take the users off the contract (Off) or put them
// back, each in its batch.
QStringList userBatches(FrameCall &Call, IContract *Current, IContract *New, bool Off)
{
    const ContractUsers users = contractUsers(Call, Current);
    const QString contract = (Off ? Current : New)->Name();
    QStringList batches;
    for (const QString &service : users.services)
        batches << contractChange(userGuard(Call, otService, "sys.services", service), service, Off ? "DROP" : "ADD",
                                  contract)
                       .chopped(CrLf.size());
    for (const com::ComPtr<ISQLBrokerPriority> &priority : users.priorities) {
        if (!inSource(Call, otBrokerPriority, priority->Name()))
            batches << priorityContract(priority->Name(), Off ? QStringLiteral("ANY") : QuoteName(contract));
        else if (Off)
            batches << kTransactionGuard +
                           batch(QStringLiteral("   DROP BROKER PRIORITY ") + QuoteName(priority->Name()) + u';');
        else
            batches << kTransactionGuard + brokerPriorityStatement("CREATE", priority.get());
    }
    return batches;
}

constexpr ObjectFrame<IContract> kContract{
    .shape = {.kind = "Contract",
              .name = NameForm::Name,
              .emptyLineBeforeCreate = false,
              .inPlace = kPartsAroundStatements<Securable::New, Securable::New>},
    .create = &createContract,
    .drop = [](IContract *Obj) { return QStringLiteral("DROP CONTRACT ") + QuoteName(Obj->Name()); },
    .recreate = &contractMessagesChanged,
    .alter = &alterContract,
    .userBatches = &userBatches,
};

constexpr ObjectFrame<IService> kService{
    .shape = {.kind = "Service",
              .name = NameForm::Name,
              .workListsFirst = true,
              .inPlace = kPartsAroundStatements<Securable::Current, Securable::New>},
    .create = &createService,
    .drop = [](IService *Obj) { return QStringLiteral("DROP SERVICE ") + QuoteName(Obj->Name()); },
    .alter = &alterService,
};

// ---- queues ----

// The lines inside ACTIVATION ( ... ): status, procedure, readers and
// whom it executes as, the last closing the bracket. OWNER (the queue's
// owner, as the loader names it) is the keyword, not a user of that name.
QString activationLines(IQueue *Queue)
{
    const QString executeAs = Queue->ExecuteAs();
    QString as;
    if (executeAs == u"SELF" || executeAs == u"CALLER" || executeAs == u"OWNER")
        as = executeAs;
    else
        as = nationalLiteral(executeAs);
    return line(QStringLiteral("          STATUS = ") + onOff(Queue->ActivationEnabled()) + u',') +
           line(QStringLiteral("          PROCEDURE_NAME = ") + Queue->ActivationProcedure() + u',') +
           line(QStringLiteral("          MAX_QUEUE_READERS = ") + QString::number(Queue->MaxReaders()) + u',') +
           line(QStringLiteral("          EXECUTE AS ") + as + u')');
}

bool createQueue(FrameCall &Call, IQueue *Obj, IQueue *)
{
    QString &script = Call.Script;
    script += line(QStringLiteral("   CREATE QUEUE ") + qualifiedName(Obj->Owner(), Obj->Name()) +
                   QStringLiteral(" WITH")) +
              line(QStringLiteral("      STATUS = ") + onOff(Obj->ReceiveEnabled()) + u',');
    if (Obj->ActivationProcedure().isEmpty()) {
        script += line(QStringLiteral("      RETENTION = ") + onOff(Obj->RetentionEnabled()));
    } else {
        script += line(QStringLiteral("      RETENTION = ") + onOff(Obj->RetentionEnabled()) + u',') +
                  line(QStringLiteral("      ACTIVATION (")) + activationLines(Obj);
    }
    if (!Obj->FileGroup().isEmpty())
        script += line(QStringLiteral("    ON ") + QuoteName(Obj->FileGroup()));
    script += kGoLine;
    return true;
}

// Another file group (exactly compared) needs a new queue; the services
// on it keep it where it is (SQL Server cannot drop a queue they use, nor
// move it to another file group).
QStringList queueUsers(FrameCall &Call, IQueue *Current, IQueue *New)
{
    if (Current->FileGroup() == New->FileGroup())
        return {};
    QStringList users;
    for (const QString &service : inuse::servicesOnQueue(Call.TargetSchema, Current->Owner(), Current->Name()))
        users << QStringLiteral("service ") + QuoteName(service);
    return users;
}

bool queueMoved(FrameCall &Call, IQueue *Current, IQueue *New)
{
    return Current->FileGroup() != New->FileGroup() && queueUsers(Call, Current, New).isEmpty();
}

bool activationDiffers(IQueue *Current, IQueue *New)
{
    return Current->ActivationProcedure() != New->ActivationProcedure() ||
           bool(Current->ActivationEnabled()) != bool(New->ActivationEnabled()) ||
           Current->ExecuteAs() != New->ExecuteAs() || Current->MaxReaders() != New->MaxReaders();
}

// One ALTER QUEUE batch per changed clause: status, retention, activation;
// a queue kept on its file group by its services says so first.
bool alterQueue(FrameCall &Call, IQueue *Current, IQueue *New)
{
    if (const QStringList users = queueUsers(Call, Current, New); !users.isEmpty())
        Call.Scripter.LeaveInUse(Call.Script, Call.Comparison,
                                 QStringLiteral("Queue ") + qualifiedName(Current->Owner(), Current->Name()) +
                                     QStringLiteral(" is left on its file group: SQL Server cannot move a queue to "
                                                    "another one, nor drop it while ") +
                                     inuse::listed(users) + u' ' + inuse::useVerb(users) +
                                     QStringLiteral(" it; its other changes are made where it stands."));
    const QString alter = CrLf + kTransactionGuard +
                          line(QStringLiteral("   ALTER QUEUE ") + qualifiedName(Current->Owner(), Current->Name()));
    if (bool(Current->ReceiveEnabled()) != bool(New->ReceiveEnabled()))
        Call.Script += alter + batch(QStringLiteral("      WITH STATUS = ") + onOff(New->ReceiveEnabled()));
    if (bool(Current->RetentionEnabled()) != bool(New->RetentionEnabled()))
        Call.Script += alter + batch(QStringLiteral("      WITH RETENTION = ") + onOff(New->RetentionEnabled()));
    if (activationDiffers(Current, New)) {
        if (New->ActivationProcedure().isEmpty())
            Call.Script += alter + batch(QStringLiteral("      WITH ACTIVATION (DROP)"));
        else
            Call.Script += alter + line(QStringLiteral("      WITH ACTIVATION (")) + activationLines(New) + kGoLine;
    }
    return true;
}

constexpr ObjectFrame<IQueue> kQueue{
    .shape = {.kind = "Queue",
              .emptyLineBeforeCreate = false,
              .inPlace = kPartsAroundStatements<Securable::New, Securable::New>},
    .create = &createQueue,
    .drop = [](IQueue *Obj) { return QStringLiteral("DROP QUEUE ") + qualifiedName(Obj->Owner(), Obj->Name()); },
    .recreate = &queueMoved,
    .alter = &alterQueue,
};

// ---- routes ----

// Whether a route has a lifetime: a valid date after the zero date (30
// December 1899, midnight), which older snapshots hold for none.
bool hasLifetime(const QDateTime &Lifetime)
{
    static const QDate kZeroDate(1899, 12, 30);
    if (!Lifetime.isValid())
        return false;
    const QDate date = Lifetime.date();
    return date > kZeroDate || (date == kZeroDate && Lifetime.time() > QTime(0, 0));
}

bool sameLifetime(const QDateTime &A, const QDateTime &B)
{
    const bool a = hasLifetime(A);
    const bool b = hasLifetime(B);
    return a == b && (!a || A == B);
}

// The lifetime as the server reads it, from the value as held (no zone
// conversion, no locale).
QString lifetimeText(const QDateTime &Lifetime)
{
    return QLocale::c().toString(Lifetime, QStringLiteral("yyyyMMdd HH:mm:ss.zzz"));
}

// The optional values of a route in their order, with their keywords.
struct RouteValue
{
    const char *keyword;
    QString (IRoute::*get)();
};
constexpr RouteValue kOptionalValues[] = {
    {"SERVICE_NAME", &IRoute::ServiceName},
    {"BROKER_INSTANCE", &IRoute::BrokerInstance},
    {"MIRROR_ADDRESS", &IRoute::MirrorAddress},
};
// The values an ALTER ROUTE sets, in the order they are altered.
constexpr RouteValue kAlteredValues[] = {
    {"SERVICE_NAME", &IRoute::ServiceName},
    {"BROKER_INSTANCE", &IRoute::BrokerInstance},
    {"ADDRESS", &IRoute::Address},
    {"MIRROR_ADDRESS", &IRoute::MirrorAddress},
};

// A route value as a literal; inside exec('...') with its quotes doubled
// once more.
QString routeLiteral(const QString &Value, bool InExec)
{
    return InExec ? inExec(nationalLiteral(Value)) : nationalLiteral(Value);
}

// "      WITH ADDRESS = ..." and the optional values that are set, one a
// line, joined by ","; the last ends its line. The same lines serve the
// plain statement and the one inside exec.
QString routeValues(IRoute *Route, bool InExec)
{
    QString lines = QStringLiteral("      WITH ADDRESS = ") + routeLiteral(Route->Address(), InExec);
    for (const RouteValue &value : kOptionalValues) {
        const QString text = (Route->*value.get)();
        if (!text.isEmpty())
            lines += QStringLiteral(",\r\n      ") + QLatin1StringView(value.keyword) + QStringLiteral(" = ") +
                     routeLiteral(text, InExec);
    }
    return lines;
}

// The guarded block that works out the lifetime in seconds (at least 1)
// and runs Statement, a dynamic statement that ends with
// "' + @Lifetime)". The guard comes before it.
QString lifetimeBlock(const QDateTime &Lifetime, const QString &Statement)
{
    const QString until = lifetimeText(Lifetime);
    return line(QStringLiteral("BEGIN")) + line(QStringLiteral("   Declare @Lifetime nvarchar(11)")) +
           line(QStringLiteral("   Set @Lifetime = Case When DATEDIFF(s, getutcdate(), '") + until +
                QStringLiteral("') < 0 Then 1 Else DATEDIFF(s, getutcdate(), '") + until + QStringLiteral("') End")) +
           line(Statement) + batch(QStringLiteral("END"));
}

bool createRoute(FrameCall &Call, IRoute *Obj, IRoute *)
{
    const QString name = QuoteName(Obj->Name());
    const QString principal = namedClause(kAuthorization, Obj->Principal());
    if (!hasLifetime(Obj->Lifetime())) {
        Call.Script += line(QStringLiteral("   CREATE ROUTE ") + name) + (principal.isEmpty() ? principal : line(principal)) +
                       batch(routeValues(Obj, false));
        return true;
    }
    Call.Script += lifetimeBlock(Obj->Lifetime(), QStringLiteral("   exec (N'CREATE ROUTE ") + inExec(name) + CrLf +
                                                      (principal.isEmpty() ? principal : inExec(principal) + CrLf) +
                                                      routeValues(Obj, true) + QStringLiteral(",\r\n") +
                                                      QStringLiteral("      LIFETIME = ' + @Lifetime)"));
    return true;
}

// Re-created when a value is removed on the source: a lifetime, service
// name, broker instance, address or mirror address that New lacks.
bool routeValueRemoved(FrameCall &, IRoute *Current, IRoute *New)
{
    if (!sameLifetime(Current->Lifetime(), New->Lifetime()) && !hasLifetime(New->Lifetime()))
        return true;
    for (const RouteValue &value : kAlteredValues)
        if ((New->*value.get)().isEmpty() && !(Current->*value.get)().isEmpty())
            return true;
    return false;
}

// Owner, lifetime, then each changed value in its own batch.
bool alterRoute(FrameCall &Call, IRoute *Current, IRoute *New)
{
    const QString name = QuoteName(Current->Name());
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += alterAuthorizationBatch("Route", Current->Name(), New->Principal());
    if (!sameLifetime(Current->Lifetime(), New->Lifetime()))
        Call.Script += CrLf + kTransactionGuard +
                       lifetimeBlock(New->Lifetime(), QStringLiteral("   exec (N'ALTER ROUTE ") + inExec(name) + CrLf +
                                                          QStringLiteral("      WITH LIFETIME = ' + @Lifetime)"));
    for (const RouteValue &value : kAlteredValues) {
        const QString wanted = (New->*value.get)();
        if ((Current->*value.get)() != wanted)
            Call.Script += CrLf + kTransactionGuard +
                           batch(QStringLiteral("   ALTER ROUTE ") + name + QStringLiteral(" WITH ") +
                                 QLatin1StringView(value.keyword) + QStringLiteral(" = ") + nationalLiteral(wanted));
    }
    return true;
}

constexpr ObjectFrame<IRoute> kRoute{
    .shape = {.kind = "Route",
              .name = NameForm::Name,
              .inPlace = kPartsAroundStatements<Securable::Current, Securable::Current>},
    .create = &createRoute,
    .drop = [](IRoute *Obj) { return QStringLiteral("DROP ROUTE ") + QuoteName(Obj->Name()); },
    .recreate = &routeValueRemoved,
    .alter = &alterRoute,
};

} // namespace

TAMZO_SQL2008_FRAME_WRITERS(MessageType, IMessageType, IMessageTypeCompare, kMessageType)
TAMZO_SQL2008_FRAME_WRITERS(Contract, IContract, IContractCompare, kContract)
TAMZO_SQL2008_FRAME_WRITERS(Queue, IQueue, IQueueCompare, kQueue)
TAMZO_SQL2008_FRAME_WRITERS(Service, IService, IServiceCompare, kService)
TAMZO_SQL2008_FRAME_WRITERS(Route, IRoute, IRouteCompare, kRoute)

} // namespace tamzo::script
