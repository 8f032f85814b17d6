#pragma once
// The connection manager with its windows: the project manager window
// gives the manager it makes the new-database and restore dialogs here
// (TMainProjectManagerForm::ConnectionManagerMade), so that
// CreateNewDatabase and RestoreDatabase open them (the manager itself knows
// no window).
//
//   TConnectionManager Manager;
//   UseDatabaseDialogs(Manager);

#include "connectionmanager.h"

namespace tamzo::projects {

void UseDatabaseDialogs(TConnectionManager &Manager);

} // namespace tamzo::projects
