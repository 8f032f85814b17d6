/*
 * Plugs the new-database and restore windows into a connection manager as its dialog callbacks.
 */
#include "connectiondialogs.h"

#include "databasenameform.h"
#include "restorebackupform.h"

namespace tamzo::projects {

void UseDatabaseDialogs(TConnectionManager &Manager)
{
    Manager.NewDatabaseDialog = ShowDatabaseName;
    Manager.RestoreDialog = ShowDatabaseRestore;
}

} // namespace tamzo::projects
