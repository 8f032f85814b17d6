// Event notifications, full-text stoplists with their stopwords, plan
// guides and broker priorities, each a description on the per-object
// frame:
// - event notifications are dropped and created again when their
//   definitions differ, else given their changed extended properties
//   (work lists of kind 5);
// - stoplists run without transaction, SET options or guard; they are
//   dropped and created again for another system-list flag, principal or
//   name (the option "IgnoreCase" decides letter case), the full-text
//   indexes that use them taken off and put back around that, else their
//   changed stopwords and extended properties are written in place;
// - plan guides are always dropped and created again;
// - broker priorities whose definitions differ are altered between the
//   deleted and the added extended properties, or dropped and created
//   again under the option "DropAndRecreateObjects".
// None of these kinds has permissions.

#include "inuse.h"
#include "objectframe.h"
#include "sql2008helpers.h"
#include "statussort.h"

#include "texthelpers.h"

namespace tamzo::script {

namespace {

// ---- event notifications ----

// "      ON DATABASE" or "      ON QUEUE [owner].[name]": the line that
// create and drop share.
QString notificationScope(IEventNotification *Obj)
{
    return QStringLiteral("      ON ") + (Obj->DatabaseScope() ? QStringLiteral("DATABASE")
                                                               : QStringLiteral("QUEUE ") +
                                                                     qualifiedName(Obj->QueueOwner(), Obj->QueueName()));
}

bool createNotification(FrameCall &Call, IEventNotification *Obj, IEventNotification *)
{
    QString &s = Call.Script;
    s += line(QStringLiteral("   CREATE EVENT NOTIFICATION ") + QuoteName(Obj->Name()));
    s += line(notificationScope(Obj));
    if (Obj->FanIn())
        s += line(QStringLiteral("WITH FAN_IN"));
    s += line(QStringLiteral("      FOR ") + Obj->EventType());
    // The broker instance is a GUID as the server reports it; its quotes
    // are doubled all the same, so that an edited value cannot end the
    // literal.
    const QString target =
        Obj->CurrentDatabase() ? QStringLiteral("'current database'") : textLiteral(Obj->BrokerInstance());
    s += batch(QStringLiteral("      TO SERVICE ") + nationalLiteral(Obj->ServiceName()) + QStringLiteral(", ") + target);
    return true;
}

QString dropNotification(IEventNotification *Obj)
{
    return line(QStringLiteral("   DROP EVENT NOTIFICATION ") + QuoteName(Obj->Name())) + notificationScope(Obj);
}

constexpr ObjectFrame<IEventNotification> kEventNotification{
    .shape = {.kind = "Event Notification",
              .name = NameForm::Name,
              .permissions = false,
              .propertyListKind = 5,
              .inPlace = kPropertiesInPlace},
    .create = &createNotification,
    .drop = &dropNotification,
    .recreate = [](FrameCall &Call, IEventNotification *Current, IEventNotification *New) {
        return TSQL2008Scripter::DefinitionsDiffer(Call, Current, New);
    },
};

// ---- stoplists ----

// The kind number of stopword work lists.
constexpr int kStopwordListKind = 14;

bool createStoplist(FrameCall &Call, ISQLStoplist *Obj, ISQLStoplist *Source)
{
    QString &s = Call.Script;
    QStringList lines{QStringLiteral("CREATE FULLTEXT STOPLIST ") + QuoteName(Obj->Name())};
    if (Obj->UseSystemList())
        lines << QStringLiteral("   FROM SYSTEM STOPLIST");
    if (!Obj->Principal().isEmpty())
        lines << QStringLiteral("   AUTHORIZATION ") + QuoteName(Obj->Principal());
    s += batch(lines.join(CrLf) + u';');
    const com::ComPtr<IPropertyList> stopwords = Source->Stopwords();
    return !stopwords || stopwords->Count() == 0 ||
           Call.Scripter.ScriptAddedStopwords(s, stopwords.get(), Call.Converter);
}

QString dropStoplist(ISQLStoplist *Obj)
{
    return QStringLiteral("DROP FULLTEXT STOPLIST ") + QuoteName(Obj->Name()) + u';';
}

// Another system-list flag, principal or name.
bool stoplistReplaced(FrameCall &Call, ISQLStoplist *Current, ISQLStoplist *New)
{
    if (bool(Current->UseSystemList()) != bool(New->UseSystemList()))
        return true;
    const bool ignoreCase = Call.Scripter.OptionFlag(QStringLiteral("IgnoreCase"));
    const auto differ = [ignoreCase](const QString &A, const QString &B) {
        return Lower(A, ignoreCase, false) != Lower(B, ignoreCase, false);
    };
    return differ(Current->Principal(), New->Principal()) || differ(Current->Name(), New->Name());
}

// The stoplist's own step in place: its changed stopwords.
bool changeStopwords(FrameCall &Call, ISQLStoplist *, ISQLStoplist *)
{
    const com::ComPtr<ISQLStoplistCompare> compared = com::queryAs<ISQLStoplistCompare>(Call.Comparison);
    if (!compared)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The comparison item compares no stopwords"));
    return Call.Scripter.ScriptChangedStopwords(Call.Script, compared.get(), Call.Converter);
}

constexpr InPlaceStep kStoplistInPlace[] = {
    {PartStep::Statements},
    {PartStep::DeletedProperties},
    {PartStep::AddedProperties},
    {PartStep::ModifiedProperties},
};

// The full-text indexes of the target that use a stoplist made again
// lose it before the drop and get the new one after the create (SQL
// Server cannot drop a stoplist an index uses); each change starts a full
// population of the index. A table or view the source lacks may have been
// dropped earlier in the script: its statement runs only while it is
// there. Stoplist scripts run outside a transaction, as full-text
// statements must.
QStringList stoplistBatches(FrameCall &Call, ISQLStoplist *Current, ISQLStoplist *New, bool Off)
{
    QStringList batches;
    for (const inuse::FullTextUser &user : inuse::fullTextIndexesOn(Call.TargetSchema, Current->Name())) {
        const QString target = qualifiedName(user.owner, user.name);
        const bool kept = (Call.SourceSchema && (Call.SourceSchema->FindObject(otTable, user.owner, user.name, false) ||
                                                 Call.SourceSchema->FindObject(otView, user.owner, user.name, false)));
        batches << (kept ? QString()
                         : line(QStringLiteral("IF OBJECT_ID(") + nationalLiteral(target) +
                                QStringLiteral(") IS NOT NULL"))) +
                       batch((kept ? QString() : QStringLiteral("   ")) + QStringLiteral("ALTER FULLTEXT INDEX ON ") +
                             target + QStringLiteral(" SET STOPLIST ") +
                             (Off ? QStringLiteral("OFF") : QuoteName(New->Name())) + u';');
    }
    return batches;
}

constexpr ObjectFrame<ISQLStoplist> kStoplist{
    .shape = {.kind = "Stoplist",
              .name = NameForm::Name,
              .transaction = false,
              .setOptions = false,
              .guard = GuardForm::None,
              .permissions = false,
              .inPlace = kStoplistInPlace},
    .create = &createStoplist,
    .drop = &dropStoplist,
    .recreate = &stoplistReplaced,
    .alter = &changeStopwords,
    .userBatches = &stoplistBatches,
};

// ---- plan guides ----

// A text the guide must match exactly, for its literal: a backslash that
// ends a line would be dropped with the line break inside the literal, so
// it is escaped before the quotes are doubled.
QString exactText(QString Text)
{
    EscapeLineContinuations(Text);
    return QuoteStr(Text);
}

// "       @<name> = N'<text>'" or, for an empty text, "       @<name> = NULL".
QString guideParameter(const char *Name, const QString &Text)
{
    return QStringLiteral("       @") + QLatin1StringView(Name) + QStringLiteral(" = ") +
           (Text.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("N'") + exactText(Text) + u'\'');
}

bool createPlanGuide(FrameCall &Call, ISQLPlanGuide *Obj, ISQLPlanGuide *)
{
    Call.Script += planGuideCreation(Obj, Call.guard());
    return true;
}

constexpr ObjectFrame<ISQLPlanGuide> kPlanGuide{
    .shape = {.kind = "Plan Guide", .name = NameForm::Name, .permissions = false},
    .create = &createPlanGuide,
    // The script of a module the guide names may have taken it off
    // already (a dropped module's, which comes first): it is dropped only
    // while it is still there.
    .drop = [](ISQLPlanGuide *Obj) {
        return inuse::guardWhilePresent("sys.plan_guides", Obj->Name()) + planGuideDrop(Obj->Name());
    },
    // Always dropped and created again; the compared pair is not read.
    .recreate = [](FrameCall &, ISQLPlanGuide *, ISQLPlanGuide *) { return true; },
};

} // namespace

// ---- plan guides, for the scripts of the modules they name too ----

QString planGuideCreation(ISQLPlanGuide *Obj, const QString &Guard)
{
    QString s;
    const QString name = literalText(Obj->Name());
    s += line(QStringLiteral("   EXEC sp_create_plan_guide"));
    s += line(QStringLiteral("       @name =  N'") + name + QStringLiteral("',"));
    s += line(QStringLiteral("       @stmt = N'") + exactText(Obj->Query()) + QStringLiteral("',"));
    const int scope = Obj->ScopeType();
    s += line(QStringLiteral("       @type = N'") +
              (scope == 1 ? QStringLiteral("OBJECT") : scope == 2 ? QStringLiteral("SQL") : QStringLiteral("TEMPLATE")) +
              QStringLiteral("',"));
    s += line(scope == 1 ? QStringLiteral("       @module_or_batch = ") + nationalLiteral(Obj->ScopeObject()) +
                               u','
                         : guideParameter("module_or_batch", Obj->ScopeBatch()) + u',');
    s += line(guideParameter("params", Obj->Parameters()) + u',');
    s += batch(guideParameter("hints", Obj->Hints()));
    if (Obj->Disabled())
        s += CrLf + Guard +
             batch(QStringLiteral("   EXEC sp_control_plan_guide @operation = N'DISABLE', @name = N'") + name + u'\'');
    return s;
}

QString planGuideDrop(const QString &Name)
{
    return QStringLiteral("   EXEC sp_control_plan_guide N'DROP', ") + nationalLiteral(Name) + u';';
}

// ---- broker priorities ----

QString brokerPriorityStatement(const char *Verb, ISQLBrokerPriority *Obj)
{
    const auto bracketedOrAny = [](const QString &Name) {
        return Name.isEmpty() ? QStringLiteral("ANY,") : QuoteName(Name) + u',';
    };
    const QString remote = Obj->RemoteService();
    return line(QStringLiteral("   ") + QLatin1StringView(Verb) + QStringLiteral(" BROKER PRIORITY ") +
                QuoteName(Obj->Name())) +
           line(QStringLiteral("   FOR CONVERSATION")) +
           line(QStringLiteral("   SET (CONTRACT_NAME = ") + bracketedOrAny(Obj->ServiceContract())) +
           line(QStringLiteral("        LOCAL_SERVICE_NAME = ") + bracketedOrAny(Obj->LocalService())) +
           line(QStringLiteral("        REMOTE_SERVICE_NAME = ") +
                (remote.isEmpty() ? QStringLiteral("ANY,") : nationalLiteral(remote) + u',')) +
           batch(QStringLiteral("        PRIORITY_LEVEL = ") + QString::number(Obj->Priority()) + u')');
}

namespace {

constexpr InPlaceStep kBrokerPriorityInPlace[] = {
    {PartStep::DeletedProperties},
    {PartStep::Statements},
    {PartStep::AddedProperties},
    {PartStep::ModifiedProperties},
};

constexpr ObjectFrame<ISQLBrokerPriority> kBrokerPriority{
    .shape = {.kind = "Broker Priority",
              .addedHeaderKind = "BrokerPriority",
              .modifiedHeaderKind = "Broker Priorities",
              .name = NameForm::Name,
              .permissions = false,
              .inPlace = kBrokerPriorityInPlace},
    .create =
        [](FrameCall &Call, ISQLBrokerPriority *Obj, ISQLBrokerPriority *) {
            Call.Script += brokerPriorityStatement("CREATE", Obj);
            return true;
        },
    .drop =
        [](ISQLBrokerPriority *Obj) {
            return QStringLiteral("   DROP BROKER PRIORITY ") + QuoteName(Obj->Name()) + u';';
        },
    // The option is read only for differing definitions.
    .recreate =
        [](FrameCall &Call, ISQLBrokerPriority *Current, ISQLBrokerPriority *New) {
            return TSQL2008Scripter::DefinitionsDiffer(Call, Current, New) &&
                   Call.Scripter.OptionFlag(QStringLiteral("DropAndRecreateObjects"));
        },
    .alter =
        [](FrameCall &Call, ISQLBrokerPriority *Current, ISQLBrokerPriority *New) {
            if (TSQL2008Scripter::DefinitionsDiffer(Call, Current, New))
                Call.Script += CrLf + Call.guard() + brokerPriorityStatement("ALTER", New);
            return true;
        },
};

// ---- stopwords ----

enum class StopwordVerb : quint8 {
    AddUnlessDropped, // added and modified stopwords
    DropUnlessDropped, // deleted stopwords
};

} // namespace

// ---- the writers ----

TAMZO_SQL2008_FRAME_WRITERS(EventNotification, IEventNotification, IEventNotificationCompare, kEventNotification)
TAMZO_SQL2008_FRAME_WRITERS(Stoplist, ISQLStoplist, ISQLStoplistCompare, kStoplist)
TAMZO_SQL2008_FRAME_WRITERS(PlanGuide, ISQLPlanGuide, ISQLPlanGuideCompare, kPlanGuide)
TAMZO_SQL2008_FRAME_WRITERS(BrokerPriority, ISQLBrokerPriority, ISQLBrokerPriorityCompare, kBrokerPriority)

// ---- stopwords ----

namespace {

// The statements of the stopwords of a list, each copied by Converter
// when one is given; false when a copy fails.
bool walkStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter, StopwordVerb Verb)
{
    const int count = Stopwords ? Stopwords->Count() : 0;
    for (int i = 0; i < count; ++i) {
        com::ComPtr<ISQLStopWord> word = listEntry<ISQLStopWord>(Stopwords, i);
        if (!word)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not an ISQLStopWord").arg(i));
        if (Converter) {
            com::ComPtr<ISortableObject> converted;
            if (!Converter->ConvertStopword(word.get(), converted))
                return false;
            word = converted.query<ISQLStopWord>();
            if (!word)
                throw com::ComError(com::E_NoInterface,
                                    QStringLiteral("Converted entry %1 is not an ISQLStopWord").arg(i));
        }
        const bool add = bool(word->Dropped()) == (Verb == StopwordVerb::DropUnlessDropped);
        Script += CrLf + batch(QStringLiteral("ALTER FULLTEXT STOPLIST ") + QuoteName(word->Stoplist()) +
                               (add ? QStringLiteral(" ADD ") : QStringLiteral(" DROP ")) +
                               nationalLiteral(word->Word()) + QStringLiteral(" LANGUAGE ") +
                               QString::number(word->LanguageID()) + u';');
    }
    return true;
}

} // namespace

bool TSQL2008Scripter::ScriptAddedStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter)
{
    return Guarded("ScriptAddedStopwords",
                   [&] { return walkStopwords(Script, Stopwords, Converter, StopwordVerb::AddUnlessDropped); });
}

bool TSQL2008Scripter::ScriptModifiedStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter)
{
    return Guarded("ScriptModifiedStopwords",
                   [&] { return walkStopwords(Script, Stopwords, Converter, StopwordVerb::AddUnlessDropped); });
}

bool TSQL2008Scripter::ScriptDeletedStopwords(QString &Script, IPropertyList *Stopwords, IConverter *Converter)
{
    return Guarded("ScriptDeletedStopwords",
                   [&] { return walkStopwords(Script, Stopwords, Converter, StopwordVerb::DropUnlessDropped); });
}

bool TSQL2008Scripter::ScriptChangedStopwords(QString &Script, ISQLStoplistCompare *Comparison, IConverter *Converter)
{
    const WorkLists<IPropertyList, 3> lists(kStopwordListKind, FEvents.get());
    IPropertyList *added = lists[0];
    IPropertyList *modified = lists[1];
    IPropertyList *deleted = lists[2];
    return DetermineStopwordStatus(added, modified, deleted, Comparison->Stopwords().get()) &&
           (deleted->Count() == 0 || ScriptDeletedStopwords(Script, deleted, Converter)) &&
           (added->Count() == 0 || ScriptAddedStopwords(Script, added, Converter)) &&
           (modified->Count() == 0 || ScriptModifiedStopwords(Script, modified, Converter));
}

bool TSQL2008Scripter::OptionFlag(const QString &Identifier) const
{
    return FOptions && FOptions->GetColumnBoolValue(Identifier);
}

bool TSQL2008Scripter::DetermineStopwordStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                               IComparisonList *Comparisons)
{
    return Guarded("DetermineStopwordStatus", [&] {
        return sortByStatus<IPropertyList>(Comparisons, {Added, Modified, Deleted}, kAddModifyDelete);
    });
}

} // namespace tamzo::script
