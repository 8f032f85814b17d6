#pragma once
// The searches behind ISchema::FindStarViews, FindUnqualifiedNames and
// FindIncorrectNames. Each answers false when it has no schema or list or
// cannot make a list item; the list keeps what was added before.

#include "ischemamodel.h"

namespace tamzo::model {

// Whether the definition selects "*" (or "alias.*") in a select list,
// outside comments, literals and delimited names.
bool selectsStar(const QString &definition);

bool findStarViews(ISchema *schema, IToolList *list);
bool findUnqualifiedNames(ISchema *schema, IToolList *list);
bool findIncorrectNames(ISchema *schema, IToolList *list);

} // namespace tamzo::model
