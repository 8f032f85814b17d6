#pragma once
// The dependency engine: one implementation served under the three
// classes SQLDependencyEngine, SQL2005DependencyEngine and
// SQL2008DependencyEngine (the script order does not depend on the server
// version), each answering its own interface and IDependencyEngine.
//
// The ordering itself is schemaorder.h's and dataorder.h's; here a failure
// becomes the member's false answer and its report, and a circle that had
// to be broken its information report.
//
// Threading: main thread only.

#include "idependency.h"

#include "events/ievents.h"
#include "ioptions.h"

#include "com/server.h"

#include <span>

namespace tamzo::dependency {

// What the three classes share.
class EngineCore
{
public:
    void initialise(IEvents *events, IOptions *options);
    bool orderSchema(ISchemaCompare *compare, ISchemaOrderList *list);
    bool orderData(IDataCompare *compare, IDataOrderList *order);

private:
    com::ComPtr<IEvents> FEvents;
    com::ComPtr<IOptions> FOptions;
};

template <class I>
class TDependencyEngine final : public com::ComObject<I>
{
public:
    void Initialise(IEvents *Events, IOptions *Options) override { m_core.initialise(Events, Options); }
    bool OrderSchema(ISchemaCompare *SchemaCompare, ISchemaOrderList *OrderList) override
    {
        return m_core.orderSchema(SchemaCompare, OrderList);
    }
    bool OrderData(IDataCompare *DataCompare, IDataOrderList *DataOrder) override
    {
        return m_core.orderData(DataCompare, DataOrder);
    }

private:
    EngineCore m_core;
};

// The class rows of each server, and of all three for use in process.
std::span<const com::ServerClass> sqlDependencyClasses();
std::span<const com::ServerClass> sql2005DependencyClasses();
std::span<const com::ServerClass> sql2008DependencyClasses();
void registerDependencyClassesInProcess();
void revokeDependencyClassesInProcess();

} // namespace tamzo::dependency
