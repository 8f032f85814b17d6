// The removal of the full-text indexes on a catalog (of tables and
// indexed views) before it is dropped, and the sorting of compared
// full-text columns: shared by the SQL Server scripters.

#include "scripterlayer.h"

#include "scriptpieces.h"
#include "statussort.h"

#include "iconverter.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

// N'[owner].[table]' for the full-text procedures.
QString fullTextTableLiteral(ITable *Table)
{
    return nationalLiteral(qualifiedName(Table->Owner(), Table->Name()));
}

} // namespace

bool SqlScripterLayer::DropCatalogReferences(QString &Script, ISchema *Schema, ICatalog *Catalog,
                                             IConverter *Converter)
{
    return Guarded("DropCatalogReferences", [&] {
        if (!Schema || !Catalog)
            throw com::ComError(com::E_Pointer, QString::fromLatin1(Schema ? "No catalog" : "No schema"));
        const bool ignoreCase = IgnoreObjectNameCase();
        const QString catalogName = Lower(Catalog->Name(), ignoreCase, false);
        const com::ComPtr<IObjectList> tables = Schema->Tables();
        const int count = tables ? tables->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<ITable> ownTable = partAt<ITable>(tables.get(), i, nullptr, nullptr);
            const com::ComPtr<IFullTextIndex> ownIndex = ownTable->FullTextIndex();
            if (!ownIndex)
                continue;
            com::ComPtr<ITable> table = ownTable;
            com::ComPtr<IFullTextIndex> index = ownIndex;
            if (Converter && (!Converter->ConvertTable(ownTable.get(), table) ||
                              !Converter->ConvertFullTextIndex(ownIndex.get(), index)))
                return false;
            if (Lower(index->Catalog(), ignoreCase, false) != catalogName)
                continue;
            const QString tableName = fullTextTableLiteral(table.get());
            const com::ComPtr<IPropertyList> columns = ownIndex->FullTextColumns();
            const int columnCount = columns ? columns->Count() : 0;
            for (int c = 0; c < columnCount; ++c) {
                const com::ComPtr<IFullTextColumn> column =
                    partAt(columns.get(), c, Converter, &IConverter::ConvertFullTextColumn);
                if (!column)
                    return false;
                Script += CrLf + QStringLiteral("sp_fulltext_column ") + tableName + QStringLiteral(", ") +
                          nationalLiteral(column->ColName()) + QStringLiteral(", 'drop'") + CrLf + kGoLine;
            }
            Script +=
                CrLf + QStringLiteral("sp_fulltext_table ") + tableName + QStringLiteral(", 'drop'") + CrLf + kGoLine;
        }
        // An indexed view's full-text index (SQL Server 2005 and later)
        // goes whole, by the statement that takes views.
        const com::ComPtr<IObjectList> views = Schema->Views();
        for (int i = 0, n = views ? views->Count() : 0; i < n; ++i) {
            const com::ComPtr<ISQLView> ownView = listEntry<ISQLView>(views.get(), i);
            const com::ComPtr<IFullTextIndex> ownIndex = ownView ? ownView->FullTextIndex() : nullptr;
            if (!ownIndex || ownIndex->Catalog().isEmpty())
                continue;
            com::ComPtr<IView> view = ownView;
            com::ComPtr<IFullTextIndex> index = ownIndex;
            if (Converter && (!Converter->ConvertView(ownView.get(), nullptr, view, true, 1) ||
                              !Converter->ConvertFullTextIndex(ownIndex.get(), index)))
                return false;
            if (Lower(index->Catalog(), ignoreCase, false) != catalogName)
                continue;
            Script += CrLf + QStringLiteral("DROP FULLTEXT INDEX ON ") + qualifiedName(view->Owner(), view->Name()) +
                      CrLf + kGoLine;
        }
        return true;
    });
}

bool SqlScripterLayer::DetermineFullTextColumnStatus(IPropertyList *Added, IPropertyList *ModifiedNew,
                                                     IPropertyList *ModifiedOld, IPropertyList *Deleted,
                                                     IComparisonList *Comparisons)
{
    return Guarded("DetermineFullTextColumnStatus", [&] {
        return sortByStatus<IPropertyList>(Comparisons, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete);
    });
}

} // namespace tamzo::script
