// Full-text catalog scripts: creation, the comment for a changed catalog,
// the drop with the full-text indexes that use the catalog, and the
// sorting of compared full-text columns. Catalog scripts run outside a
// transaction.

#include "sql2008scripter.h"

#include "scriptpieces.h"
#include "statussort.h"
#include "worklists.h"

#include "iconverter.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

const QString kCatalogType = QStringLiteral("Full-Text Catalog");

// The catalog through Converter (itself without one); null when the
// converter fails.
com::ComPtr<ICatalog> convertedCatalog(ICatalog *Catalog, IConverter *Converter)
{
    if (!Catalog)
        throw com::ComError(com::E_Pointer, QStringLiteral("No catalog"));
    if (!Converter)
        return com::ComPtr<ICatalog>(Catalog);
    com::ComPtr<ICatalog> converted;
    if (!Converter->ConvertCatalog(Catalog, converted))
        return {};
    return converted;
}

} // namespace

bool TSQL2008Scripter::ScriptAdddedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                           IConverter *Converter)
{
    return Guarded("ScriptAdddedCatalog", [&] {
        const com::ComPtr<ICatalog> converted = convertedCatalog(Catalog, Converter);
        if (!converted)
            return false;
        const QString title = converted->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Create"), kCatalogType, title, DisplayName, false, false))
            return false;
        Script += CrLf + QStringLiteral("IF (SELECT DATABASEPROPERTY(DB_NAME(), 'IsFullTextEnabled')) <> 1") + CrLf +
                  batch(QStringLiteral("   exec sp_fulltext_database 'enable'")) + CrLf;

        // The statement is read from the catalog as it was handed in.
        const QString name = Catalog->GetColumnValue(QStringLiteral("Name"));
        Script += QStringLiteral("CREATE FULLTEXT CATALOG ") + QuoteName(name);
        if (const QString group = Catalog->FileGroup(); !group.isEmpty())
            Script += CrLf + QStringLiteral("ON FILEGROUP ") + QuoteName(group);
        // The path stays a comment: a line break in it would end the
        // comment, so it is written on one line.
        if (const QString path = Catalog->Path(); !path.isEmpty())
            Script += CrLf + QStringLiteral("--IN PATH N'") + QuoteStr(lineBreaksAsBlanks(path)) + u'\'';
        Script += CrLf + (Catalog->AccentSensitive() ? QStringLiteral("WITH ACCENT_SENSITIVITY = ON")
                                                     : QStringLiteral("WITH ACCENT_SENSITIVITY = OFF"));
        if (Catalog->Default())
            Script += CrLf + QStringLiteral("AS DEFAULT");
        if (const QString principal = Catalog->Principal(); !principal.isEmpty())
            Script += CrLf + QStringLiteral("AUTHORIZATION ") + QuoteName(principal);
        Script += CrLf + kGoLine;

        const com::ComPtr<IPropertyList> permissions = Catalog->Permissions();
        if (permissions && permissions->Count() > 0 &&
            !ScriptAddedPermissions(Script, permissions.get(), Catalog->Owner(), name, Converter, true))
            return false;
        return CreateScriptFooter(Script, QStringLiteral("Added"), kCatalogType, title, false);
    });
}

bool TSQL2008Scripter::ScriptModifiedCatalog(QString &Script, ICatalogCompare *, const QString &, IConverter *,
                                             ISchema *)
{
    return Guarded("ScriptModifiedCatalog", [&] {
        Script += QStringLiteral("-- Changes to Catalogs cannot be be scripted");
        return true;
    });
}

bool TSQL2008Scripter::ScriptDeletedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                                            IConverter *Converter, ISchema *Schema)
{
    return Guarded("ScriptDeletedCatalog", [&] {
        const com::ComPtr<ICatalog> converted = convertedCatalog(Catalog, Converter);
        if (!converted)
            return false;
        const QString name = converted->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), kCatalogType, name, DisplayName, false, false) ||
            !DropCatalogReferences(Script, Schema, converted.get(), Converter))
            return false;
        Script += CrLf + QStringLiteral("DROP FULLTEXT CATALOG ") + QuoteName(name) + CrLf + kGoLine;
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), kCatalogType, name, false);
    });
}

} // namespace tamzo::script
