// Pairing and comparing two schemas.
//
// Every kind follows one path: its entries on each side are keyed (owner
// and name for schema objects, the kind's key fields for parts), paired
// through a hash of side B's keys in one pass, and each pair is compared
// on the fields and sub-lists its plan keeps: the values of the two
// sides' converted copies, then the sub-objects of the loaded objects, paired
// the same way. Nothing is quadratic in the number of objects.

#include "comparer.h"

#include "diffkinds.h"
#include "diffrules.h"

#include "iconverter.h"
#include "ioptions.h"
#include "isettings.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace tamzo::diff {

namespace {

using model::ChildDef;
using model::FieldDef;
using model::FieldType;
using model::KindRef;

const QChar keySeparator(0x1F);

// The pairs of a list a worker takes at a time.
constexpr std::size_t kPairsPerTask = 32;

// Which check of a column pair a differing field belongs to.
enum ColumnGroup : quint8 { cgNone, cgDefault, cgDefinition };

struct FieldPlan
{
    const FieldDef *field;
    bool ownerRef; // names an owner: mapped from A to B, compared only with owners
    bool foldable; // a name: compared without letter case when names are
    // An expression a converter may rewrite to meet the other side's text
    // (a column's default or computed text, a check clause).
    bool expression;
    ColumnGroup group;
};

enum class ChildMode { Paired, Single, Values };

struct ChildPlan
{
    const ChildDef *child;
    int entry; // the plan of the entries' kind
    ChildMode mode;
    int slot;  // a Slot (paired) or SingleSlot (single)
    bool keyById;
};

// What is compared of one kind in this run.
struct Plan
{
    const KindRow *row = nullptr;
    QString kindName;
    bool compared = true; // the master's kind flag (lists only)
    std::vector<FieldPlan> fields;
    std::vector<ChildPlan> children;
    std::vector<int> keyFields; // parts
    std::vector<bool> keyOwners; // which of them names an owner
    int ownerField = -1;        // schema objects
    int nameField = -1;         // what a list sorts by
    int idField = -1;
    int posField = -1;          // columns
    bool byDefinition = false;
    bool triggers = false;
    bool refTable = false;
    bool orderModifies = false; // tables: a column order that differs is a modification
    bool isColumn = false;
    int dropField = -1;
    OptionEffect dropEffect = OptionEffect::Drop;
    int dropValue = 0;
};

// One object of a side's list, keyed.
struct Entry
{
    com::ComPtr<com::IDispatch> item;
    KindRef ref;
    QString key;
};

// A pair made, with what its list sorts by.
struct Made
{
    NewPair pair;
    QString sortFirst, sortSecond;
    int posA = -1, posB = -1;
};

// The order of two texts without regard to letter case, then with it.
// Names are nearly always ASCII: those are compared here letter by letter
// (folding A to Z is all case folding does to them); any other text goes
// to QString's own comparison.
int compareNoCase(const QString &a, const QString &b)
{
    const char16_t *x = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *y = reinterpret_cast<const char16_t *>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    int exact = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t cx = x[i];
        const char16_t cy = y[i];
        if (cx == cy)
            continue;
        if (cx >= 0x80 || cy >= 0x80) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c ? c : QString::compare(a, b);
        }
        const char16_t fx = cx >= u'A' && cx <= u'Z' ? char16_t(cx + 32) : cx;
        const char16_t fy = cy >= u'A' && cy <= u'Z' ? char16_t(cy + 32) : cy;
        if (fx != fy)
            return fx < fy ? -1 : 1;
        if (!exact)
            exact = cx < cy ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return exact;
}

// Appends the case-folded text: ASCII text folded on the way (its
// letters A to Z), any other by QString.
void appendFolded(QString &to, const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] >= 0x80) {
            to += text.toCaseFolded();
            return;
        }
    const qsizetype at = to.size();
    to.resize(at + n);
    char16_t *d = reinterpret_cast<char16_t *>(to.data()) + at;
    for (qsizetype i = 0; i < n; ++i)
        d[i] = p[i] >= u'A' && p[i] <= u'Z' ? char16_t(p[i] + 32) : p[i];
}

// The case-folded text: ASCII text by its letters A to Z (sharing the
// text when it has none), any other by QString.
QString foldCase(const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype upper = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80)
            return text.toCaseFolded();
        if (upper < 0 && p[i] >= u'A' && p[i] <= u'Z')
            upper = i;
    }
    if (upper < 0)
        return text;
    QString folded(text.constData(), n);
    char16_t *d = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = upper; i < n; ++i)
        if (d[i] >= u'A' && d[i] <= u'Z')
            d[i] = char16_t(d[i] + 32);
    return folded;
}

QString sortText(const FieldDef &field, void *object)
{
    if (field.type == FieldType::Integer)
        return QStringLiteral("%1").arg(qint64(field.get.Integer(object)) + 0x80000000ll, 11, 10, QLatin1Char('0'));
    return model::fieldText(field, object);
}

// A converter's report made during the comparison of a pair on a worker,
// kept until the pair's turn comes on the caller's thread.
struct KeptReport
{
    IConverterBatch *from;
    QString message;
};

// Where the reports of shared converters go on this thread: the list of
// the pair being compared, or none (sent at once; on the caller's thread).
thread_local std::vector<KeptReport> *t_keeping = nullptr;

// Sets where this thread's reports go for the length of a scope.
class KeepingScope
{
public:
    explicit KeepingScope(std::vector<KeptReport> *into) : m_before(t_keeping) { t_keeping = into; }
    ~KeepingScope() { t_keeping = m_before; }
    KeepingScope(const KeepingScope &) = delete;
    KeepingScope &operator=(const KeepingScope &) = delete;

private:
    std::vector<KeptReport> *m_before;
};

class ReportKeeper final : public IConverterReports
{
public:
    void Keep(IConverterBatch *From, const QString &Msg) override
    {
        if (t_keeping)
            t_keeping->push_back({From, Msg});
        else
            From->SendReport(Msg);
    }
};

// Holds a batch open on each converter that offers one for the length of
// a run: the run reads its options once, and so may the converters. When
// every converter's batch can be shared, the run's workers may call them
// too.
class ConverterBatches
{
public:
    explicit ConverterBatches(const std::array<IConverter *, 2> &converters)
    {
        for (IConverter *converter : converters) {
            if (!converter)
                continue;
            com::ComPtr<IConverterBatch> batch = com::queryAs<IConverterBatch>(converter);
            if (!batch) {
                m_allBatched = false;
                continue;
            }
            batch->BeginBatch();
            m_open.push_back(std::move(batch));
        }
    }
    ~ConverterBatches()
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            if (m_shared)
                (*it)->ShareBatch(nullptr);
            (*it)->EndBatch();
        }
    }
    ConverterBatches(const ConverterBatches &) = delete;
    ConverterBatches &operator=(const ConverterBatches &) = delete;

    // Shares every converter's batch with the reports going to `reports`;
    // false (none shared) when one cannot be.
    bool share(IConverterReports *reports)
    {
        if (!m_allBatched)
            return false;
        for (std::size_t i = 0; i < m_open.size(); ++i) {
            if (!m_open[i]->ShareBatch(reports)) {
                for (std::size_t j = 0; j < i; ++j)
                    m_open[j]->ShareBatch(nullptr);
                return false;
            }
        }
        m_shared = true;
        return true;
    }
    // The batches are shared: the converters are called on the workers too.
    bool shared() const { return m_shared; }

private:
    std::vector<com::ComPtr<IConverterBatch>> m_open;
    bool m_allBatched = true;
    bool m_shared = false;
};

class Run
{
public:
    explicit Run(const CompareInput &input) : m_in(input), m_batches(input.converters) {}

    bool execute(EngineLists &lists);

private:
    void readOptions();
    void buildPlans();
    void buildPlan(std::size_t index);

    QString fold(const QString &text) const { return m_ignoreCase ? foldCase(text) : text; }
    QString mapOwner(int side, const QString &owner) const
    {
        if (side != 0 || !m_useMapping)
            return owner;
        return m_mapping.value(owner.toCaseFolded(), owner);
    }
    QString objectKey(int side, const QString &owner, const QString &name) const
    {
        QString key;
        if (m_compareOwners) {
            const QString mapped = mapOwner(side, owner);
            key.reserve(mapped.size() + 1 + name.size());
            appendKeyText(key, mapped);
        } else {
            key.reserve(1 + name.size());
        }
        key += keySeparator;
        appendKeyText(key, name);
        return key;
    }
    // Appends the text as a key holds it (folded when names are compared
    // without letter case).
    void appendKeyText(QString &key, const QString &text) const
    {
        if (m_ignoreCase)
            appendFolded(key, text);
        else
            key += text;
    }

    QString keyOf(const Plan &plan, int side, void *object, bool byId) const;
    QString definitionKey(const Plan &plan, int side, void *object) const;
    QString fieldKeyText(const FieldPlan &fp, int side, void *object) const;
    bool dropped(const Plan &plan, void *object) const;
    void load(const Plan &plan, int side, com::IUnknown *list, std::vector<Entry> &out, bool byId) const;
    static std::vector<std::pair<int, int>> match(const std::vector<Entry> &a, const std::vector<Entry> &b);

    Made makePair(const Plan &plan, Entry *a, Entry *b);
    void compare(PairState &pair, const Plan &plan, const KindRef *a, const KindRef *b);
    bool sameFields(const Plan &plan, void *a, void *b, void *loadedA, void *loadedB, quint8 *columnChecks) const;
    QString expressionForm(const QString &text) const { return Lower(text, m_ignoreCase, m_ignoreSpaces); }
    void compareExpressions(const FieldDef &field, const QString &x, const QString &y, void *loadedA, void *loadedB,
                            bool &exact, bool &noCase) const;
    bool sameValueList(const ChildPlan &cp, const KindRef &a, const KindRef &b);
    QString refTableName(int side, void *key) const;
    com::ComPtr<com::IDispatch> converted(int side, const Plan &plan, com::IDispatch *object,
                                          com::IDispatch *other) const;
    bool pairParts(PairState &pair, const ChildPlan &cp, const KindRef *a, const KindRef *b, bool &orderDiffers);
    bool pairSingle(PairState &pair, const ChildPlan &cp, const KindRef *a, const KindRef *b);
    static bool columnOrder(PairState &pair, std::vector<Made> &made);

    bool compareList(const Plan &plan, PairList &out);
    bool sideBySide(std::size_t count, const std::function<void(std::size_t)> &work,
                    const std::function<void(std::size_t)> &finish, const std::function<bool(std::size_t)> &done);
    void indexTables();
    void attachTriggers(PairList &triggers);

    const CompareInput &m_in;
    ReportKeeper m_reports; // outlives the sharing of the batches
    ConverterBatches m_batches;
    bool m_ignoreCase = false;
    bool m_ignoreSpaces = false;
    // The two databases are of different server versions (compareExpressions).
    bool m_versionsDiffer = false;
    bool m_compareOwners = true;
    bool m_useMapping = false;
    QHash<QString, QString> m_mapping; // folded owner of A -> owner of B
    QSet<QString> m_optionsOn;
    std::vector<Plan> m_plans;
    // Tables (0) and views (1) by key, for their triggers.
    QHash<QString, PairState *> m_parents[2];
    // The threads a long list is compared on, and the tables of each side
    // by ID (the first in list order) for the workers, which must not ask
    // the schemas: their lookups build indexes as they go.
    std::size_t m_threads = 1;
    bool m_tablesIndexed = false;
    QHash<int, IBaseObject *> m_tables[2];
    int m_done = 0;
    int m_total = 0;
    bool m_stopped = false;
};

// ---- Options and plans ------------------------------------------------------------------------

void Run::readOptions()
{
    IOptions *o = m_in.options;
    const auto on = [o](const char *id) { return o->GetColumnBoolValue(QString::fromLatin1(id)) != 0; };
    m_ignoreCase = on("ignoreobjectnamecase");
    m_ignoreSpaces = on("ignorespaces");
    // SQL Server 7.0 and 2000 write expressions alike.
    const auto versionOf = [](ISchema *schema) {
        const int version = schema ? schema->ServerVersion() : sv8;
        return version == sv9 || version == sv10 ? version : int(sv8);
    };
    m_versionsDiffer = versionOf(m_in.schemas[0]) != versionOf(m_in.schemas[1]);
    m_compareOwners = on("compareowners");
    m_useMapping = on("useownermapping");
    if (m_useMapping) {
        for (const QString &entry : CommaTextToList(o->GetColumnValue(QStringLiteral("ownermapping")))) {
            const QStringList pair = CommaTextToList(entry);
            if (pair.size() >= 2)
                m_mapping.insert(pair[0].toCaseFolded(), pair[1]);
        }
    }
    for (const TableOption &option : tableOptions())
        if (on(option.option))
            m_optionsOn.insert(QString::fromLatin1(option.option));
}

void Run::buildPlans()
{
    m_plans.resize(kindRows().size());
    for (std::size_t i = 0; i < m_plans.size(); ++i)
        buildPlan(i);
}

int slotOfChild(QStringView name)
{
    static const struct
    {
        const char *child;
        int slot;
    } slots[] = {
        {"Columns", slColumns},           {"FullTextColumns", slColumns}, {"Indexes", slIndexes},
        {"Constraints", slConstraints},   {"ForeignKeys", slForeignKeys}, {"Properties", slProperties},
        {"Permissions", slPermissions},   {"TablePartitions", slPartitions},
        {"NumberedProcedures", slNumbered}, {"Messages", slMessages},   {"Files", slFiles},
        {"Stopwords", slStopwords},       {"FullTextIndex", ssFullTextIndex}, {"Table", ssTable},
        {"Login", ssLogin},
    };
    for (const auto &s : slots)
        if (name == QLatin1String(s.child))
            return s.slot;
    return -1;
}

void Run::buildPlan(std::size_t index)
{
    const KindRow &row = kindRows()[index];
    const model::KindInfo &kind = row.model();
    Plan &plan = m_plans[index];
    plan.row = &row;
    plan.kindName = QString::fromLatin1(kind.className);
    if (row.masterFlag)
        plan.compared = m_in.settings->GetColumnBoolValue(QString::fromLatin1(row.masterFlag)) != 0;

    // The settings flags of the kind by the model name each stands for; a
    // field or sub-list is compared when every flag standing for it is on.
    const FlagReader flag = row.settings(m_in.settings);
    QHash<QString, QStringList> flagsFor;
    for (const char *f : row.settingsFlags)
        flagsFor[modelNameOf(QString::fromLatin1(f))].append(QString::fromLatin1(f));
    const auto settingsOn = [&](const QString &name) {
        const auto it = flagsFor.constFind(name);
        if (it == flagsFor.constEnd())
            return false;
        return std::all_of(it->begin(), it->end(), [&](const QString &id) { return flag(id); });
    };

    QSet<QString> removed;
    for (const TableOption &option : tableOptions()) {
        if (plan.kindName != QLatin1String(option.kind) || !m_optionsOn.contains(QString::fromLatin1(option.option)))
            continue;
        switch (option.effect) {
        case OptionEffect::Remove:
            for (const QString &name : QString::fromLatin1(option.names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                removed.insert(name);
            break;
        case OptionEffect::Drop:
        case OptionEffect::DropValue:
            plan.dropField = kind.fieldIndex(QString::fromLatin1(option.names));
            plan.dropEffect = option.effect;
            plan.dropValue = option.value;
            break;
        case OptionEffect::ByDefinition: plan.byDefinition = true; break;
        case OptionEffect::ColumnOrder: plan.orderModifies = true; break;
        }
    }

    QSet<int> keyFields;
    if (row.key) {
        for (const QString &name : QString::fromLatin1(row.key).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int i = kind.fieldIndex(name);
            if (i >= 0) {
                plan.keyFields.push_back(i);
                plan.keyOwners.push_back(QString::fromLatin1(kind.fields[std::size_t(i)].name).endsWith(QLatin1String("Owner")));
                keyFields.insert(i);
            }
        }
        plan.nameField = plan.keyFields.empty() ? -1 : plan.keyFields.front();
    } else {
        plan.ownerField = kind.fieldIndex(u"Owner");
        plan.nameField = kind.fieldIndex(u"Name");
        keyFields = {plan.ownerField, plan.nameField};
    }
    plan.idField = kind.fieldIndex(u"ID");
    plan.isColumn = plan.kindName == QLatin1String("SQLColumn");
    plan.posField = plan.isColumn ? kind.fieldIndex(u"Pos") : -1;

    static const QSet<QString> defaultFields = {QStringLiteral("DefaultName"), QStringLiteral("DefaultOwner"),
                                                QStringLiteral("DefaultValue")};
    // The texts the converters align with the other side's.
    const bool expressionKind = plan.isColumn || plan.kindName == QLatin1String("SQLConstraint");
    static const QSet<QString> expressionFields = {QStringLiteral("DefaultValue"), QStringLiteral("ComputedValue"),
                                                   QStringLiteral("CheckClause")};
    static const QSet<QString> columnOther = {QStringLiteral("NotForReplication"), QStringLiteral("GUIDCol"),
                                              QStringLiteral("IsSparse"), QStringLiteral("RuleName"),
                                              QStringLiteral("RuleOwner")};
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        const FieldDef &field = kind.fields[i];
        const QString name = QString::fromLatin1(field.name);
        if (keyFields.contains(int(i)) || isNeverCompared(plan.kindName, name) || removed.contains(name) ||
            !settingsOn(name))
            continue;
        FieldPlan fp{&field, name.endsWith(QLatin1String("Owner")), false,
                     expressionKind && expressionFields.contains(name), cgNone};
        if (fp.ownerRef && !m_compareOwners)
            continue;
        fp.foldable = field.type == FieldType::Text && (fp.ownerRef || name.endsWith(QLatin1String("Name")));
        if (plan.isColumn)
            fp.group = defaultFields.contains(name) ? cgDefault : columnOther.contains(name) ? cgNone : cgDefinition;
        plan.fields.push_back(fp);
    }

    for (const ChildDef &child : kind.children) {
        const QString name = QString::fromLatin1(child.name);
        if (removed.contains(name) || !settingsOn(name))
            continue;
        const KindRow *entry = rowOfModel(child.entry());
        if (!entry)
            continue;
        ChildPlan cp{&child, int(entry - kindRows().data()), ChildMode::Values, slotOfChild(name),
                     name == QLatin1String("NumberedProcedures")};
        if (child.shape == ChildDef::Object)
            cp.mode = ChildMode::Single;
        else if (entry->makePair)
            cp.mode = ChildMode::Paired;
        if (cp.mode != ChildMode::Values && cp.slot < 0)
            continue;
        plan.children.push_back(cp);
    }

    for (const EngineFlag &engine : engineFlags()) {
        if (plan.kindName != QLatin1String(engine.kind))
            continue;
        const QString id = QString::fromLatin1(engine.flag);
        if (id == QLatin1String("Triggers"))
            plan.triggers = flag(id);
        else if (id == QLatin1String("RefTable"))
            plan.refTable = flag(id);
    }
}

// ---- Keys ---------------------------------------------------------------------------------------

QString Run::fieldKeyText(const FieldPlan &fp, int side, void *object) const
{
    QString text = model::fieldText(*fp.field, object);
    if (fp.ownerRef)
        text = mapOwner(side, text);
    return fp.foldable ? fold(text) : text;
}

QString Run::definitionKey(const Plan &plan, int side, void *object) const
{
    QString key;
    for (const FieldPlan &fp : plan.fields)
        key += fieldKeyText(fp, side, object) + keySeparator;
    for (const ChildPlan &cp : plan.children) {
        if (cp.mode != ChildMode::Values)
            continue;
        const Plan &entryPlan = m_plans[std::size_t(cp.entry)];
        const model::AnyList list(cp.child->get(object).get());
        for (int i = 0, n = list.count(); i < n; ++i) {
            const KindRef ref(list.item(i).get(), entryPlan.row->model());
            if (!ref)
                continue;
            for (int f : entryPlan.keyFields)
                key += fold(model::fieldText(entryPlan.row->model().fields[std::size_t(f)], ref.get())) + keySeparator;
            for (const FieldPlan &fp : entryPlan.fields)
                key += fieldKeyText(fp, side, ref.get()) + keySeparator;
        }
        key += QLatin1Char('|');
    }
    if (plan.refTable)
        key += refTableName(side, object);
    return key;
}

QString Run::keyOf(const Plan &plan, int side, void *object, bool byId) const
{
    const auto &fields = plan.row->model().fields;
    if (byId)
        return QString::number(fields[std::size_t(plan.idField)].get.Integer(object));
    if (plan.byDefinition)
        return definitionKey(plan, side, object);
    if (!plan.row->key)
        return objectKey(side, fields[std::size_t(plan.ownerField)].get.Text(object),
                         fields[std::size_t(plan.nameField)].get.Text(object));
    QString key;
    for (std::size_t k = 0; k < plan.keyFields.size(); ++k) {
        const FieldDef &field = fields[std::size_t(plan.keyFields[k])];
        QString text = model::fieldText(field, object);
        if (plan.keyOwners[k]) {
            if (!m_compareOwners)
                continue;
            text = mapOwner(side, text);
        }
        if (key.isEmpty() && plan.keyFields.size() == 1)
            key.reserve(text.size() + 1);
        appendKeyText(key, text);
        key += keySeparator;
    }
    return key;
}

bool Run::dropped(const Plan &plan, void *object) const
{
    if (plan.dropField < 0)
        return false;
    const FieldDef &field = plan.row->model().fields[std::size_t(plan.dropField)];
    const int value = field.type == FieldType::Boolean ? int(field.get.Boolean(object))
                      : field.type == FieldType::Integer ? field.get.Integer(object)
                                                          : 0;
    return plan.dropEffect == OptionEffect::Drop ? value != 0 : value == plan.dropValue;
}

void Run::load(const Plan &plan, int side, com::IUnknown *list, std::vector<Entry> &out, bool byId) const
{
    const model::AnyList items(list);
    const int n = items.count();
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Entry entry;
        entry.item = items.item(i);
        entry.ref = KindRef(entry.item.get(), plan.row->model());
        if (!entry.ref || dropped(plan, entry.ref.get()))
            continue;
        entry.key = keyOf(plan, side, entry.ref.get(), byId);
        out.push_back(std::move(entry));
    }
}

// Pairs equal keys in list order: the first unpaired entry of B with the
// key of each entry of A; then the entries of B left over.
std::vector<std::pair<int, int>> Run::match(const std::vector<Entry> &a, const std::vector<Entry> &b)
{
    QHash<QString, int> first;
    first.reserve(qsizetype(b.size()));
    std::vector<int> next(b.size(), -1);
    for (int j = int(b.size()) - 1; j >= 0; --j) {
        auto it = first.find(b[std::size_t(j)].key);
        if (it == first.end()) {
            first.insert(b[std::size_t(j)].key, j);
        } else {
            next[std::size_t(j)] = *it;
            *it = j;
        }
    }
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(a.size() + b.size());
    std::vector<bool> used(b.size(), false);
    for (int i = 0; i < int(a.size()); ++i) {
        int j = -1;
        auto it = first.find(a[std::size_t(i)].key);
        if (it != first.end() && *it >= 0) {
            j = *it;
            *it = next[std::size_t(j)];
            used[std::size_t(j)] = true;
        }
        pairs.emplace_back(i, j);
    }
    for (int j = 0; j < int(b.size()); ++j)
        if (!used[std::size_t(j)])
            pairs.emplace_back(-1, j);
    return pairs;
}

// ---- Comparing ---------------------------------------------------------------------------------

com::ComPtr<com::IDispatch> Run::converted(int side, const Plan &plan, com::IDispatch *object,
                                           com::IDispatch *other) const
{
    IConverter *converter = m_in.converters[std::size_t(side)];
    if (!converter || !plan.row->convert || !object)
        return {};
    return plan.row->convert(converter, object, other);
}

// The converters rewrite their copies of these texts to meet the other
// side's: between databases of different versions, the converter of the
// side whose version differs writes its copy lower-cased under
// "IgnoreObjectNameCase", without blanks under "IgnoreSpaces", and with its
// parentheses and blanks aligned with the other side's text, while the
// other side's converter may keep its text as loaded; between databases
// of one version, both converters align a column's texts, each with the
// other's. So when the versions differ, or a converter rewrote its copy,
// both texts are compared in that one form, and two texts are the same
// when the copies meet each other, or when either side's copy meets the
// other side's text as loaded. Texts that no converter touched between
// databases of one version are compared as they stand.
void Run::compareExpressions(const FieldDef &field, const QString &x, const QString &y, void *loadedA,
                             void *loadedB, bool &exact, bool &noCase) const
{
    const QString textA = loadedA ? field.get.Text(loadedA) : x;
    const QString textB = loadedB ? field.get.Text(loadedB) : y;
    if (!m_versionsDiffer && x == textA && y == textB)
        return;
    const QString formX = expressionForm(x);
    const QString formY = expressionForm(y);
    const QString loadedFormA = expressionForm(textA);
    const QString loadedFormB = expressionForm(textB);
    const auto meet = [&](Qt::CaseSensitivity cs) {
        return QString::compare(formX, formY, cs) == 0 || QString::compare(formX, loadedFormB, cs) == 0 ||
               QString::compare(loadedFormA, formY, cs) == 0;
    };
    exact = meet(Qt::CaseSensitive);
    noCase = exact || meet(Qt::CaseInsensitive);
}

bool Run::sameFields(const Plan &plan, void *a, void *b, void *loadedA, void *loadedB, quint8 *columnChecks) const
{
    bool same = true;
    for (const FieldPlan &fp : plan.fields) {
        const FieldDef &field = *fp.field;
        bool exact = true;
        bool noCase = true;
        switch (field.type) {
        case FieldType::Text: {
            QString x = field.get.Text(a);
            const QString y = field.get.Text(b);
            if (fp.ownerRef)
                x = mapOwner(0, x);
            exact = x == y;
            noCase = exact || QString::compare(x, y, Qt::CaseInsensitive) == 0;
            if (!exact && fp.expression)
                compareExpressions(field, x, y, loadedA, loadedB, exact, noCase);
            break;
        }
        case FieldType::Integer: exact = noCase = field.get.Integer(a) == field.get.Integer(b); break;
        case FieldType::Boolean: exact = noCase = field.get.Boolean(a) == field.get.Boolean(b); break;
        case FieldType::DateTime: exact = noCase = field.get.DateTime(a) == field.get.DateTime(b); break;
        }
        if (columnChecks && fp.group != cgNone) {
            if (!exact)
                *columnChecks |= fp.group == cgDefault ? ccDefault : ccDefinition;
            if (!noCase)
                *columnChecks |= fp.group == cgDefault ? ccDefaultNoCase : ccDefinitionNoCase;
        }
        if (fp.foldable && m_ignoreCase ? !noCase : !exact) {
            same = false;
            if (!columnChecks)
                return false;
        }
    }
    return same;
}

QString Run::refTableName(int side, void *key) const
{
    const int id = static_cast<ISQLForeignKey *>(key)->RefTableID();
    if (m_tablesIndexed) {
        IBaseObject *table = m_tables[side].value(id);
        return table ? objectKey(side, table->Owner(), table->Name()) : QString();
    }
    const com::ComPtr<IBaseObject> table = m_in.schemas[std::size_t(side)]->FindObjectByID(otTable, id);
    return table ? objectKey(side, table->Owner(), table->Name()) : QString();
}

bool Run::sameValueList(const ChildPlan &cp, const KindRef &a, const KindRef &b)
{
    const Plan &plan = m_plans[std::size_t(cp.entry)];
    const model::AnyList la(cp.child->get(a.get()).get());
    const model::AnyList lb(cp.child->get(b.get()).get());
    const int n = la.count();
    if (n != lb.count())
        return false;
    for (int i = 0; i < n; ++i) {
        const com::ComPtr<com::IDispatch> ia = la.item(i);
        const com::ComPtr<com::IDispatch> ib = lb.item(i);
        const com::ComPtr<com::IDispatch> ca = converted(0, plan, ia.get(), ib.get());
        const com::ComPtr<com::IDispatch> cb = converted(1, plan, ib.get(), ia.get());
        const KindRef ra(ca ? ca.get() : ia.get(), plan.row->model());
        const KindRef rb(cb ? cb.get() : ib.get(), plan.row->model());
        if (!ra || !rb)
            return bool(ra) == bool(rb);
        // (Entries of value lists hold no expressions.)
        if (keyOf(plan, 0, ra.get(), false) != keyOf(plan, 1, rb.get(), false) ||
            !sameFields(plan, ra.get(), rb.get(), nullptr, nullptr, nullptr))
            return false;
    }
    return true;
}

Made Run::makePair(const Plan &plan, Entry *a, Entry *b)
{
    Made made{plan.row->makePair(), {}, {}};
    PairState &pair = *made.pair.state;
    pair.row = plan.row;
    if (a)
        pair.left = a->item;
    if (b)
        pair.right = b->item;
    compare(pair, plan, a ? &a->ref : nullptr, b ? &b->ref : nullptr);

    const KindRef &shown = a ? a->ref : b->ref;
    const auto &fields = plan.row->model().fields;
    if (plan.ownerField >= 0)
        made.sortFirst = fields[std::size_t(plan.ownerField)].get.Text(shown.get());
    if (plan.nameField >= 0)
        made.sortSecond = sortText(fields[std::size_t(plan.nameField)], shown.get());
    if (plan.posField >= 0) {
        if (a)
            made.posA = fields[std::size_t(plan.posField)].get.Integer(a->ref.get());
        if (b)
            made.posB = fields[std::size_t(plan.posField)].get.Integer(b->ref.get());
    }
    return made;
}

void Run::compare(PairState &pair, const Plan &plan, const KindRef *a, const KindRef *b)
{
    bool own = false;
    bool parts = false;
    bool orderDiffers = false;
    if (a && b) {
        const com::ComPtr<com::IDispatch> ca = converted(0, plan, pair.left.get(), pair.right.get());
        const com::ComPtr<com::IDispatch> cb = converted(1, plan, pair.right.get(), pair.left.get());
        const KindRef ra(ca.get(), plan.row->model());
        const KindRef rb(cb.get(), plan.row->model());
        void *va = ra ? ra.get() : a->get();
        void *vb = rb ? rb.get() : b->get();
        own = !sameFields(plan, va, vb, a->get(), b->get(), plan.isColumn ? &pair.columnChecks : nullptr);
        if (plan.refTable && !own)
            own = refTableName(0, va) != refTableName(1, vb);
        for (const ChildPlan &cp : plan.children)
            if (cp.mode == ChildMode::Values && !own)
                own = !sameValueList(cp, *a, *b);
    }
    for (const ChildPlan &cp : plan.children) {
        if (cp.mode == ChildMode::Paired)
            parts |= pairParts(pair, cp, a, b, orderDiffers);
        else if (cp.mode == ChildMode::Single)
            parts |= pairSingle(pair, cp, a, b);
    }
    if (plan.triggers)
        pair.comparedLists |= 1u << slTriggers;
    pair.ownDiff = own;
    if (a && b) {
        pair.status = own || parts ? osModified : osSame;
        if (pair.status == osSame && orderDiffers)
            pair.status = plan.orderModifies ? osModified : osColOrderDiffers;
    } else {
        pair.status = a ? osDeleted : osAdded;
    }
}

// The columns of a table pair by position (A's, then B's for columns only
// in B), and whether the columns of both sides stand in another order.
bool Run::columnOrder(PairState &pair, std::vector<Made> &made)
{
    std::vector<std::size_t> byA, both;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].posA >= 0 || made[i].posB >= 0)
            byA.push_back(i);
        if (made[i].pair.state->left && made[i].pair.state->right)
            both.push_back(i);
    }
    std::stable_sort(byA.begin(), byA.end(), [&](std::size_t x, std::size_t y) {
        const bool xa = made[x].pair.state->left != nullptr;
        const bool ya = made[y].pair.state->left != nullptr;
        if (xa != ya)
            return xa;
        return xa ? made[x].posA < made[y].posA : made[x].posB < made[y].posB;
    });
    PairList &ordered = pair.ensureList(slOrderedColumns);
    ordered.entries().reserve(ordered.entries().size() + byA.size());
    for (std::size_t i : byA)
        ordered.append(made[i].pair.object, made[i].pair.state);
    pair.comparedLists |= 1u << slOrderedColumns;

    std::vector<std::size_t> inB = both;
    std::stable_sort(both.begin(), both.end(), [&](std::size_t x, std::size_t y) { return made[x].posA < made[y].posA; });
    std::stable_sort(inB.begin(), inB.end(), [&](std::size_t x, std::size_t y) { return made[x].posB < made[y].posB; });
    return both != inB;
}

bool Run::pairParts(PairState &pair, const ChildPlan &cp, const KindRef *a, const KindRef *b, bool &orderDiffers)
{
    const Plan &plan = m_plans[std::size_t(cp.entry)];
    std::vector<Entry> ea, eb;
    if (a)
        load(plan, 0, cp.child->get(a->get()).get(), ea, cp.keyById);
    if (b)
        load(plan, 1, cp.child->get(b->get()).get(), eb, cp.keyById);
    std::vector<Made> made;
    bool differs = false;
    const auto pairs = match(ea, eb);
    made.reserve(pairs.size());
    for (const auto &[i, j] : pairs) {
        made.push_back(makePair(plan, i >= 0 ? &ea[std::size_t(i)] : nullptr, j >= 0 ? &eb[std::size_t(j)] : nullptr));
        differs |= made.back().pair.state->status != osSame;
    }
    if (plan.isColumn)
        orderDiffers |= columnOrder(pair, made);
    std::vector<std::size_t> order(made.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&made](std::size_t x, std::size_t y) {
        return compareNoCase(made[x].sortSecond, made[y].sortSecond) < 0;
    });
    PairList &list = pair.ensureList(Slot(cp.slot));
    list.entries().reserve(list.entries().size() + made.size());
    for (std::size_t i : order)
        list.append(std::move(made[i].pair.object), made[i].pair.state);
    pair.comparedLists |= 1u << cp.slot;
    return differs;
}

bool Run::pairSingle(PairState &pair, const ChildPlan &cp, const KindRef *a, const KindRef *b)
{
    const Plan &plan = m_plans[std::size_t(cp.entry)];
    Entry ea, eb;
    if (a)
        ea.item = com::queryAs<com::IDispatch>(cp.child->get(a->get()).get());
    if (b)
        eb.item = com::queryAs<com::IDispatch>(cp.child->get(b->get()).get());
    ea.ref = KindRef(ea.item.get(), plan.row->model());
    eb.ref = KindRef(eb.item.get(), plan.row->model());
    if (!ea.ref && !eb.ref)
        return false;
    Made made = makePair(plan, ea.ref ? &ea : nullptr, eb.ref ? &eb : nullptr);
    pair.singles[std::size_t(cp.slot)] = {made.pair.object, made.pair.state};
    return made.pair.state->status != osSame;
}

// ---- Lists -------------------------------------------------------------------------------------

bool Run::compareList(const Plan &plan, PairList &out)
{
    const int type = plan.row->objectType;
    const com::ComPtr<IObjectList> listA = m_in.schemas[0]->List(type);
    const com::ComPtr<IObjectList> listB = m_in.schemas[1]->List(type);
    std::vector<Entry> a, b;
    load(plan, 0, listA.get(), a, false);
    load(plan, 1, listB.get(), b, false);
    const QString kindName = QString::fromLatin1(plan.row->name);

    const auto pairs = match(a, b);
    std::vector<Made> made(pairs.size());
    std::vector<QString> keys(pairs.size());
    const bool parallel = m_threads > 1 && pairs.size() >= 2 * kPairsPerTask;
    // The converters' reports of each pair compared on a worker.
    std::vector<std::vector<KeptReport>> kept(parallel && m_batches.shared() ? pairs.size() : 0);
    const auto makeAt = [&](std::size_t k) {
        const auto [i, j] = pairs[k];
        Entry *ea = i >= 0 ? &a[std::size_t(i)] : nullptr;
        Entry *eb = j >= 0 ? &b[std::size_t(j)] : nullptr;
        const KeepingScope keeping(kept.empty() ? nullptr : &kept[k]);
        made[k] = makePair(plan, ea, eb);
        keys[k] = ea ? ea->key : eb->key;
    };
    // Sends a pair's kept reports, on this thread, in the order made.
    const auto finishAt = [&](std::size_t k) {
        if (kept.empty())
            return;
        for (const KeptReport &report : kept[k])
            report.from->SendReport(report.message);
        std::vector<KeptReport>().swap(kept[k]);
    };
    // Counts the objects of a pair made; true when the run is to stop.
    const auto madeAt = [&](std::size_t k) {
        const int before = m_done;
        m_done += int(pairs[k].first >= 0) + int(pairs[k].second >= 0);
        if ((before >> 7) != (m_done >> 7) && m_in.cancelled && m_in.cancelled(m_done, m_total, kindName)) {
            m_stopped = true;
            return true;
        }
        return false;
    };
    if (parallel) {
        if (!m_tablesIndexed)
            indexTables();
        if (!sideBySide(pairs.size(), makeAt, finishAt, madeAt))
            return false;
    } else {
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            makeAt(k);
            if (madeAt(k))
                return false;
        }
    }
    if (plan.triggers && (type == otTable || type == otView)) {
        QHash<QString, PairState *> &parents = m_parents[type == otTable ? 0 : 1];
        for (std::size_t i = 0; i < made.size(); ++i)
            parents.insert(keys[i], made[i].pair.state);
    }
    std::vector<std::size_t> order(made.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const int c = compareNoCase(made[x].sortFirst, made[y].sortFirst);
        return c ? c < 0 : compareNoCase(made[x].sortSecond, made[y].sortSecond) < 0;
    });
    for (std::size_t i : order)
        out.append(std::move(made[i].pair.object), made[i].pair.state);
    return true;
}

// Runs work(0) to work(count - 1) on this thread and the workers, a task
// of kPairsPerTask at a time, and calls finish(k) and then done(k) on this
// thread for each k in order as soon as the tasks up to it are finished.
// When done answers true the workers stop after their current task and so
// does this; false then. The first failure of work, in order, is raised
// after the done calls of the ones before it and its own finish call.
bool Run::sideBySide(std::size_t count, const std::function<void(std::size_t)> &work,
                     const std::function<void(std::size_t)> &finish, const std::function<bool(std::size_t)> &done)
{
    const std::size_t tasks = (count + kPairsPerTask - 1) / kPairsPerTask;
    const std::unique_ptr<std::atomic<bool>[]> finished(new std::atomic<bool>[tasks]);
    for (std::size_t t = 0; t < tasks; ++t)
        finished[t].store(false, std::memory_order_relaxed);
    std::vector<std::exception_ptr> failures(tasks);
    std::vector<std::size_t> failedAt(tasks, count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto runTask = [&]() {
        const std::size_t t = next.fetch_add(1, std::memory_order_relaxed);
        if (t >= tasks || stop.load(std::memory_order_relaxed))
            return false;
        for (std::size_t k = t * kPairsPerTask, end = std::min(count, k + kPairsPerTask); k < end; ++k) {
            try {
                work(k);
            } catch (...) {
                failures[t] = std::current_exception();
                failedAt[t] = k;
                stop.store(true, std::memory_order_relaxed);
                break;
            }
        }
        finished[t].store(true, std::memory_order_release);
        return true;
    };
    std::size_t reported = 0; // tasks whose done calls are made
    bool stopped = false;
    // The done calls of the finished tasks in order; false on a stop.
    const auto catchUp = [&]() {
        for (; reported < tasks && finished[reported].load(std::memory_order_acquire); ++reported) {
            const std::size_t from = reported * kPairsPerTask;
            for (std::size_t k = from, end = std::min(count, from + kPairsPerTask); k < end; ++k) {
                finish(k);
                if (k == failedAt[reported] || done(k)) {
                    stop.store(true, std::memory_order_relaxed);
                    return false;
                }
            }
        }
        return true;
    };
    {
        std::vector<std::jthread> helpers; // joined however this block is left
        const std::size_t threads = std::min(m_threads, tasks);
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back([&runTask] {
                while (runTask()) {
                }
            });
        while (!stopped && runTask())
            stopped = !catchUp();
        helpers.clear();
    }
    if (!stopped)
        stopped = !catchUp();
    if (reported < tasks && failures[reported])
        std::rethrow_exception(failures[reported]);
    return !stopped;
}

void Run::indexTables()
{
    for (std::size_t side = 0; side < 2; ++side) {
        const com::ComPtr<IObjectList> list = m_in.schemas[side]->List(otTable);
        for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            const auto table = com::queryAs<IBaseObject>(item.get());
            if (table && !m_tables[side].contains(table->ID()))
                m_tables[side].insert(table->ID(), table.get());
        }
    }
    m_tablesIndexed = true;
}

// Each table or view trigger pair joins the trigger list of its parent's
// pair, found by the parent's owner and name (or, lacking them, its ID).
void Run::attachTriggers(PairList &triggers)
{
    for (const PairList::Entry &entry : triggers.entries()) {
        PairState *pair = entry.pair;
        if (!pair)
            continue;
        const int side = pair->left ? 0 : 1;
        const auto trigger = com::queryAs<ITrigger>(side == 0 ? pair->left.get() : pair->right.get());
        if (!trigger)
            continue;
        const int owner = trigger->TriggerOwner();
        if (owner != toTable && owner != toView)
            continue;
        QString parentOwner = trigger->OwnerOwner();
        QString parentName = trigger->OwnerName();
        if (parentName.isEmpty()) {
            const com::ComPtr<IBaseObject> parent = m_in.schemas[std::size_t(side)]->FindObjectByID(
                owner == toTable ? otTable : otView, trigger->ParentID());
            if (!parent)
                continue;
            parentOwner = parent->Owner();
            parentName = parent->Name();
        }
        if (PairState *parent = m_parents[owner].value(objectKey(side, parentOwner, parentName)))
            parent->ensureList(slTriggers).append(entry.item, pair);
    }
}

bool Run::execute(EngineLists &lists)
{
    const std::size_t threads =
        m_in.threads > 0 ? std::size_t(m_in.threads) : std::size_t(std::max(QThread::idealThreadCount(), 1));
    if (!m_in.converters[0] && !m_in.converters[1]) {
        m_threads = threads;
    } else if (threads > 1 && m_batches.share(&m_reports)) {
        m_threads = threads;
    }
    readOptions();
    buildPlans();
    for (const Plan &plan : m_plans) {
        if (plan.row->objectType < 0 || !plan.compared)
            continue;
        for (ISchema *schema : m_in.schemas)
            if (const com::ComPtr<IObjectList> list = schema->List(plan.row->objectType))
                m_total += list->Count();
    }
    for (const Plan &plan : m_plans) {
        const int type = plan.row->objectType;
        if (type < 0 || !plan.compared)
            continue;
        if (!compareList(plan, *lists[std::size_t(type)]))
            return false;
    }
    if (lists[otTrigger])
        attachTriggers(*lists[otTrigger]);
    for (std::size_t type = 0; type < lists.size(); ++type) {
        if (!lists[type] || type == otDB)
            continue;
        for (const PairList::Entry &entry : lists[type]->entries())
            entry.pair->setFix(PairState::actionBlikeA(entry.pair->status));
    }
    return true;
}

} // namespace

bool compareSchemas(const CompareInput &input, EngineLists &lists)
{
    Run run(input);
    return run.execute(lists);
}

} // namespace tamzo::diff
