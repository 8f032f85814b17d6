#pragma once
// What the data tool windows share: the placement store of a window below
// "Software\SQL Tamzo V4\Screens" with the restore rule they all follow (a
// minimised window becomes normal; a stored width below 10 becomes 750, a
// height below 10 becomes 510; the window is kept on a visible monitor),
// and the data grids' look (selected rows' text in navy).

#include "uikit/componentsizestorage.h"

#include <QString>

class QAbstractItemView;
class QWidget;

namespace tamzo {

struct IOptions;

namespace dialogs {

// Makes Window's placement store under Key with Options (fpLocation for
// the location alone). With GeneralOptions set, the general option
// MonitorOvr is the flag of SetMonitorPos and is written back; else the
// flag is true.
TComponentSizeStorage *DataWindowPlacement(QWidget *Window, const QString &Key, TPlacementOptions Options,
                                           IOptions *GeneralOptions);

// Selected rows' text in navy.
void NavySelection(QAbstractItemView *View);

} // namespace dialogs
} // namespace tamzo
