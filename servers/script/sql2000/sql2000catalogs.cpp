// Full-text catalog scripts for SQL Server 2000: sp_fulltext_catalog
// creates and drops them (full-text search enabled first; the full-text
// indexes on a catalog dropped before it). A catalog's path and default
// flag are not scripted; a changed catalog asks nothing.

#include "sqlscripter.h"

#include "scriptpieces.h"

#include "iconverter.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

const QString kCatalogType = QStringLiteral("Full-Text Catalog");

// The name of Catalog through Converter (its own without one); false when
// the converter fails.
bool catalogName(ICatalog *Catalog, IConverter *Converter, QString &Name)
{
    if (!Catalog)
        throw com::ComError(com::E_Pointer, QStringLiteral("No catalog"));
    com::ComPtr<ICatalog> converted(Catalog);
    if (Converter && !Converter->ConvertCatalog(Catalog, converted))
        return false;
    Name = converted->Name();
    return true;
}

} // namespace

bool TSQLScripter::ScriptAdddedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                       IConverter *Converter)
{
    return Guarded("ScriptAdddedCatalog", [&] {
        QString name;
        if (!catalogName(Catalog, Converter, name))
            return false;
        if (!CreateScriptHeader(Script, QStringLiteral("Create"), kCatalogType, name, DisplayName, false, false))
            return false;
        Script += CrLf + QStringLiteral("IF (SELECT DATABASEPROPERTY(DB_NAME(), 'IsFullTextEnabled')) <> 1") + CrLf +
                  batch(QStringLiteral("   exec sp_fulltext_database 'enable'")) + CrLf;
        // An empty line stands before the GO.
        Script += QStringLiteral("exec sp_fulltext_catalog ") + nationalLiteral(name) + QStringLiteral(", 'create'") +
                  CrLf + CrLf + kGoLine;
        return CreateScriptFooter(Script, QStringLiteral("Added"), kCatalogType, name, false);
    });
}

bool TSQLScripter::ScriptModifiedCatalog(QString &, ICatalogCompare *, const QString &, IConverter *, ISchema *)
{
    return true;
}

bool TSQLScripter::ScriptDeletedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                        IConverter *Converter, ISchema *Schema)
{
    return Guarded("ScriptDeletedCatalog", [&] {
        QString name;
        if (!catalogName(Catalog, Converter, name))
            return false;
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), kCatalogType, name, DisplayName, false, false) ||
            !DropCatalogReferences(Script, Schema, Catalog, Converter))
            return false;
        Script += CrLf + QStringLiteral("exec sp_fulltext_catalog ") + nationalLiteral(name) +
                  QStringLiteral(", 'drop'") + CrLf + kGoLine;
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), kCatalogType, name, false);
    });
}

} // namespace tamzo::script
