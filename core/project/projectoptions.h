#pragma once
// Moving a project's own options (TTamzoOptions) into the options object of
// the options server before a run, and taking them back from it.
//
// One table (projectOptionRows) names every option that travels: its
// project field, the option group and property it goes to, the step of the
// copy it belongs to and its guard group. The plain copies below and the
// main program's guarded project-options load and write-back all walk it,
// in its order, so they never disagree about what travels or where.
//
// Not in the table: DisplayFilters (the project's view filter string,
// which only the loading main program reads), the general option
// ADODriverID (always the program's own) and the schema selection (new
// items of the object filters' own list), which the plain copies move
// after the table. The owner mapping travels as comma text (commaText in
// xmlcomponent.h).

#include "project/projectrecords.h"

#include "com/unknown.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <stdexcept>

namespace tamzo {

struct IOptions;
struct IObjectFilters;
struct ITableCompareOptions;
struct IDefinitionCompareOptions;
struct IDataCompareOptions;
struct IOwnerOptions;
struct IGeneralOptions;

// The option groups of an options object the copy uses, fetched once (any
// may be null).
struct ProjectOptionGroups
{
    com::ComPtr<IObjectFilters> ObjectFilters;
    com::ComPtr<ITableCompareOptions> TableCompareOptions;
    com::ComPtr<IDefinitionCompareOptions> DefinitionCompareOptions;
    com::ComPtr<IDataCompareOptions> DataCompareOptions;
    com::ComPtr<IOwnerOptions> OwnerOptions;
    com::ComPtr<IGeneralOptions> GeneralOptions;

    explicit ProjectOptionGroups(IOptions *Options);
    ~ProjectOptionGroups();
};

// Raised by a row whose option group the options object lacks.
class EProjectOptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// How a row's failure is treated by the guarded copy of the main program.
enum class ProjectOptionGuard : std::uint8_t {
    Main,            // the copy block: a failure ends the block
    Sql2008,         // the SQL Server 2008 sub-block: a failure is reported
                     // once and the copy goes on after the sub-block
    ScriptHeader,    // a guard of its own whose failure is ignored
    DataScriptHeader // likewise
};

struct ProjectOptionRow
{
    const char *Field;  // the project's field (TTamzoOptions)
    const char *Group;  // the option group ("TableCompareOptions")
    const char *Option; // the group's property
    int Step;           // the step of the copy that ends every failure text
    ProjectOptionGuard Guard;
    // Project -> options object. Raises EProjectOptionError when the group
    // is missing, and lets the group's own errors through.
    void (*ToOptions)(const TTamzoOptions &Source, const ProjectOptionGroups &Groups);
    // Options object -> project, raising likewise.
    void (*FromOptions)(const ProjectOptionGroups &Groups, TTamzoOptions &Target);
};

// Every option the project and the options object exchange, in copy order:
// object filters, table, definition, data, owner and general options.
std::span<const ProjectOptionRow> projectOptionRows();

// Writes every row (then the schema selection) from Source into Options
// (initialised). True on success; false when Options is null, a group is
// missing, a row raises or a schema selection item cannot be created (what
// was copied so far stays).
bool copyProjectOptionsTo(const TTamzoOptions &Source, IOptions *Options);
// Reads every row (then the schema selection) of Options into Target;
// DisplayFilters is kept. False likewise.
bool copyProjectOptionsFrom(IOptions *Options, TTamzoOptions &Target);

} // namespace tamzo
