#pragma once
// Moving a project's own options into the options object of the options
// server before a run, and taking them back from it (the project manager's
// editor works on an options object).
//
// Every option of the project has its counterpart in one of the option
// groups, except DisplayFilters, which only the project holds. The owner
// mapping travels as comma text (commaText in xmlcomponent.h); the schema
// selection as new items of the object filters' own list.

#include "project/projectrecords.h"

#include <QString>
#include <QStringList>

namespace tamzo {

struct IOptions;

// Writes every option of Source into Options (initialised). True on
// success; false when Options is null, a group is missing or a schema
// selection item cannot be created (what was copied so far stays).
bool copyProjectOptionsTo(const TTamzoOptions &Source, IOptions *Options);
// Reads every option of Options into Target; DisplayFilters is kept.
bool copyProjectOptionsFrom(IOptions *Options, TTamzoOptions &Target);

} // namespace tamzo
