// The definition texts of one database's objects for the definition
// views and the structure HTML report: the display base writes them
// (displaydefinitions.h) with the version's statements and table text,
// each operation in its frame with its prefix.

#include "versiondisplay.h"

#include "displaydefinitions.h"

namespace tamzo::display {

QString TDisplayCore::definitionPrefix(const char *Operation) const
{
    return QStringLiteral("Error in ") + QLatin1StringView(m_version.className) + u'.' +
           QLatin1StringView(Operation) + QStringLiteral(": ");
}

bool TDisplayCore::DisplayTableDefintion(ITable *Table, ISchema *Schema, QString &Text)
{
    return runOperation(definitionPrefix("DisplayTableDefintion"), [&](DisplayOperation &) {
        const DefinitionTexts texts(FOptions.get(), FEvents.get(), m_version);
        (texts.*m_version.tableDefinition)(Table, Schema, Text);
    });
}

bool TDisplayCore::DisplayDefinition(IBaseObject *Object, int ObjectType, QString &Text)
{
    return runOperation(definitionPrefix("DisplayDefinition"), [&](DisplayOperation &) {
        DefinitionTexts(FOptions.get(), FEvents.get(), m_version).Definition(Object, ObjectType, Text);
    });
}

bool TDisplayCore::DisplayCatalogDefinition(ICatalog *Catalog, QString &Text)
{
    return runOperation(definitionPrefix("DisplayCatalogDefinition"), [&](DisplayOperation &) {
        DefinitionTexts(FOptions.get(), FEvents.get(), m_version).CatalogDefinition(Catalog, Text);
    });
}

bool TDisplayCore::DisplayDatabaseProperties(IObjectList *Properties, QString &Text)
{
    return runOperation(QLatin1StringView(m_version.databasePropertiesPrefix),
                        [&](DisplayOperation &) { DefinitionTexts::DatabaseProperties(Properties, Text); });
}

bool TDisplayCore::DisplayDiagramDefinition(IDiagram *Diagram, QString &Text)
{
    return runOperation(definitionPrefix("DisplayDiagramDefinition"),
                        [&](DisplayOperation &) { DefinitionTexts::DiagramDefinition(Diagram, Text); });
}

} // namespace tamzo::display
