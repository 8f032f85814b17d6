#pragma once
// SetCompareRules: which kinds and properties a side's comparison settings
// compare, written by that side's converter for its version pair.
//
// The converter writes the flags of its side's master settings object and
// of the settings objects the master holds; it creates, replaces and
// releases none of them. A flag is written True (compared) or False, or
// follows a fact of the side's schema, read afresh just before that flag
// is written:
//   P  True when the extended properties were read (PropertiesUnavailable False)
//   D  True when the diagrams were read (DiagramsUnavailable False)
//   R  True when the permissions are to be compared (PermissionsUnavailable False)
//   V  True when the database is not at SQL Server 7.0 level (ServerVersion not 0)
// or follows a switch of the class (RuleForms). Flags a table does not
// name keep whatever they held.
//
// The writes run in two tables (comparerules.cpp), one for the classes
// that convert SQL Server 2005 and 2008 objects, one for those that
// convert SQL Server 2000 objects: first the master's flags, then one
// operation per kind of settings object in table order. The first
// failure ends the run with one message to the events object (code 0):
// "Error in SetCompareRules: " and the failure's text for the master's
// flags (an empty master or schema, a master without ISQLCompareSettings),
// "Error in <operation>: " for an operation's ("Error in SetIndexSettings: "
// for an empty index settings object or one without ISQLIndexSettings).
// What was written before the failure stays written; no later operation
// runs. The same schema facts give the same flags on every call.

#include "converter.h"

namespace tamzo::convert {

// The table a class follows.
enum class RuleTable {
    Sql2005, // converters of SQL Server 2005 and 2008 objects
    Sql2000, // converters of SQL Server 2000 objects
};

// The operations of the five kinds only the SQL Server master holds
// (stoplists, stopwords, table partitions, plan guides, broker
// priorities), run after the forty others.
enum class NewerKindOperations {
    Absent,  // the class has none
    Empty,   // each answers True at once, touching no object
    Written, // their flags are written
};

struct RuleForms
{
    RuleTable table;
    // Whether what only SQL Server 2008 has is compared: the master's
    // Stoplists, PlanGuides and BrokerPriorities and the flags that the
    // ISQL<Kind>Settings interfaces add.
    bool sql2008;
    // Whether a trigger's OwnerOwner, OwnerName and Enabled are compared.
    bool triggerOwners;
    // Whether a permission's DatabasePermission, OwnerClass and
    // IncludeOwner are compared.
    bool ownerPermissions;
    NewerKindOperations newerKinds;
};

// Writes the flags of `forms` on references.FCompareSettings, reading the
// facts from references.FSchema; answers true when every step succeeded.
bool setCompareRules(const ConverterReferences &references, const RuleForms &forms);

} // namespace tamzo::convert
