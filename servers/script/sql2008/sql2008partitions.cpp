// Partition functions and partition schemes: created from their
// definition text (the whole CREATE statement as the loader built it,
// written unchanged) and dropped by name. Neither kind has permissions.
//
// A changed one is changed where it stands whenever SQL Server allows it,
// since it cannot be dropped while something uses it (a scheme its
// function, a table or index its scheme):
// - a function whose boundary values alone differ (same parameter type,
//   same RANGE side) loses each boundary the source lacks (MERGE RANGE)
//   and then gains each one the source adds, in the source's order
//   (SPLIT RANGE), each split after a NEXT USED on every scheme of the
//   target that is built on the function: the file group the new
//   partition has in the source's scheme of that name, else the one of
//   the partition it is split from;
// - a scheme whose partitions are what its function's change makes of
//   them needs nothing of its own but its NEXT USED file group (set or
//   cleared) when that differs;
// - anything else is dropped and created again when nothing uses the
//   object, and otherwise left as it is: the script says why in a comment
//   and the warnings list gets a warning ("In Use"). Its changed extended
//   properties are written either way.
// Definitions that are the same (letter case aside under the option
// "IgnoreObjectNameCase") give only the changed extended properties.

#include "inuse.h"
#include "objectframe.h"

#include "texthelpers.h"

#include <optional>

namespace tamzo::script {

bool TSQL2008Scripter::DefinitionsDiffer(const FrameCall &Call, IBaseDefinition *Current, IBaseDefinition *New)
{
    const bool ignoreCase = Call.ignoreObjectNameCase();
    return Lower(Current->Definition(), ignoreCase, false) != Lower(New->Definition(), ignoreCase, false);
}

namespace {

// ---- reading a definition ----

// The words of a CREATE PARTITION FUNCTION or SCHEME statement, read in
// order; any step that does not find what it asks for fails the reading.
class StatementReader
{
public:
    explicit StatementReader(QStringView Text) : m_text(Text) {}

    // The keyword Word (any letter case) as a whole word.
    bool word(QLatin1StringView Word)
    {
        skipBlanks();
        if (m_text.size() - m_at < Word.size() ||
            m_text.mid(m_at, Word.size()).compare(Word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_at + Word.size();
        if (end < m_text.size() && isNameChar(m_text.at(end)))
            return false;
        m_at = end;
        return true;
    }
    // An identifier: [bracketed] ("]]" for "]"), "quoted" or plain.
    std::optional<QString> name()
    {
        skipBlanks();
        if (m_at >= m_text.size())
            return std::nullopt;
        const QChar open = m_text.at(m_at);
        if (open == u'[' || open == u'"') {
            const qsizetype end = closingOf(m_at);
            if (end < 0)
                return std::nullopt;
            const QChar close = m_text.at(end);
            QString text = m_text.mid(m_at + 1, end - m_at - 1).toString();
            text.replace(QString(2, close), QString(close));
            m_at = end + 1;
            return text;
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isNameChar(m_text.at(m_at)))
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        return m_text.mid(start, m_at - start).toString();
    }
    // What stands between "(" and its ")", split at the commas outside
    // literals, brackets and inner parentheses, each piece trimmed; no
    // piece for "()".
    std::optional<QStringList> list()
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text.at(m_at) != u'(')
            return std::nullopt;
        QStringList pieces;
        qsizetype start = m_at + 1;
        int depth = 0;
        for (qsizetype i = m_at + 1; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == u'\'' || c == u'[' || c == u'"') {
                i = closingOf(i);
                if (i < 0)
                    return std::nullopt;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')' && depth > 0) {
                --depth;
            } else if (c == u',' && depth == 0) {
                pieces << m_text.mid(start, i - start).trimmed().toString();
                start = i + 1;
            } else if (c == u')') {
                const QString last = m_text.mid(start, i - start).trimmed().toString();
                if (!last.isEmpty() || !pieces.isEmpty())
                    pieces << last;
                m_at = i + 1;
                if (pieces.contains(QString()))
                    return std::nullopt;
                return pieces;
            }
        }
        return std::nullopt;
    }
    // Nothing but blanks (and one closing semicolon) is left.
    bool atEnd()
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == u';')
            ++m_at;
        skipBlanks();
        return m_at == m_text.size();
    }

private:
    static bool isNameChar(QChar c)
    {
        return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
    }
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }
    // The position of the character that closes the literal or name
    // opening at Open (a doubled closing character stays inside); -1 when
    // it is not closed.
    qsizetype closingOf(qsizetype Open) const
    {
        const QChar open = m_text.at(Open);
        const QChar close = open == u'[' ? u']' : open;
        for (qsizetype i = Open + 1; i < m_text.size(); ++i) {
            if (m_text.at(i) != close)
                continue;
            if (i + 1 < m_text.size() && m_text.at(i + 1) == close) {
                ++i;
                continue;
            }
            return i;
        }
        return -1;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// "CREATE PARTITION FUNCTION name(type) AS RANGE [LEFT|RIGHT] FOR VALUES
// (v, ...)" taken apart.
struct FunctionForm
{
    QString type;        // the parameter type as written
    bool right = false;  // RANGE RIGHT
    QStringList values;  // the boundary literals as written, in order
};

std::optional<FunctionForm> functionForm(const QString &Definition)
{
    StatementReader read(Definition);
    if (!read.word(QLatin1StringView("CREATE")) || !read.word(QLatin1StringView("PARTITION")) ||
        !read.word(QLatin1StringView("FUNCTION")) || !read.name())
        return std::nullopt;
    const std::optional<QStringList> parameters = read.list();
    if (!parameters || parameters->size() != 1)
        return std::nullopt;
    FunctionForm form;
    form.type = parameters->first();
    if (!read.word(QLatin1StringView("AS")) || !read.word(QLatin1StringView("RANGE")))
        return std::nullopt;
    if (read.word(QLatin1StringView("RIGHT")))
        form.right = true;
    else
        read.word(QLatin1StringView("LEFT"));
    if (!read.word(QLatin1StringView("FOR")) || !read.word(QLatin1StringView("VALUES")))
        return std::nullopt;
    const std::optional<QStringList> values = read.list();
    if (!values || !read.atEnd())
        return std::nullopt;
    form.values = *values;
    // A boundary written twice is no form the server makes.
    for (qsizetype i = 0; i < form.values.size(); ++i)
        if (form.values.indexOf(form.values.at(i), i + 1) >= 0)
            return std::nullopt;
    return form;
}

// "CREATE PARTITION SCHEME name AS PARTITION function TO (group, ...)"
// taken apart (the form with ALL is not read).
struct SchemeForm
{
    QString function;
    QStringList groups; // the file group names, in order
};

std::optional<SchemeForm> schemeForm(const QString &Definition)
{
    StatementReader read(Definition);
    if (!read.word(QLatin1StringView("CREATE")) || !read.word(QLatin1StringView("PARTITION")) ||
        !read.word(QLatin1StringView("SCHEME")) || !read.name() || !read.word(QLatin1StringView("AS")) ||
        !read.word(QLatin1StringView("PARTITION")))
        return std::nullopt;
    const std::optional<QString> function = read.name();
    if (!function || !read.word(QLatin1StringView("TO")))
        return std::nullopt;
    const std::optional<QStringList> groups = read.list();
    if (!groups || groups->isEmpty() || !read.atEnd())
        return std::nullopt;
    SchemeForm form;
    form.function = *function;
    for (const QString &group : *groups) {
        StatementReader one(group);
        const std::optional<QString> name = one.name();
        if (!name || !one.atEnd())
            return std::nullopt;
        form.groups << *name;
    }
    return form;
}

// ---- a function's change where it stands ----

// The boundaries a function loses and gains.
struct BoundaryChange
{
    FunctionForm current;
    FunctionForm wanted;
    QStringList merged; // the target's boundaries the source lacks, in the target's order
    QStringList split;  // the source's boundaries the target lacks, in the source's order
};

// The change of Current into New when only the boundary values differ;
// none when the definitions cannot be read, the parameter types (blanks
// and letter case aside) or the RANGE sides differ, or the boundaries both
// hold stand in another order.
std::optional<BoundaryChange> boundaryChange(const QString &Current, const QString &New)
{
    const std::optional<FunctionForm> current = functionForm(Current);
    const std::optional<FunctionForm> wanted = functionForm(New);
    if (!current || !wanted || current->right != wanted->right ||
        Lower(current->type, true, true) != Lower(wanted->type, true, true))
        return std::nullopt;
    BoundaryChange change{*current, *wanted, {}, {}};
    qsizetype last = -1;
    for (const QString &value : current->values) {
        const qsizetype at = wanted->values.indexOf(value);
        if (at < 0) {
            change.merged << value;
            continue;
        }
        if (at < last)
            return std::nullopt;
        last = at;
    }
    for (const QString &value : wanted->values)
        if (!current->values.contains(value))
            change.split << value;
    return change;
}

// The partitions of a scheme, each by its file group, and the file group
// marked NEXT USED (empty when none).
struct SchemeLayout
{
    QStringList partitions;
    QString nextUsed;
};

// The layout of a scheme of Groups over a function of Boundaries
// boundaries; none when the groups are too few or too many for it.
std::optional<SchemeLayout> layoutOf(const QStringList &Groups, qsizetype Boundaries)
{
    const qsizetype partitions = Boundaries + 1;
    if (Groups.size() < partitions || Groups.size() > partitions + 1)
        return std::nullopt;
    return SchemeLayout{Groups.mid(0, partitions), Groups.value(partitions)};
}

// Layout after Change: each merge removes the partition that held its
// boundary (the left one of RANGE LEFT, the right one of RANGE RIGHT),
// each split adds the partition that holds its boundary, on the file group
// Wanted (the source's layout, when known) gives that partition, else on
// the group of the partition it is split from. NextUsed receives the group
// of each split in order; a split takes the NEXT USED mark away.
void applyChange(const BoundaryChange &Change, SchemeLayout &Layout, const SchemeLayout *Wanted,
                 QStringList &NextUsed)
{
    const bool right = Change.current.right;
    QStringList boundaries = Change.current.values;
    for (const QString &value : Change.merged) {
        const qsizetype at = boundaries.indexOf(value);
        Layout.partitions.removeAt(right ? at + 1 : at);
        boundaries.removeAt(at);
    }
    const QStringList &wanted = Change.wanted.values;
    for (const QString &value : Change.split) {
        const qsizetype order = wanted.indexOf(value);
        // The partition the value falls in: after every boundary before it.
        qsizetype into = 0;
        while (into < boundaries.size() && wanted.indexOf(boundaries.at(into)) < order)
            ++into;
        const qsizetype made = right ? into + 1 : into;
        const qsizetype finalAt = right ? order + 1 : order;
        const QString group = Wanted && finalAt < Wanted->partitions.size() ? Wanted->partitions.at(finalAt)
                                                                             : Layout.partitions.at(into);
        NextUsed << group;
        Layout.partitions.insert(made, group);
        boundaries.insert(into, value);
        Layout.nextUsed.clear();
    }
}

// How a changed function or scheme is scripted.
enum class Way : quint8 {
    Same,     // the definitions are the same: nothing of its own
    InPlace,  // altered where it stands
    Recreate, // dropped and created again: nothing uses it
    Left,     // left as it is: it cannot be changed in place and others use it
};

// A scheme of the target built on a changed function: the group of each
// split, and whether the source lacks the scheme (it may be dropped
// before the function's change runs).
struct SchemeSplits
{
    QString name;
    QStringList nextUsed;
    bool targetOnly = false;
};

struct FunctionPlan
{
    Way way = Way::Same;
    std::optional<BoundaryChange> change;
    QList<SchemeSplits> schemes; // InPlace
    QStringList users;           // Left: the schemes built on it
    QString reason;              // Left
};

// Finds the way of the target's function Current (named by Name, of
// TargetSchema) to New (of SourceSchema).
FunctionPlan functionPlan(const FrameCall &Call, const QString &Name, const QString &Current, const QString &New)
{
    FunctionPlan plan;
    const bool ignoreCase = Call.ignoreObjectNameCase();
    if (Lower(Current, ignoreCase, false) == Lower(New, ignoreCase, false))
        return plan;
    const QList<com::ComPtr<IPartitionScheme>> schemes = inuse::schemesOf(Call.TargetSchema, Name);
    plan.change = boundaryChange(Current, New);
    bool inPlace = plan.change.has_value();
    for (qsizetype i = 0; inPlace && i < schemes.size(); ++i) {
        IPartitionScheme *scheme = schemes.at(i).get();
        const std::optional<SchemeForm> form = schemeForm(scheme->Definition());
        std::optional<SchemeLayout> layout =
            form ? layoutOf(form->groups, plan.change->current.values.size()) : std::nullopt;
        if (!layout) {
            inPlace = false;
            break;
        }
        // The source's scheme of that name, when it is built on this
        // function too, gives the new partitions their groups.
        const com::ComPtr<IPartitionScheme> source = inuse::schemeNamed(Call.SourceSchema, scheme->Name());
        std::optional<SchemeLayout> wanted;
        if (source && inuse::sameName(source->FunctionName(), Name))
            if (const std::optional<SchemeForm> sourceForm = schemeForm(source->Definition()))
                wanted = layoutOf(sourceForm->groups, plan.change->wanted.values.size());
        SchemeSplits splits{scheme->Name(), {}, !source};
        applyChange(*plan.change, *layout, wanted ? &*wanted : nullptr, splits.nextUsed);
        plan.schemes << splits;
    }
    if (inPlace) {
        plan.way = Way::InPlace;
        return plan;
    }
    plan.schemes.clear();
    for (const com::ComPtr<IPartitionScheme> &scheme : schemes)
        plan.users << QStringLiteral("partition scheme ") + QuoteName(scheme->Name());
    if (plan.users.isEmpty()) {
        plan.way = Way::Recreate;
        return plan;
    }
    plan.way = Way::Left;
    const std::optional<FunctionForm> current = functionForm(Current);
    const std::optional<FunctionForm> wanted = functionForm(New);
    plan.reason = current && wanted && (current->right != wanted->right ||
                                        Lower(current->type, true, true) != Lower(wanted->type, true, true))
                      ? QStringLiteral("its parameter type or RANGE side changes")
                      : QStringLiteral("its definition changes in a way that cannot be made in place");
    return plan;
}

// The guard of a statement on the scheme Name: with TargetOnly it runs
// only while the scheme is there (a scheme the source lacks may have been
// dropped earlier in the script).
QString schemeGuard(const QString &Name, bool TargetOnly)
{
    return TargetOnly ? inuse::guardWhilePresent("sys.partition_schemes", Name) : kTransactionGuard;
}

QString nextUsed(const QString &Scheme, const QString &Group, bool TargetOnly)
{
    return CrLf + schemeGuard(Scheme, TargetOnly) +
           batch(QStringLiteral("   ALTER PARTITION SCHEME ") + QuoteName(Scheme) + QStringLiteral(" NEXT USED") +
                 (Group.isEmpty() ? QString() : u' ' + QuoteName(Group)));
}

QString rangeChange(const QString &Name, const char *Range, const QString &Value)
{
    return CrLf + kTransactionGuard +
           batch(QStringLiteral("   ALTER PARTITION FUNCTION ") + QuoteName(Name) + QStringLiteral("() ") +
                 QLatin1StringView(Range) + QStringLiteral(" RANGE (") + Value + u')');
}

// The comment and the warning of an object left as it is.
void leave(FrameCall &Call, const QString &What, const QString &Reason, const QStringList &Users)
{
    Call.Scripter.LeaveInUse(Call.Script, Call.Comparison, inuse::leftText(What, Reason, Users));
}

// ---- partition functions ----

bool functionRecreated(FrameCall &Call, IPartitionFunction *Current, IPartitionFunction *New)
{
    return functionPlan(Call, Current->Name(), Current->Definition(), New->Definition()).way == Way::Recreate;
}

// Merges first, then each split after the NEXT USED of every scheme.
bool alterFunction(FrameCall &Call, IPartitionFunction *Current, IPartitionFunction *New)
{
    const QString name = Current->Name();
    const FunctionPlan plan = functionPlan(Call, name, Current->Definition(), New->Definition());
    if (plan.way == Way::Left) {
        leave(Call, QStringLiteral("Partition function ") + QuoteName(name), plan.reason, plan.users);
        return true;
    }
    if (plan.way != Way::InPlace)
        return true;
    for (const QString &value : plan.change->merged)
        Call.Script += rangeChange(name, "MERGE", value);
    for (qsizetype i = 0; i < plan.change->split.size(); ++i) {
        for (const SchemeSplits &scheme : plan.schemes)
            Call.Script += nextUsed(scheme.name, scheme.nextUsed.at(i), scheme.targetOnly);
        Call.Script += rangeChange(name, "SPLIT", plan.change->split.at(i));
    }
    return true;
}

// ---- partition schemes ----

struct SchemePlan
{
    Way way = Way::Same;
    QString function;     // InPlace: the function whose change moves the partitions (empty: none)
    bool markChanged = false;
    QString nextUsed;     // InPlace with markChanged: the group to mark (empty: the mark cleared)
    QStringList users;    // Left
};

SchemePlan schemePlan(FrameCall &Call, IPartitionScheme *Current, IPartitionScheme *New)
{
    SchemePlan plan;
    if (!TSQL2008Scripter::DefinitionsDiffer(Call, Current, New))
        return plan;
    const auto attempt = [&]() -> bool {
        const std::optional<SchemeForm> current = schemeForm(Current->Definition());
        const std::optional<SchemeForm> wanted = schemeForm(New->Definition());
        if (!current || !wanted || !inuse::sameName(current->function, wanted->function))
            return false;
        const com::ComPtr<IPartitionFunction> targetFunction =
            inuse::functionNamed(Call.TargetSchema, current->function);
        const com::ComPtr<IPartitionFunction> sourceFunction =
            inuse::functionNamed(Call.SourceSchema, wanted->function);
        if (!targetFunction || !sourceFunction)
            return false;
        const std::optional<FunctionForm> before = functionForm(targetFunction->Definition());
        const std::optional<FunctionForm> after = functionForm(sourceFunction->Definition());
        if (!before || !after)
            return false;
        std::optional<SchemeLayout> layout = layoutOf(current->groups, before->values.size());
        const std::optional<SchemeLayout> goal = layoutOf(wanted->groups, after->values.size());
        if (!layout || !goal)
            return false;
        // The function's own script, which runs first, moves the
        // partitions as its plan says.
        const FunctionPlan function = functionPlan(Call, targetFunction->Name(), targetFunction->Definition(),
                                                   sourceFunction->Definition());
        if (function.way == Way::InPlace) {
            QStringList made;
            applyChange(*function.change, *layout, &*goal, made);
            plan.function = targetFunction->Name();
        } else if (function.way != Way::Same) {
            return false;
        }
        if (layout->partitions.size() != goal->partitions.size())
            return false;
        for (qsizetype i = 0; i < goal->partitions.size(); ++i)
            if (!Call.sameUnderOption(layout->partitions.at(i), goal->partitions.at(i)))
                return false;
        plan.markChanged = !Call.sameUnderOption(layout->nextUsed, goal->nextUsed);
        plan.nextUsed = goal->nextUsed;
        return true;
    };
    if (attempt()) {
        plan.way = Way::InPlace;
        return plan;
    }
    plan.function.clear();
    plan.users = inuse::storedOn(Call.TargetSchema, Current->Name());
    plan.way = plan.users.isEmpty() ? Way::Recreate : Way::Left;
    return plan;
}

bool schemeRecreated(FrameCall &Call, IPartitionScheme *Current, IPartitionScheme *New)
{
    return schemePlan(Call, Current, New).way == Way::Recreate;
}

bool alterScheme(FrameCall &Call, IPartitionScheme *Current, IPartitionScheme *New)
{
    const SchemePlan plan = schemePlan(Call, Current, New);
    const QString name = QuoteName(Current->Name());
    if (plan.way == Way::Left) {
        leave(Call, QStringLiteral("Partition scheme ") + name,
              QStringLiteral("its file groups or its partition function change in a way that cannot be made in "
                             "place"),
              plan.users);
        return true;
    }
    if (plan.way != Way::InPlace)
        return true;
    if (!plan.function.isEmpty())
        Call.Script += CrLf + line(QStringLiteral("-- ") + name +
                                   QStringLiteral(" takes its partitions from the change of partition function ") +
                                   QuoteName(plan.function) + QStringLiteral(": no statement of its own."));
    if (plan.markChanged)
        Call.Script += nextUsed(Current->Name(), plan.nextUsed, false);
    return true;
}

// The definition after the guard, not indented.
template <class T>
bool createFromDefinition(FrameCall &Call, T *Obj, T *)
{
    Call.Script += batch(Obj->Definition());
    return true;
}

// The kind's own statements first, then the deleted, added and modified
// extended properties.
constexpr InPlaceStep kPartitionInPlace[] = {
    {PartStep::Statements},
    {PartStep::DeletedProperties},
    {PartStep::AddedProperties},
    {PartStep::ModifiedProperties},
};

// The description of a partition kind: its kind text, drop keyword and
// its two decisions.
template <class T>
constexpr ObjectFrame<T> partitionKind(const char *Kind, QString (*Drop)(T *),
                                       bool (*Recreate)(FrameCall &, T *, T *), bool (*Alter)(FrameCall &, T *, T *))
{
    return {
        .shape = {.kind = Kind,
                  .createAction = "Add",
                  .name = NameForm::Name,
                  .permissions = false,
                  .inPlace = kPartitionInPlace},
        .create = &createFromDefinition<T>,
        .drop = Drop,
        .recreate = Recreate,
        .alter = Alter,
    };
}

constexpr ObjectFrame<IPartitionFunction> kPartitionFunction = partitionKind<IPartitionFunction>(
    "Partition Function",
    [](IPartitionFunction *Obj) { return QStringLiteral("DROP PARTITION FUNCTION ") + QuoteName(Obj->Name()); },
    &functionRecreated, &alterFunction);
constexpr ObjectFrame<IPartitionScheme> kPartitionScheme = partitionKind<IPartitionScheme>(
    "Partition Scheme",
    [](IPartitionScheme *Obj) { return QStringLiteral("DROP PARTITION SCHEME ") + QuoteName(Obj->Name()); },
    &schemeRecreated, &alterScheme);

} // namespace

TAMZO_SQL2008_FRAME_WRITERS(PartitionFunction, IPartitionFunction, IPartitionFunctionCompare, kPartitionFunction)
TAMZO_SQL2008_FRAME_WRITERS(PartitionScheme, IPartitionScheme, IPartitionSchemeCompare, kPartitionScheme)

} // namespace tamzo::script
