#pragma once
// The rows of the SQL Server 2008 scripter's per-kind dispatch
// (scripterdispatch.h tells how a row is walked), one per Create<Kind>Script
// member of its interfaces.
//
// An object the target cannot hold (TSQL2008Scripter::MissingOnTarget,
// the scripter's flavour deciding) is not scripted: one warning, no
// script, success. The features a writer left out of an object's script
// for its target make one warning after the script.

#include "scripterdispatch.h"

#include <span>

namespace tamzo::script {

// Every row, in ScriptKind order.
std::span<const KindDispatch> kindDispatches();
inline const KindDispatch &kindDispatch(ScriptKind Kind)
{
    return kindDispatches()[static_cast<int>(Kind)];
}

} // namespace tamzo::script
