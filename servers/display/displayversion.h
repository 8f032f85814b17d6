#pragma once
// The record of what a server version's display does its own way: one
// constant per version, read by every step of the display core
// (versiondisplay.h) and the definition texts that differs between them.

#include "definitionstatements.h"
#include "reportitemkinds.h"

namespace tamzo::display {

class DefinitionTexts;

struct DisplayVersion
{
    // The class its definition messages name: "Error in <className>.
    // DisplayTableDefintion: " and the like.
    const char *className;
    // The prefix of DisplayDatabaseProperties' messages.
    const char *databasePropertiesPrefix;
    // How many kinds the schema list walks, in its fixed order (the last
    // three are SQL Server 2008's Stoplists, Plan Guides and Broker
    // Priorities).
    int schemaKinds;
    // The detail rows carry SQL Server 2008's notes: sparse, FILESTREAM and
    // column set columns, spatial indexes (sort key "Z") and filters.
    bool sql2008Notes;
    // The spelling of the index, key and constraint statements.
    const StatementSpacing &statements;
    // The CREATE TABLE text and what follows it.
    void (DefinitionTexts::*tableDefinition)(ITable *Table, ISchema *Schema, QString &Text) const;
    // A view's definition ends with its full-text index.
    bool viewFullText;
    // The report kinds, messages, keys and role rows of its structure
    // reports.
    const StructureReportForm &structureReport;
    // The comparison list's Triggers section lists the database triggers
    // when table and view triggers follow their objects.
    bool databaseTriggersListed;
    // The class the comparison display's definition messages name:
    // "Error in <compareClassName>.DisplayDefinition: " and the like.
    const char *compareClassName;
    // The two texts of a compared table are aligned on a compression
    // clause only one of them writes.
    bool compressionAligned;
    // With neither diagram of a pair, side B's property rows are marked
    // as only in B.
    bool diagramsWithNeitherMarked;
    // The comparison HTML report and its report data file.
    const ComparisonReportForm &comparisonReport;
    // The data comparison wizard's name of a system table ends in this
    // mark.
    const char *systemTableSuffix;
    // The data comparison pairs only columns whose base types are equal
    // (letter case aside where the caller says so).
    bool columnTypesMatched;
};

extern const DisplayVersion kDisplay2008;
extern const DisplayVersion kDisplay2005;

} // namespace tamzo::display
