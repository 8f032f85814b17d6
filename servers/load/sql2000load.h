#pragma once
// The SQL Server 2000 loader (class SQLLoad, server MsSqlLoad): reads a
// SQL Server 2000 (or 7.0) database from its system tables into the
// schema object model, and serves the data comparison and the script runs
// as that database's connection.
//
// On the loader layer it shares with the SQL Server 2005/2008 loader
// (sqlloadlayer.h: working connection, data access, database lists, the
// live load's frame, the version check, the reader frame and the
// definition pass) it adds the steps of its live load: the version check,
// the extended-property probe, the readers in their fixed order, each
// under its comparison option (readerRows in sql2000load.cpp), and the
// sort pass (sortRows); and its side of the snapshot road
// (load_offline.cpp): only the kinds and values SQL Server 2000 has.
//
// The readers are the loader base's virtual members, one source file per
// family (load2000_tables.cpp: tables and their parts; load2000_code.cpp:
// views, procedures, functions and triggers with their texts;
// load2000_types.cpp: user types, users, roles, catalogs, diagrams and
// dependencies; load2000_properties.cpp: extended properties;
// load2000_permissions.cpp: object permissions).
//
// Threading: apartment-threaded; main thread only.

#include "sqlloadlayer.h"

#include "com/server.h"

#include <span>

namespace tamzo::load {

class TSQLLoad : public TMsSqlLoad<ISQLLoad>
{
public:
    TSQLLoad();
    ~TSQLLoad() override;

    // ---- the readers, each true to go on, false to stop the load ----
    // Tables and their parts (load2000_tables.cpp).
    bool LoadTables() override;
    bool LoadColumns() override;
    bool LoadConstraintsDefaultsAndRules() override;
    bool LoadIndexes() override;
    bool LoadForeignKeys() override;
    bool LoadFullTextIndexes() override;
    // Views, procedures, functions and triggers (load2000_code.cpp).
    bool LoadViews() override;
    bool LoadProcedures() override;
    bool LoadFunctions() override;
    bool LoadTriggers() override;
    bool LoadUDTs() override;
    bool LoadUsers() override;
    bool LoadRoles() override;
    bool LoadCatalogs() override;
    bool LoadDiagrams() override;
    bool LoadDependencies() override;
    bool LoadProperties() override;
    bool LoadPermissions() override;

    // ---- snapshots (the shared road in load_offline.cpp) ----
    // The thirteen kinds SQL Server 2000 has are copied property by
    // property (only what its objects have); the seventeen it lacks answer
    // true and read nothing. Finish sorts the lists as a live load does;
    // Save writes the thirteen kinds.
#define TAMZO_DECLARE_LOAD_OFFLINE(Kind) bool LoadOffline##Kind(IObjectList *List) override;
    TAMZO_OFFLINE_KINDS_2000(TAMZO_DECLARE_LOAD_OFFLINE)
#undef TAMZO_DECLARE_LOAD_OFFLINE
#define TAMZO_DECLARE_LOAD_OFFLINE(Kind) bool LoadOffline##Kind(IObjectList *) override { return true; }
    TAMZO_OFFLINE_KINDS_2005(TAMZO_DECLARE_LOAD_OFFLINE)
#undef TAMZO_DECLARE_LOAD_OFFLINE
    bool FinishOfflineSchemaLoad() override;
    bool SaveOfflineSchema(const QString &FileName) override;

    // Code objects (load2000_code.cpp): what the four readers differ in,
    // and the merge of the text pieces (Q open on the kind's text
    // statement, ordered by object) into the kind's list: pieces joined
    // with nothing between them, an encrypted object's text the marker
    // line.
    struct CodeKind;
    bool LoadDefinitions(IObjectList *List, const QString &Text);

protected:
    // The live load's steps: flags reset, DB opened, version check, the
    // two "Processing..." questions around the extended-property probe,
    // the readers, the sort pass.
    bool runLoad(QString &step) override;

    // The inner steps of LoadIndexes: the index (primary key, index or
    // statistics) or unique constraint at the current row, of Table (null
    // for a view's index) and object ID, with its key columns; the rows
    // are left at the first row after it. ReadIndex answers null when the
    // connection objects are missing (reported).
    com::ComPtr<ISQLIndex> ReadIndex(OwnerMerge &rows, ITable *Table, int ID);
    com::ComPtr<ISQLConstraint> ReadUniqueConstraint(OwnerMerge &rows, ITable *Table, int ID);

private:
    bool runReaders();
    // The frame of a code reader: the count (0: true at once), the rows
    // (readCodeRows with `create`, `add` given the kind's list), the
    // texts, then `finish` when given.
    bool readCode(const CodeKind &kind, com::ComPtr<IObjectList> (ISchema::*list)(),
                  const std::function<com::ComPtr<IBaseObject>()> &create,
                  const std::function<void(const data::Rows &, IObjectList *)> &add,
                  const std::function<bool()> &finish = {});
};

// The probe of the extended properties: a login that may not read
// sysproperties (or SQL Server 7.0, which has none) loads without them.
QString sysPropertiesCountQuery();

// The permission reader's parts: the column ids a sysprotects column
// bitmap names (upper-case hexadecimal text, bit k for column id k, bit 0
// the whole object), the quoted xtype list of the kinds the options
// compare (empty: nothing to read) and the permission query over it.
QList<int> bitmapColumnIds(const QString &bitmap);
QString permissionKindList(const std::function<bool(const QString &)> &option);
QStringList sysProtectsQuery(const QString &kinds, bool systemObjects);

// The classes of the server MsSqlLoad.
std::span<const com::ServerClass> sql2000LoadClasses();

} // namespace tamzo::load
