// What uses an object in a database (see inuse.h).

#include "inuse.h"

#include "scripterlayer.h"
#include "sql2008helpers.h"
#include "scripter.h"
#include "scriptpieces.h"
#include "tamzoconstants.h"

#include "definitiontexts.h"
#include "iwarnings.h"
#include "texthelpers.h"

#include "com/errors.h"

#include <QRegularExpression>

namespace tamzo::script {

void SqlScripterLayer::AddItemWarning(com::IDispatch *Item, const QString &Kind, const QString &Text)
{
    if (!FWarnings)
        return;
    const com::ComPtr<IWarning> warning = CoWarning::Create();
    warning->SetAdviceType(atWarning);
    warning->SetItem(Item);
    warning->SetItemType(itComparisonObject);
    warning->SetMessage(Kind + QLatin1Char('|') + Text);
    FWarnings->AddWarning(warning.get());
}

void SqlScripterLayer::LeaveInUse(QString &Script, com::IDispatch *Item, const QString &Text)
{
    Script += CrLf + line(QStringLiteral("-- ") + lineBreaksAsBlanks(Text));
    WarnInUse(Item, Text);
}

bool SqlScripterLayer::LeftForSchemaBinding(QString &Script, com::IDispatch *Item, ISchema *Schema, ITable *Table)
{
    const QStringList users = inuse::schemaBoundUsers(Schema, Table->ID());
    if (users.isEmpty())
        return false;
    LeaveInUse(Script, Item,
               inuse::leftText(QStringLiteral("Table ") + qualifiedName(Table->Owner(), Table->Name()),
                               QStringLiteral("its change needs it made again"), users));
    return true;
}

QList<inuse::GuideOnModule> SqlScripterLayer::GuidesOnTriggerPair(IBaseCompare *Pair, bool TargetIsLeft,
                                                                  ISchema *TargetSchema, ISchema *SourceSchema)
{
    if (!Pair)
        return {};
    const com::ComPtr<ITrigger> target =
        com::queryAs<ITrigger>((TargetIsLeft ? Pair->LeftItem() : Pair->RightItem()).get());
    const com::ComPtr<ITrigger> source =
        com::queryAs<ITrigger>((TargetIsLeft ? Pair->RightItem() : Pair->LeftItem()).get());
    return inuse::guidesOnModule(target.get(), source.get(), TargetSchema, SourceSchema);
}

QList<inuse::GuideOnModule> SqlScripterLayer::GuidesOnTriggerPairs(IComparisonList *Pairs, IBaseCompare *Parent,
                                                                   ISchema *TargetSchema, ISchema *SourceSchema)
{
    // The source is the right side but for a change made on the right.
    const bool targetIsLeft = (Parent->FixStatus() & 0x7F) != fxModifyRight;
    QList<inuse::GuideOnModule> guides;
    for (int i = 0; Pairs && i < Pairs->Count(); ++i)
        guides << GuidesOnTriggerPair(listEntry<IBaseCompare>(Pairs, i).get(), targetIsLeft, TargetSchema,
                                      SourceSchema);
    return guides;
}

bool SqlScripterLayer::LeftForTriggerGuides(QString &Script, com::IDispatch *Item, const QString &What,
                                            const QString &Reason, const QList<inuse::GuideOnModule> &Guides)
{
    QStringList kept;
    for (const inuse::GuideOnModule &guide : Guides)
        if (!guide.replacement)
            kept << QStringLiteral("plan guide ") + QuoteName(guide.current->Name()) +
                        QStringLiteral(" names its trigger ") + guide.module;
    if (kept.isEmpty())
        return false;
    LeaveInUse(Script, Item,
               What + QStringLiteral(" is left as it is: ") + Reason +
                   QStringLiteral(", and SQL Server cannot drop it while ") + inuse::listed(kept) +
                   (kept.size() == 1
                        ? QStringLiteral(", and the source has no plan guide of that name on that trigger to put back.")
                        : QStringLiteral(", and the source has no plan guides of those names on those triggers to "
                                         "put back.")));
    return true;
}

bool SqlScripterLayer::RoleKeepsItsKind(QString &Script, com::IDispatch *Item, ISchema *Schema, const QString &Name,
                                        bool ByOwner)
{
    const QStringList owned = inuse::ownedBy(Schema, Name, ByOwner);
    if (owned.isEmpty())
        return false;
    LeaveInUse(Script, Item,
               inuse::ownedText(QStringLiteral("Role ") + QuoteName(Name),
                                QStringLiteral("it changes between a database and an application role"), owned));
    return true;
}

} // namespace tamzo::script

namespace tamzo::script::inuse {

namespace {

// Calls Visit(entry) for each entry of List as T; raises on an entry of
// another kind.
template <class T, class ListType, class Visit>
void forEach(ListType *List, const char *What, Visit &&Step)
{
    const int count = List ? List->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<T> entry = listEntry<T>(List, i);
        if (!entry)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 of the %2 is not an %3")
                                                        .arg(i)
                                                        .arg(QLatin1StringView(What),
                                                             QLatin1StringView(T::interfaceName())));
        Step(entry.get());
    }
}

template <class T>
com::ComPtr<T> rootNamed(ISchema *Schema, int Kind, const QString &Name)
{
    com::ComPtr<T> found;
    if (!Schema)
        return found;
    const com::ComPtr<IObjectList> list = Schema->List(Kind);
    forEach<T>(list.get(), "schema's list", [&](T *Entry) {
        if (!found && sameName(Entry->Name(), Name))
            found = com::ComPtr<T>(Entry);
    });
    return found;
}

// Whether the data space Space (a table's or part's, as loaded) may be
// the scheme Scheme.
bool onScheme(const QString &Space, const QString &Scheme)
{
    return sameName(Space, Scheme);
}

// Whether a part partitioned on the data space Space may be on Scheme:
// named so, or partitioned on a data space not loaded.
bool partOn(const QString &Space, const QString &PartitionCol, const QString &Scheme)
{
    return onScheme(Space, Scheme) || (Space.isEmpty() && !PartitionCol.isEmpty());
}

// Whether an index list holds an index on Scheme.
bool indexOn(IPropertyList *Indexes, const QString &Scheme)
{
    bool found = false;
    forEach<IIndex>(Indexes, "indexes", [&](IIndex *Index) {
        found = found || partOn(Index->IndexGroup(), Index->PartitionCol(), Scheme);
    });
    return found;
}

} // namespace

bool sameName(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

com::ComPtr<IPartitionFunction> functionNamed(ISchema *Schema, const QString &Name)
{
    return rootNamed<IPartitionFunction>(Schema, otPartitionFunction, Name);
}

com::ComPtr<IPartitionScheme> schemeNamed(ISchema *Schema, const QString &Name)
{
    return rootNamed<IPartitionScheme>(Schema, otPartitionScheme, Name);
}

QList<com::ComPtr<IPartitionScheme>> schemesOf(ISchema *Schema, const QString &Function)
{
    QList<com::ComPtr<IPartitionScheme>> schemes;
    if (!Schema)
        return schemes;
    const com::ComPtr<IObjectList> list = Schema->PartitionSchemes();
    forEach<IPartitionScheme>(list.get(), "partition schemes", [&](IPartitionScheme *Scheme) {
        if (sameName(Scheme->FunctionName(), Function))
            schemes << com::ComPtr<IPartitionScheme>(Scheme);
    });
    return schemes;
}

QStringList storedOn(ISchema *Schema, const QString &Scheme)
{
    QStringList users;
    if (!Schema)
        return users;
    const com::ComPtr<IObjectList> tables = Schema->Tables();
    forEach<ITable>(tables.get(), "tables", [&](ITable *Table) {
        const com::ComPtr<ISQLTable> sql = com::queryAs<ISQLTable>(Table);
        bool uses = partOn(Table->FileGroup(), Table->PartitionCol(), Scheme) ||
                    (sql && onScheme(sql->Filestream(), Scheme));
        uses = uses || indexOn(Table->Indexes().get(), Scheme);
        const com::ComPtr<IPropertyList> constraints = Table->Constraints();
        forEach<IConstraint>(constraints.get(), "constraints", [&](IConstraint *Constraint) {
            uses = uses || partOn(Constraint->ConstraintGroup(), Constraint->PartitionCol(), Scheme);
        });
        if (uses)
            users << QStringLiteral("table ") + qualifiedName(Table->Owner(), Table->Name());
    });
    const com::ComPtr<IObjectList> views = Schema->Views();
    forEach<IView>(views.get(), "views", [&](IView *View) {
        if (indexOn(View->Indexes().get(), Scheme))
            users << QStringLiteral("view ") + qualifiedName(View->Owner(), View->Name());
    });
    return users;
}

QStringList servicesOf(ISchema *Schema, const QString &Contract)
{
    QStringList services;
    if (!Schema)
        return services;
    const com::ComPtr<IObjectList> list = Schema->Services();
    forEach<IService>(list.get(), "services", [&](IService *Service) {
        if (Service->Contracts().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).contains(Contract))
            services << Service->Name();
    });
    return services;
}

QStringList prioritiesOf(ISchema *Schema, const QString &Contract)
{
    QStringList priorities;
    if (!Schema)
        return priorities;
    const com::ComPtr<IObjectList> list = Schema->List(otBrokerPriority);
    forEach<ISQLBrokerPriority>(list.get(), "broker priorities", [&](ISQLBrokerPriority *Priority) {
        if (Priority->ServiceContract() == Contract)
            priorities << Priority->Name();
    });
    return priorities;
}

bool holds(ISchema *Schema, int Kind, const QString &Name, bool Exact)
{
    bool found = false;
    if (!Schema)
        return found;
    const com::ComPtr<IObjectList> list = Schema->List(Kind);
    forEach<IBaseObject>(list.get(), "schema's list", [&](IBaseObject *Entry) {
        found = found || (Exact ? Entry->Name() == Name : sameName(Entry->Name(), Name));
    });
    return found;
}

QString guardWhilePresent(const char *View, const QString &Name)
{
    return kTransactionGuardNoTest + QStringLiteral("IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM ") +
           QLatin1StringView(View) + QStringLiteral(" WHERE name = ") + nationalLiteral(Name) + u')' + CrLf;
}

namespace {

// Whether a definition text names Name in the bracketed form the server
// writes ("[Name]"), letter case aside.
bool names(const QString &Text, const QString &Name)
{
    return Text.contains(QuoteName(Name), Qt::CaseInsensitive);
}

// The forms a name takes with its schema in a text: both parts bracketed,
// neither, or one of them.
QStringList qualifiedForms(const QString &Owner, const QString &Name)
{
    return {qualifiedName(Owner, Name), Owner + u'.' + Name, QuoteName(Owner) + u'.' + Name,
            Owner + u'.' + QuoteName(Name)};
}

// Whether a list of key columns (IConstraintCol) holds Column.
bool holdsColumn(IPropertyList *Columns, const QString &Column)
{
    bool found = false;
    forEach<IConstraintCol>(Columns, "key columns", [&](IConstraintCol *Key) {
        found = found || sameName(Key->ColName(), Column);
    });
    return found;
}

// Why the column Column of Table cannot be altered to another type; empty
// when it can. BoundBy: the schema-bound code objects that use Table.
QString whyFixed(ITable *Table, IColumn *Column, const QStringList &BoundBy)
{
    const QString name = Column->ColName();
    QString why;
    const auto note = [&why](const QString &Text) {
        if (why.isEmpty())
            why = Text;
    };
    forEach<IColumn>(Table->Columns().get(), "columns", [&](IColumn *Other) {
        if (Other != Column && Other->Computed() && names(Other->ComputedValue(), name))
            note(QStringLiteral("used by computed column ") + QuoteName(Other->ColName()));
    });
    forEach<IIndex>(Table->Indexes().get(), "indexes", [&](IIndex *Index) {
        if (holdsColumn(Index->Columns().get(), name) || names(Index->Included(), name))
            note((Index->Statistic() ? QStringLiteral("in statistics ") : QStringLiteral("in index ")) +
                 QuoteName(Index->IndexName()));
    });
    forEach<IConstraint>(Table->Constraints().get(), "constraints", [&](IConstraint *Constraint) {
        if (holdsColumn(Constraint->Columns().get(), name) || names(Constraint->CheckClause(), name))
            note(QStringLiteral("in constraint ") + QuoteName(Constraint->ConstraintName()));
    });
    forEach<IForeignKey>(Table->ForeignKeys().get(), "foreign keys", [&](IForeignKey *Key) {
        if (holdsColumn(Key->Columns().get(), name))
            note(QStringLiteral("in foreign key ") + QuoteName(Key->KeyName()));
    });
    if (!Column->DefaultValue().isEmpty() && !Column->DefaultValue().startsWith(u'['))
        note(QStringLiteral("with a default constraint"));
    if (const com::ComPtr<IFullTextIndex> fullText = Table->FullTextIndex())
        forEach<IFullTextColumn>(fullText->FullTextColumns().get(), "full-text columns", [&](IFullTextColumn *Part) {
            if (sameName(Part->ColName(), name))
                note(QStringLiteral("in the full-text index of its table"));
        });
    if (!BoundBy.isEmpty())
        note(QStringLiteral("its table used by ") + listed(BoundBy));
    return why;
}

// The columns of Schema's table types that Wanted picks, as "column [C]
// of table type [dbo].[TT]".
template <class Pick>
QStringList tableTypeColumns(ISchema *Schema, Pick &&Wanted)
{
    QStringList users;
    forEach<ISQLUDT>(Schema->UDTs().get(), "types", [&](ISQLUDT *Type) {
        const com::ComPtr<ISQLTable> table = Type->UDTType() == utTableType ? Type->Table() : nullptr;
        if (!table)
            return;
        forEach<IColumn>(table->Columns().get(), "columns", [&](IColumn *Column) {
            if (Wanted(Column))
                users << QStringLiteral("column ") + QuoteName(Column->ColName()) + QStringLiteral(" of table type ") +
                             qualifiedName(Type->Owner(), Type->Name());
        });
    });
    return users;
}

} // namespace

QStringList schemaBoundUsers(ISchema *Schema, int ID)
{
    QStringList users;
    if (!Schema)
        return users;
    const auto visit = [&](IComplexDefinition *Code, bool SchemaBound, const char *Kind) {
        if (!SchemaBound)
            return;
        bool depends = false;
        forEach<IDependency>(Code->Dependencies().get(), "dependencies", [&](IDependency *Dependency) {
            depends = depends || Dependency->DependencyID() == ID;
        });
        if (depends)
            users << QLatin1StringView(Kind) + u' ' + qualifiedName(Code->Owner(), Code->Name());
    };
    forEach<IView>(Schema->Views().get(), "views", [&](IView *View) { visit(View, View->SchemaBound(), "view"); });
    forEach<IUserFunction>(Schema->Functions().get(), "functions",
                           [&](IUserFunction *Function) { visit(Function, Function->SchemaBound(), "function"); });
    return users;
}

QStringList typeUsersThatStay(ISchema *Schema, IUDT *Type, bool Qualified)
{
    QStringList users;
    if (!Schema || !Type)
        return users;
    const QString owner = Type->Owner();
    const QString name = Type->Name();
    const bool movable = !Type->BaseType().isEmpty();
    const auto ofType = [&](IColumn *Column) {
        return sameName(Column->DataType(), name) && (!Qualified || sameName(Column->UDTOwner(), owner));
    };
    forEach<ITable>(Schema->Tables().get(), "tables", [&](ITable *Table) {
        const QStringList boundBy = schemaBoundUsers(Schema, Table->ID());
        forEach<IColumn>(Table->Columns().get(), "columns", [&](IColumn *Column) {
            if (!ofType(Column))
                return;
            const QString why = movable ? whyFixed(Table, Column, boundBy)
                                        : QStringLiteral("no base type to move it to");
            if (!why.isEmpty())
                users << QStringLiteral("column ") + qualifiedName(Table->Owner(), Table->Name()) + u'.' +
                             QuoteName(Column->ColName()) + QStringLiteral(" (") + why + u')';
        });
    });
    users << tableTypeColumns(Schema, ofType);
    users << codeNaming(Schema, owner, name);
    return users;
}

QStringList codeNaming(ISchema *Schema, const QString &Owner, const QString &Name)
{
    QStringList users;
    if (!Schema)
        return users;
    const QStringList forms = qualifiedForms(Owner, Name);
    const auto visit = [&](IComplexDefinition *Code, const char *Kind) {
        const QString text = Code->Definition();
        for (const QString &form : forms)
            if (text.contains(form, Qt::CaseInsensitive)) {
                users << QLatin1StringView(Kind) + u' ' + qualifiedName(Code->Owner(), Code->Name());
                return;
            }
    };
    forEach<IComplexDefinition>(Schema->Procedures().get(), "procedures",
                                [&](IComplexDefinition *Code) { visit(Code, "procedure"); });
    forEach<IComplexDefinition>(Schema->Functions().get(), "functions",
                                [&](IComplexDefinition *Code) { visit(Code, "function"); });
    return users;
}

namespace {

// Whether the definition Text names User in an EXECUTE AS of its WITH
// clause: EXECUTE (or EXEC) AS right behind WITH or an option's comma,
// then User as a '...' or N'...' literal (doubled quotes single), the
// words in any letter case and comments passed over. The statement
// EXECUTE AS USER = '...' of a body is not that clause.
bool executesAs(const QString &Text, const QString &User)
{
    static const QRegularExpression clause(
        QStringLiteral(R"((?:\bWITH\s+|,\s*)EXEC(?:UTE)?\s+AS\s+N?'((?:[^']|'')*)')"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList lines = definitions::splitLines(Text);
    definitions::CommentScanner comments;
    for (QString &line : lines)
        for (const definitions::Span &span : comments.next(line))
            line.replace(span.first, span.last - span.first + 1, QString(span.last - span.first + 1, u' '));
    for (const QRegularExpressionMatch &found : clause.globalMatch(lines.join(u'\n')))
        if (sameName(found.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")), User))
            return true;
    return false;
}

} // namespace

bool guidesModule(ISQLPlanGuide *Guide, const QString &Owner, const QString &Name)
{
    if (!Guide || Guide->ScopeType() != 1)
        return false;
    const QString scope = Guide->ScopeObject().trimmed();
    for (const QString &form : qualifiedForms(Owner, Name))
        if (sameName(scope, form))
            return true;
    return false;
}

QList<com::ComPtr<ISQLPlanGuide>> planGuidesOn(ISchema *Schema, const QString &Owner, const QString &Name)
{
    QList<com::ComPtr<ISQLPlanGuide>> guides;
    if (!Schema)
        return guides;
    forEach<ISQLPlanGuide>(Schema->List(otPlanGuide).get(), "plan guides", [&](ISQLPlanGuide *Guide) {
        if (guidesModule(Guide, Owner, Name))
            guides << com::ComPtr<ISQLPlanGuide>(Guide);
    });
    return guides;
}

com::ComPtr<ISQLPlanGuide> planGuideNamed(ISchema *Schema, const QString &Name)
{
    return rootNamed<ISQLPlanGuide>(Schema, otPlanGuide, Name);
}

QList<GuideOnModule> guidesOnModule(IComplexDefinition *Target, IComplexDefinition *Source, ISchema *TargetSchema,
                                    ISchema *SourceSchema)
{
    QList<GuideOnModule> guides;
    const int kind = Target ? Target->ObjectType() : -1;
    const com::ComPtr<IUserFunction> function = com::queryAs<IUserFunction>(Target);
    const bool aggregate = kind == otFunction && function && function->FunctionType() == ftAggregate;
    if (kind != otSP && kind != otTrigger && (kind != otFunction || aggregate))
        return guides;
    for (const com::ComPtr<ISQLPlanGuide> &guide : planGuidesOn(TargetSchema, Target->Owner(), Target->Name())) {
        com::ComPtr<ISQLPlanGuide> own = Source ? planGuideNamed(SourceSchema, guide->Name()) : nullptr;
        if (own && !guidesModule(own.get(), Source->Owner(), Source->Name()))
            own = nullptr;
        guides << GuideOnModule{guide, own, qualifiedName(Target->Owner(), Target->Name())};
    }
    return guides;
}

QList<GuideOnModule> guidesOnTriggers(IObjectList *Triggers, ISchema *TargetSchema)
{
    QList<GuideOnModule> guides;
    for (int i = 0; Triggers && i < Triggers->Count(); ++i)
        guides << guidesOnModule(listEntry<ITrigger>(Triggers, i).get(), nullptr, TargetSchema, nullptr);
    return guides;
}

QStringList guidesKept(const QList<GuideOnModule> &Guides)
{
    QStringList kept;
    for (const GuideOnModule &guide : Guides)
        if (!guide.replacement)
            kept << QStringLiteral("plan guide ") + QuoteName(guide.current->Name());
    return kept;
}

QString guidedLeftText(const QString &What, const QString &Reason, const QStringList &Kept)
{
    return What + QStringLiteral(" is left as it is: ") + Reason +
           QStringLiteral(", and SQL Server can neither alter nor drop it while ") + listed(Kept) +
           (Kept.size() == 1 ? QStringLiteral(" names it") : QStringLiteral(" name it")) +
           QStringLiteral(", and the source has no plan guide of that name on it to put back.");
}

QString guidesTakenOff(const QList<GuideOnModule> &Guides)
{
    QString text;
    for (const GuideOnModule &guide : Guides)
        text += guardWhilePresent("sys.plan_guides", guide.current->Name()) +
                batch(planGuideDrop(guide.current->Name())) + CrLf;
    return text;
}

QString guidesPutBack(const QList<GuideOnModule> &Guides)
{
    QString text;
    for (const GuideOnModule &guide : Guides)
        text += CrLf + kTransactionGuard + planGuideCreation(guide.replacement.get(), kTransactionGuard);
    return text;
}

QStringList typedColumns(ISchema *Schema, const QString &Owner, const QString &Name)
{
    QStringList users;
    if (!Schema)
        return users;
    const auto ofCollection = [&](IColumn *Column) {
        return sameName(Column->CollectionName(), Name) && sameName(Column->CollectionOwner(), Owner);
    };
    forEach<ITable>(Schema->Tables().get(), "tables", [&](ITable *Table) {
        forEach<IColumn>(Table->Columns().get(), "columns", [&](IColumn *Column) {
            if (ofCollection(Column))
                users << QStringLiteral("column ") + qualifiedName(Table->Owner(), Table->Name()) + u'.' +
                             QuoteName(Column->ColName());
        });
    });
    users << tableTypeColumns(Schema, ofCollection);
    return users;
}

QStringList messageTypesOf(ISchema *Schema, const QString &Owner, const QString &Name)
{
    QStringList types;
    if (!Schema)
        return types;
    forEach<IMessageType>(Schema->MessageTypes().get(), "message types", [&](IMessageType *Type) {
        if (Type->Validation() == 1 && sameName(Type->CollectionName(), Name) &&
            sameName(Type->CollectionOwner(), Owner))
            types << Type->Name();
    });
    return types;
}

QStringList servicesOnQueue(ISchema *Schema, const QString &Owner, const QString &Name)
{
    QStringList services;
    if (!Schema)
        return services;
    forEach<IService>(Schema->Services().get(), "services", [&](IService *Service) {
        if (sameName(Service->QueueName(), Name) && sameName(Service->QueueOwner(), Owner))
            services << Service->Name();
    });
    return services;
}

QList<FullTextUser> fullTextIndexesOn(ISchema *Schema, const QString &Stoplist)
{
    QList<FullTextUser> users;
    if (!Schema)
        return users;
    const auto visit = [&](IBaseObject *Object, IFullTextIndex *Index) {
        const com::ComPtr<ISQLFullTextIndex> sql = com::queryAs<ISQLFullTextIndex>(Index);
        if (sql && !Index->Catalog().isEmpty() && sameName(sql->Stoplist(), Stoplist))
            users << FullTextUser{Object->Owner(), Object->Name()};
    };
    forEach<ITable>(Schema->Tables().get(), "tables",
                    [&](ITable *Table) { visit(Table, Table->FullTextIndex().get()); });
    forEach<ISQLView>(Schema->Views().get(), "views",
                      [&](ISQLView *View) { visit(View, View->FullTextIndex().get()); });
    return users;
}

QStringList ownedBy(ISchema *Schema, const QString &Principal, bool ByOwner)
{
    QStringList owned;
    if (!Schema || Principal.isEmpty())
        return owned;
    for (int kind = otTable; kind <= otBrokerPriority; ++kind) {
        if (kind == otUser || kind == otDB || kind == otDiagram)
            continue;
        forEach<IBaseObject>(Schema->List(kind).get(), "objects", [&](IBaseObject *Object) {
            if (kind == otRole && sameName(Object->Name(), Principal))
                return;
            if (sameName(ByOwner ? Object->Owner() : Object->Principal(), Principal))
                owned << ObjectTypeName(kind).toLower() + u' ' + objectTarget(Object->Owner(), Object->Name());
        });
    }
    return owned;
}

QStringList executingAs(ISchema *Schema, const QString &User)
{
    QStringList modules;
    if (!Schema || User.isEmpty())
        return modules;
    const auto found = [&](int Kind, IBaseObject *Object) {
        modules << ObjectTypeName(Kind).toLower() + u' ' + objectTarget(Object->Owner(), Object->Name()) +
                       QStringLiteral(" (EXECUTE AS)");
    };
    for (const int kind : {int(otSP), int(otFunction), int(otTrigger), int(otDDLTrigger)})
        forEach<IComplexDefinition>(Schema->List(kind).get(), "code objects", [&](IComplexDefinition *Code) {
            if (executesAs(Code->Definition(), User))
                found(kind, Code);
        });
    forEach<IQueue>(Schema->Queues().get(), "queues", [&](IQueue *Queue) {
        if (sameName(Queue->ExecuteAs(), User))
            found(otQueue, Queue);
    });
    return modules;
}

QStringList tablePartsCalling(ISchema *Schema, const QString &Owner, const QString &Name)
{
    QStringList users;
    if (!Schema)
        return users;
    const QString called = qualifiedName(Owner, Name);
    const auto calls = [&](const QString &Text) { return Text.contains(called, Qt::CaseInsensitive); };
    forEach<ITable>(Schema->Tables().get(), "tables", [&](ITable *Table) {
        const QString table = qualifiedName(Table->Owner(), Table->Name());
        forEach<IColumn>(Table->Columns().get(), "columns", [&](IColumn *Column) {
            if ((Column->Computed() && calls(Column->ComputedValue())) || calls(Column->DefaultValue()))
                users << QStringLiteral("column ") + table + u'.' + QuoteName(Column->ColName());
        });
        forEach<IConstraint>(Table->Constraints().get(), "constraints", [&](IConstraint *Constraint) {
            if (calls(Constraint->CheckClause()))
                users << QStringLiteral("constraint ") + QuoteName(Constraint->ConstraintName()) +
                             QStringLiteral(" of table ") + table;
        });
    });
    return users;
}

QString leftText(const QString &What, const QString &Reason, const QStringList &Users)
{
    return What + QStringLiteral(" is left as it is: ") + Reason +
           QStringLiteral(", and SQL Server cannot drop it while ") + listed(Users) + u' ' + useVerb(Users) +
           QStringLiteral(" it.");
}

QString ownedText(const QString &What, const QString &Reason, const QStringList &Owned, const QStringList &RunAs)
{
    QStringList why;
    if (!Owned.isEmpty())
        why << QStringLiteral("owns ") + listed(Owned);
    if (!RunAs.isEmpty())
        why << QStringLiteral("is the execution context of ") + listed(RunAs);
    return What + QStringLiteral(" is left as it is: ") + Reason +
           QStringLiteral(", and SQL Server cannot drop it while it ") + why.join(QStringLiteral(" or ")) + u'.';
}

QString listed(const QStringList &Users)
{
    if (Users.size() <= 1)
        return Users.value(0);
    return Users.mid(0, Users.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + Users.last();
}

QString useVerb(const QStringList &Users)
{
    return Users.size() == 1 ? QStringLiteral("uses") : QStringLiteral("use");
}

} // namespace tamzo::script::inuse
