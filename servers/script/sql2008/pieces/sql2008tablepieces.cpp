// The pieces of a table's own statements (sql2008tablepieces.h).

#include "sql2008tablepieces.h"

#include "texthelpers.h"

#include <QStringList>

namespace tamzo::script::tables {

QString storageClauses(ISQLTable *Table, bool Filestream, bool *LeftOut)
{
    QString text;
    const QString fileGroup = Table->FileGroup();
    // The partition column is read only inside this branch: a table without a file group gets no
    // column, even if it holds one.
    if (!fileGroup.isEmpty()) {
        text += QStringLiteral(" ON ") + QuoteName(fileGroup);
        const QString column = Table->PartitionCol();
        if (!column.isEmpty())
            text += indexes::columnList(QuoteName(column));
    }
    if (const QString group = Table->TextFileGroup(); !group.isEmpty())
        text += QStringLiteral(" TEXTIMAGE_ON ") + QuoteName(group);
    // *LeftOut is only ever set to true, never cleared, so the caller must start it at false. It
    // stays untouched when the table names no FILESTREAM group, and a null pointer means the
    // caller does not want to know.
    if (const QString group = Table->Filestream(); !group.isEmpty()) {
        if (Filestream)
            text += QStringLiteral(" FILESTREAM_ON ") + QuoteName(group);
        else if (LeftOut)
            *LeftOut = true;
    }
    return text;
}

QList<PartitionCompression> partitionCompressions(IPropertyList *Partitions)
{
    QList<PartitionCompression> result;
    // A null list counts as 0 entries, so the body never runs on it. The count is read once,
    // before the first entry.
    for (int i = 0, n = Partitions ? Partitions->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        Partitions->GetItem(i, entry);
        // An entry that does not offer the partition interface gives a null pointer here and is
        // skipped, so the result can be shorter than the list.
        if (const com::ComPtr<ISQLTablePartition> partition = entry.query<ISQLTablePartition>())
            result << PartitionCompression{partition->Partition(), partition->Compression()};
    }
    return result;
}

QString compressionWord(int Compression)
{
    switch (Compression) {
    case dcNone:
        return QStringLiteral("NONE");
    case dcRow:
        return QStringLiteral("ROW");
    default:
        return QStringLiteral("PAGE");
    }
}

QString dataCompressionClause(std::span<const PartitionCompression> Partitions)
{
    // This short form leaves out the partition number, whatever it is.
    if (Partitions.size() == 1)
        return QStringLiteral("WITH (DATA_COMPRESSION = ") + compressionWord(Partitions.front().compression) + u')';
    // The partition numbers of each word, in the order NONE, ROW, PAGE.
    QStringList numbers[3];
    // Any value other than dcNone or dcRow lands in the third slot, matching the default of
    // compressionWord().
    for (const PartitionCompression &p : Partitions)
        numbers[p.compression == dcNone ? 0 : p.compression == dcRow ? 1 : 2] << QString::number(p.partition);
    QStringList groups;
    // The slot number doubles as the compression value given to compressionWord(), so the slots
    // must keep the order of the ordinals. Partitions 1 NONE, 2 PAGE, 3 NONE give "WITH
    // (DATA_COMPRESSION = NONE ON PARTITIONS(1, 3), DATA_COMPRESSION = PAGE ON PARTITIONS(2))".
    for (int word = 0; word < 3; ++word)
        if (!numbers[word].isEmpty())
            groups << QStringLiteral("DATA_COMPRESSION = ") + compressionWord(word) + QStringLiteral(" ON PARTITIONS(") +
                          numbers[word].join(QStringLiteral(", ")) + u')';
    // Every partition falls into one of the slots, so this happens only for an empty span.
    if (groups.isEmpty())
        return {};
    return QStringLiteral("WITH (") + groups.join(QStringLiteral(", ")) + u')';
}

QString uniqueKeyLine(IConstraint *Constraint, const indexes::OptionSpacing &Spacing, bool IgnoreFillFactors,
                      bool IgnoreFileGroups)
{
    using namespace indexes;
    QString text = (Constraint->IsClustered() ? QStringLiteral("   UNIQUE CLUSTERED")
                                              : QStringLiteral("   UNIQUE NONCLUSTERED")) +
                   columnList(Constraint->DisplayColumns());
    OptionList options(Spacing);
    // The fill factor has to be added before the flags, since the first option added receives the
    // opening text. With kUniqueSpacing and only row locks switched off, the list reads " WITH (
    // ALLOW_ROW_LOCKS = OFF)".
    if (!IgnoreFillFactors)
        options.addNamedFillFactor(Constraint);
    options.addFlags(Constraint, keyOptions());
    text += options.text();
    // The file group clause follows the closed option list and brings its own leading blank, so it
    // also fits when the list is empty.
    if (!IgnoreFileGroups)
        text += fileGroupClause(Constraint, "ConstraintGroup");
    return text;
}

} // namespace tamzo::script::tables
