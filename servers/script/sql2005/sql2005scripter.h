#pragma once
// The SQL Server 2005 scripter TSQL2005Scripter (class SQL2005Scripter of
// the plug-in MsSql2005Scripter, default interface ISQL2005Scripter): the
// 2008 scripter's writers with the 2005 flavour. Its scripts leave out
// what SQL Server 2005 does not have and warn about it, refuse the objects
// it cannot hold, and report failures as "Error in <member> 2005: ".
// It answers ISQL2005Scripter and IScripter, never ISQL2008Scripter: a
// caller that needs that interface (stoplists, plan guides, broker
// priorities) reports that this side's scripter lacks it.
//
// Threading: apartment-threaded; nothing is locked.

#include "sql2008scripter.h"

namespace tamzo::script {

class TSQL2005Scripter : public TSQL2008Scripter
{
public:
    TSQL2005Scripter() : TSQL2008Scripter(sql2005Flavour()) {}
};

} // namespace tamzo::script
