#pragma once
// The data-access layer in one include: values, results, connections,
// connection strings and driver profiles.

#include "connection.h"
#include "connectionstring.h"
#include "datatypes.h"
#include "recordset.h"
#include "value.h"
