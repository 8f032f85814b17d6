/*
 * Holds the comparison engine's fixed rules as four constant tables and gives the rest of the
 * engine read access to them. Two lookups, one translating a settings flag and one testing a
 * field, scan their table from the top; the other accessors hand out a whole table as a span for
 * the caller to walk. The spans point at static arrays, so they stay valid without being copied,
 * and nothing here changes at run time. Names match exactly, letter case included.
 */
#include "diffrules.h"

#include <QLatin1String>

namespace tamzo::diff {

namespace {

// Each row reads flag first, model name second. The option table below uses the model's spelling,
// so data compression is listed there as TablePartitions, not Partitions.
const Rename renameRows[] = {
    {"UseSystemStoplist", "UseSystemList"},
    {"Partitions", "TablePartitions"},
    // The binary forms of texts the model keeps as hexadecimal digits.
    {"ContentStream", "Content"},
    {"ThumbprintStream", "Thumbprint"},
    {"DSRefDataStream", "DSRefData"},
    {"SchemaDataStream", "SchemaData"},
};

// A null kind applies the row to every kind. A named kind limits it: Pos is skipped for SQLColumn
// but would still be compared for another kind.
const NeverCompared neverRows[] = {
    {nullptr, "ID"}, // object IDs; an assembly file's ID is its number within the assembly
    {nullptr, "DefaultID"},
    {nullptr, "RuleID"},
    {nullptr, "CollectionID"},
    {nullptr, "RefTableID"},
    {nullptr, "ReferenceID"},
    {nullptr, "CredentialID"},
    {nullptr, "IndexID"},
    {nullptr, "ParentID"},
    {"SQLColumn", "UDTType"}, // the type's ID; a type's own UDTType is its kind
    {"SQLColumn", "Pos"},
    {"SQLConstraintCol", "ColPos"},
};

const EngineFlag engineRows[] = {
    {"SQLTable", "Triggers"},
    {"SQLView", "Triggers"},
    {"SQLForeignKey", "RefTable"},
    {"SQLForeignKey", "FKTable"},
};

// An option that touches several kinds has one row for each, as ignorefilegroups has for tables,
// indexes and constraints, so a reader must go through all rows and not stop at the first match.
// Only DropValue uses the last number: ignorecheckconstraints leaves out constraints whose
// ConstraintType is 1.
const TableOption optionRows[] = {
    {"preservecolorder", "SQLTable", OptionEffect::ColumnOrder, ""},
    {"ignoredefaults", "SQLColumn", OptionEffect::Remove, "DefaultName DefaultOwner DefaultValue"},
    {"ignoredefaultnames", "SQLColumn", OptionEffect::Remove, "DefaultName"},
    {"ignorebindings", "SQLColumn", OptionEffect::Remove, "RuleName RuleOwner DefaultOwner"},
    {"ignorebindings", "SQLUDT", OptionEffect::Remove, "RuleName RuleOwner DefaultName DefaultOwner"},
    {"ignoreindexesandconstraints", "SQLTable", OptionEffect::Remove, "Indexes Constraints"},
    {"ignoreindexesandconstraints", "SQLView", OptionEffect::Remove, "Indexes"},
    {"ignorestatistics", "SQLIndex", OptionEffect::Drop, "Statistic"},
    {"ignorecheckconstraints", "SQLConstraint", OptionEffect::DropValue, "ConstraintType", 1},
    {"ignoreforeignkeys", "SQLTable", OptionEffect::Remove, "ForeignKeys"},
    {"ignorefillfactors", "SQLIndex", OptionEffect::Remove, "FillFactor PadIndex"},
    {"ignorefillfactors", "SQLConstraint", OptionEffect::Remove, "FillFactor PadIndex"},
    {"ignoreindexandconstraintnames", "SQLIndex", OptionEffect::ByDefinition, ""},
    {"ignoreindexandconstraintnames", "SQLConstraint", OptionEffect::ByDefinition, ""},
    {"ignoreindexandconstraintnames", "SQLForeignKey", OptionEffect::ByDefinition, ""},
    {"ignorewithnocheck", "SQLConstraint", OptionEffect::Remove, "NotTrusted"},
    {"ignorewithnocheck", "SQLForeignKey", OptionEffect::Remove, "NotTrusted"},
    {"ignorecollationorder", "SQLColumn", OptionEffect::Remove, "Collation"},
    {"ignorefilegroups", "SQLTable", OptionEffect::Remove, "FileGroup TextFileGroup Filestream"},
    {"ignorefilegroups", "SQLIndex", OptionEffect::Remove, "IndexGroup"},
    {"ignorefilegroups", "SQLConstraint", OptionEffect::Remove, "ConstraintGroup"},
    {"ignorefulltextindexes", "SQLTable", OptionEffect::Remove, "FullTextIndex"},
    {"ignorefulltextindexes", "SQLView", OptionEffect::Remove, "FullTextIndex"},
    {"ignoreidentitysettings", "SQLColumn", OptionEffect::Remove, "IdentitySettings"},
    {"ignoredatacompression", "SQLTable", OptionEffect::Remove, "TablePartitions"},
    {"ignorechangetracking", "SQLTable", OptionEffect::Remove, "TrackChanges TrackColumnChanges"},
    {"ignorelockescalation", "SQLTable", OptionEffect::Remove, "LockEscalation"},
    {"ignorereplicationsettings", "SQLColumn", OptionEffect::Remove, "NotForReplication"},
    {"ignorereplicationsettings", "SQLConstraint", OptionEffect::Remove, "NotReplicated"},
    {"ignorereplicationsettings", "SQLForeignKey", OptionEffect::Remove, "NotReplicated"},
};

} // namespace

std::span<const Rename> renames()
{
    return renameRows;
}

// An unlisted flag comes back unchanged, so callers can pass any flag: UseSystemStoplist gives
// UseSystemList, while FillFactor stays FillFactor.
QString modelNameOf(QStringView flag)
{
    for (const Rename &r : renameRows)
        if (flag == QLatin1String(r.flag))
            return QString::fromLatin1(r.model);
    return flag.toString();
}

std::span<const NeverCompared> neverCompared()
{
    return neverRows;
}

bool isNeverCompared(QStringView kind, QStringView field)
{
    // The null test has to accept the row before the kinds are compared; without it the rows meant
    // for every kind would match no named kind.
    for (const NeverCompared &n : neverRows)
        if (field == QLatin1String(n.field) && (!n.kind || kind == QLatin1String(n.kind)))
            return true;
    return false;
}

std::span<const EngineFlag> engineFlags()
{
    return engineRows;
}

std::span<const TableOption> tableOptions()
{
    return optionRows;
}

} // namespace tamzo::diff
