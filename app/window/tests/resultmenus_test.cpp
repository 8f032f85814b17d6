// The main window offscreen: the result menus built on opening, page switching and the structure splitter.

#include "mainwindowtestsupport.h"

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

} // namespace
