// The main window offscreen: closing the window and the interactive start-up's window steps.

#include "mainwindowtestsupport.h"

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

} // namespace
