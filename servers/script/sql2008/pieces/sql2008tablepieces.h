#pragma once
// The pieces of a SQL Server 2008 table's own statements that the change
// scripts and the displays' definition texts write alike: the storage
// clauses that close CREATE TABLE, the data compression of the table's
// partitions and the unique key written inside CREATE TABLE when the
// table has a FILESTREAM column.
//
// Names standing in brackets have their "]" doubled; the column texts of
// the model (DisplayColumns) are written as held. No piece ends with a
// line break: the caller ends the line.

#include "sql2008indexes.h"

#include "schemamodel/ischemamodel.h"

#include <QList>
#include <QString>

#include <span>

namespace tamzo::script::tables {

// " ON [<file group>]", followed by " ([<partition column>])" when the
// table has one; " TEXTIMAGE_ON [<group>]"; " FILESTREAM_ON [<group>]":
// each when the table has the group. What stands after the closing
// parenthesis of CREATE TABLE unless file groups are ignored.
// Filestream false: a target without FILESTREAM data; the clause is left
// out and *LeftOut set when the table names a FILESTREAM file group.
QString storageClauses(ISQLTable *Table, bool Filestream = true, bool *LeftOut = nullptr);

// The data compression of one partition (Partition its number).
struct PartitionCompression
{
    int partition;
    int compression; // a TDataCompression ordinal
};

// The partitions of Partitions (ISQLTable::TablePartitions, which may be
// null) in list order; an entry that is not a partition is passed over.
QList<PartitionCompression> partitionCompressions(IPropertyList *Partitions);

// The word of a compression: "NONE" for dcNone (0), "ROW" for dcRow (1),
// "PAGE" for any other value.
QString compressionWord(int Compression);
// The name the displays use for compressionWord.
inline QString CompressionName(int Compression)
{
    return compressionWord(Compression);
}

// The table option that states the partitions' compression: for exactly
// one partition "WITH (DATA_COMPRESSION = <word>)", NONE included;
// otherwise the partition numbers grouped by word, "WITH
// (DATA_COMPRESSION = NONE ON PARTITIONS(1, 2), DATA_COMPRESSION = ROW ON
// PARTITIONS(3), DATA_COMPRESSION = PAGE ON PARTITIONS(4))" with the
// groups that have partitions, in that order; empty without partitions.
QString dataCompressionClause(std::span<const PartitionCompression> Partitions);

// The unique key line inside CREATE TABLE: "   UNIQUE CLUSTERED" or
// "   UNIQUE NONCLUSTERED", " (" + DisplayColumns + ")", the option list
// spelt by Spacing (the fill factor part unless IgnoreFillFactors, then
// STATISTICS_NORECOMPUTE = ON, ALLOW_ROW_LOCKS = OFF, ALLOW_PAGE_LOCKS =
// OFF from the constraint's named flags) and, unless IgnoreFileGroups, the
// file group clause of "ConstraintGroup".
QString uniqueKeyLine(IConstraint *Constraint, const indexes::OptionSpacing &Spacing, bool IgnoreFillFactors,
                      bool IgnoreFileGroups);

} // namespace tamzo::script::tables
