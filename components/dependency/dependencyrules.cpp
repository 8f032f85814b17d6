// The dependency rules and their reading through the schema model's kind
// tables.

#include "dependencyrules.h"

#include "schemamodel.h"
#include "tamzoconstants.h"

#include <QStringList>

#include <array>
#include <stdexcept>
#include <vector>

namespace tamzo::dependency {

namespace {

// What SQL Server's object IDs number: what a code object's dependencies
// name.
constexpr KindSet objectKinds =
    kinds({otTable, otView, otSP, otFunction, otDefault, otRule, otSynonym, otQueue});
constexpr KindSet codeKinds = kinds({otView, otSP, otTrigger, otFunction, otDDLTrigger});
// The kinds whose Owner is the schema they belong to.
constexpr KindSet schemaScoped = kinds({otTable, otView, otSP, otTrigger, otFunction, otDefault, otRule, otUDT,
                                        otSynonym, otXMLSchemaCollection, otQueue});
constexpr KindSet principals = kinds({otUser, otRole});
// Every kind that can be owned by a database principal (its Principal).
constexpr KindSet ownedKinds = ~kinds({otUser, otDB}) & ((KindSet(1) << (otBrokerPriority + 1)) - 1);

// The column rules, of a table's columns and of a table type's.
#define TAMZO_COLUMN_RULES(From, Path)                                                                   \
    Rule{From, Path, "UDTType", nullptr, kinds({otUDT}), Match::ById},                                    \
        Rule{From, Path, "DataType", "UDTOwner", kinds({otUDT}), Match::ByName},                          \
        Rule{From, Path, "CollectionName", "CollectionOwner", kinds({otXMLSchemaCollection}), Match::ByName}, \
        Rule{From, Path, "DefaultName", "DefaultOwner", kinds({otDefault}), Match::ByName},               \
        Rule{From, Path, "RuleName", "RuleOwner", kinds({otRule}), Match::ByName},

const Rule table[] = {
    // Code objects, triggers, tables and their parts.
    Rule{codeKinds, "Dependencies", "DependencyID", nullptr, objectKinds, Match::ById},
    Rule{kinds({otTrigger}), "", "ParentID", nullptr, kinds({otTable, otView}), Match::ById},
    Rule{kinds({otTable}), "ForeignKeys", "RefTableID", nullptr, kinds({otTable}), Match::ById, true},
    TAMZO_COLUMN_RULES(kinds({otTable}), "Columns")
    TAMZO_COLUMN_RULES(kinds({otUDT}), "Table.Columns")
    Rule{kinds({otUDT}), "", "DefaultName", "DefaultOwner", kinds({otDefault}), Match::ByName},
    Rule{kinds({otUDT}), "", "RuleName", "RuleOwner", kinds({otRule}), Match::ByName},
    Rule{kinds({otUDT}), "", "Assembly", nullptr, kinds({otAssembly}), Match::ByName},
    // Storage: partition schemes, full-text catalogs and stoplists.
    Rule{kinds({otPartitionScheme}), "", "FunctionName", nullptr, kinds({otPartitionFunction}), Match::ByName},
    Rule{kinds({otTable}), "", "FileGroup", nullptr, kinds({otPartitionScheme}), Match::ByName},
    Rule{kinds({otTable, otView}), "Indexes", "IndexGroup", nullptr, kinds({otPartitionScheme}), Match::ByName},
    Rule{kinds({otTable, otView}), "FullTextIndex", "Catalog", nullptr, kinds({otCatalog}), Match::ByName},
    Rule{kinds({otTable, otView}), "FullTextIndex", "Stoplist", nullptr, kinds({otStoplist}), Match::ByName},
    // Schemas and principals.
    Rule{schemaScoped, "", "Owner", nullptr, kinds({otSchema}), Match::ByName},
    Rule{ownedKinds, "", "Principal", nullptr, principals, Match::ByName},
    Rule{kinds({otUser}), "", "Certificate", nullptr, kinds({otCertificate}), Match::ByName},
    Rule{kinds({otUser}), "", "AsymmetricKey", nullptr, kinds({otAsymmetricKey}), Match::ByName},
    Rule{kinds({otUser}), "Login", "Certificate", nullptr, kinds({otCertificate}), Match::ByName},
    Rule{kinds({otUser}), "Login", "AsymmetricKey", nullptr, kinds({otAsymmetricKey}), Match::ByName},
    // Service Broker.
    Rule{kinds({otMessageType}), "", "CollectionName", "CollectionOwner", kinds({otXMLSchemaCollection}),
         Match::ByName},
    Rule{kinds({otContract}), "Messages", "Name", nullptr, kinds({otMessageType}), Match::ByName},
    Rule{kinds({otQueue}), "", "ActivationProcedure", nullptr, kinds({otSP}), Match::ByQualified},
    Rule{kinds({otService}), "", "QueueName", "QueueOwner", kinds({otQueue}), Match::ByName},
    Rule{kinds({otService}), "", "Contracts", nullptr, kinds({otContract}), Match::ByNameLines},
    Rule{kinds({otRemoteServiceBinding, otEventNotification}), "", "ServiceName", nullptr, kinds({otService}),
         Match::ByName},
    Rule{kinds({otEventNotification}), "", "QueueName", "QueueOwner", kinds({otQueue}), Match::ByName},
    Rule{kinds({otRemoteServiceBinding}), "", "RemoteUser", nullptr, kinds({otUser}), Match::ByName},
    Rule{kinds({otBrokerPriority}), "", "ServiceContract", nullptr, kinds({otContract}), Match::ByName},
    Rule{kinds({otBrokerPriority}), "", "LocalService", nullptr, kinds({otService}), Match::ByName},
};

#undef TAMZO_COLUMN_RULES

// A rule read against one kind: the field read and the owner's field.
struct Leaf
{
    const Rule *rule;
    const model::FieldDef *field;
    const model::FieldDef *owner;
};

// The rules of one kind that walk the same children, so that each entry
// of a sub-list is visited once for all of them.
struct PathRules
{
    std::vector<const model::ChildDef *> steps;
    std::vector<Leaf> leaves;
};

constexpr int kindCount = otBrokerPriority + 1;

struct KindRules
{
    const model::KindInfo *kind = nullptr;
    std::vector<PathRules> paths;
};

const model::FieldDef *fieldOf(const model::KindInfo &kind, const char *name, const Rule &rule)
{
    const int index = kind.fieldIndex(QString::fromLatin1(name));
    if (index < 0)
        throw std::logic_error(std::string("dependency rule on ") + rule.field + ": " + kind.className +
                               " has no field " + name);
    return &kind.fields[std::size_t(index)];
}

// Adds `rule` to the rules of `start`, with the other rules of its path.
void resolve(const Rule &rule, const model::KindInfo &start, std::vector<PathRules> &paths)
{
    std::vector<const model::ChildDef *> steps;
    const model::KindInfo *kind = &start;
    const QString path = QLatin1String(rule.path);
    for (const QString &name : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const model::ChildDef *found = nullptr;
        for (const model::ChildDef &child : kind->children)
            if (name == QLatin1String(child.name))
                found = &child;
        if (!found)
            throw std::logic_error(std::string("dependency rule on ") + rule.field + ": " + kind->className +
                                   " has no " + name.toStdString());
        steps.push_back(found);
        kind = &found->entry();
    }
    const Leaf leaf{&rule, fieldOf(*kind, rule.field, rule),
                    rule.ownerField ? fieldOf(*kind, rule.ownerField, rule) : nullptr};
    for (PathRules &known : paths)
        if (known.steps == steps) {
            known.leaves.push_back(leaf);
            return;
        }
    paths.push_back({std::move(steps), {leaf}});
}

const std::array<KindRules, kindCount> &resolvedRules()
{
    static const std::array<KindRules, kindCount> byKind = [] {
        std::array<KindRules, kindCount> out;
        for (int type = 0; type < kindCount; ++type) {
            KindRules &entry = out[std::size_t(type)];
            entry.kind = model::kindOfListType(type);
            if (!entry.kind)
                continue;
            for (const Rule &rule : table)
                if (holds(rule.from, type))
                    resolve(rule, *entry.kind, entry.paths);
        }
        return out;
    }();
    return byKind;
}

void read(const Leaf &leaf, void *object, const std::function<void(const Target &)> &visit)
{
    Target target;
    target.rule = leaf.rule;
    switch (leaf.rule->match) {
    case Match::ById:
        target.id = leaf.field->type == model::FieldType::Integer ? leaf.field->get.Integer(object)
                                                                   : model::fieldText(*leaf.field, object).toInt();
        if (target.id > 0)
            visit(target);
        return;
    case Match::ByName:
        // The owner first: most columns name no bound default, rule, XML
        // schema collection or type of their own, and have none.
        if (leaf.owner) {
            target.owner = model::fieldText(*leaf.owner, object).trimmed();
            target.hasOwner = true;
            if (target.owner.isEmpty())
                return;
        }
        target.name = model::fieldText(*leaf.field, object).trimmed();
        if (!target.name.isEmpty())
            visit(target);
        return;
    case Match::ByQualified:
        splitQualified(model::fieldText(*leaf.field, object), target.owner, target.name, target.hasOwner);
        if (!target.name.isEmpty())
            visit(target);
        return;
    case Match::ByNameLines:
        for (const QString &line : model::fieldText(*leaf.field, object).split(QLatin1Char('\n'))) {
            target.name = line.trimmed();
            if (!target.name.isEmpty())
                visit(target);
        }
        return;
    }
}

void walk(const PathRules &rules, std::size_t step, void *object, const std::function<void(const Target &)> &visit)
{
    if (step == rules.steps.size()) {
        for (const Leaf &leaf : rules.leaves)
            read(leaf, object, visit);
        return;
    }
    const model::ChildDef &child = *rules.steps[step];
    const com::ComPtr<com::IUnknown> sub = child.get(object);
    if (!sub)
        return;
    if (child.shape == model::ChildDef::Object) {
        const model::KindRef ref(sub.get(), child.entry());
        if (ref)
            walk(rules, step + 1, ref.get(), visit);
        return;
    }
    const model::AnyList list(sub.get());
    for (int i = 0, n = list.count(); i < n; ++i) {
        const com::ComPtr<com::IDispatch> item = list.item(i);
        const model::KindRef ref(item.get(), child.entry());
        if (ref)
            walk(rules, step + 1, ref.get(), visit);
    }
}

} // namespace

std::span<const Rule> rules()
{
    return table;
}

void references(int kind, com::IDispatch *object, const std::function<void(const Target &)> &visit)
{
    if (kind < 0 || kind >= kindCount || !object)
        return;
    const KindRules &entry = resolvedRules()[std::size_t(kind)];
    if (!entry.kind || entry.paths.empty())
        return;
    const model::KindRef ref(object, *entry.kind);
    if (!ref)
        return;
    for (const PathRules &rules : entry.paths)
        walk(rules, 0, ref.get(), visit);
}

void splitQualified(const QString &text, QString &owner, QString &name, bool &hasOwner)
{
    QStringList parts;
    QString current;
    bool bracketed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (bracketed) {
            if (c != QLatin1Char(']'))
                current += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char(']'))
                current += text[++i];
            else
                bracketed = false;
        } else if (c == QLatin1Char('[')) {
            bracketed = true;
        } else if (c == QLatin1Char('.')) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current.trimmed();
    name = parts.last();
    hasOwner = parts.size() > 1;
    owner = hasOwner ? parts[parts.size() - 2] : QString();
}

} // namespace tamzo::dependency
