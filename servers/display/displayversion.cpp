// The records of the server versions' displays (displayversion.h).

#include "displayversion.h"

#include "displaydefinitions.h"

namespace tamzo::display {

// Values are matched to the fields of DisplayVersion by position, so a field added or moved there
// must be added or moved in both records; neighbouring bools would swap without a compile error.
// The 32 is the full length of the schema list's section table, and a larger number would run past
// its end. The 29 of the 2005 record stops before Stoplists, Plan Guides and Broker Priorities.
// Spacing and report forms are held by reference, so those constants must live as long as the
// record.
const DisplayVersion kDisplay2008{"TSQL2008Display",
                                  "Error in TSQL2008Display.DisplayDatabaseProperties: ",
                                  32,
                                  true,
                                  kSql2008Spacing,
                                  &DefinitionTexts::TableDefinition,
                                  true,
                                  kStructureReport2008,
                                  false,
                                  "TSQL2008CompareDisplay",
                                  true,
                                  true,
                                  kComparisonReport2008,
                                  "!#",
                                  false};

// (its database properties' messages name the class so)
const DisplayVersion kDisplay2005{"TSQL2005Display",
                                  "Error in TSQLDisplay.DisplayDatabaseProperties: ",
                                  29,
                                  false,
                                  kSql2005Spacing,
                                  &DefinitionTexts::TableDefinition2005,
                                  false,
                                  kStructureReport2005,
                                  true,
                                  "TSQL2005CompareDisplay",
                                  false,
                                  false,
                                  kComparisonReport2005,
                                  "",
                                  true};

} // namespace tamzo::display
