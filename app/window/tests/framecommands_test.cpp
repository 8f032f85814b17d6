// The main window offscreen: the frame's commands: data tabs and their hints, Sync, help and the simple commands.

#include "mainwindowtestsupport.h"

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

} // namespace
