// The main window offscreen: the report commands, the snapshot and tool menus.

#include "mainwindowtestsupport.h"

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

} // namespace
