#pragma once
// Settings of full-text catalogs and database diagrams.

#include "settingsbase.h"

namespace tamzo {

// A catalog has a Permissions flag of its own (default False), not the
// general definition one.
template <class Root>
class TCatalogSettings : public TBaseObjectSettings<Root>
{
    using Inherited = TBaseObjectSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TCatalogSettings, ICatalogSettings, TAMZO_FLAGS_Catalog)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TCatalogSettings")
};

class TSQLCatalogSettings : public TCatalogSettings<com::ComObject<ISQLCatalogSettings>>
{
};

template <class Root>
class TDiagramSettings : public TBaseObjectSettings<Root>
{
    using Inherited = TBaseObjectSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TDiagramSettings, IDiagramSettings, TAMZO_FLAGS_Diagram)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TDiagramSettings")
};

class TSQLDiagramSettings : public TDiagramSettings<com::ComObject<ISQLDiagramSettings>>
{
};

} // namespace tamzo
