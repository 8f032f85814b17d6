// The definition texts of one database's objects for the definition
// views and the structure HTML report: the display base writes them
// (displaydefinitions.h), each operation in its frame with its prefix.

#include "sql2008display.h"

#include "displaydefinitions.h"

namespace tamzo::display {

// The writer of the texts is a temporary made for this one call. It gets plain pointers to the
// options and events, which this display goes on holding. The prefix is what the user sees before
// a failure's message, and it spells the operation as the method does.
bool TSQL2008Display::DisplayTableDefintion(ITable *Table, ISchema *Schema, QString &Text)
{
    return runOperation(QStringLiteral("Error in TSQL2008Display.DisplayTableDefintion: "), [&](DisplayOperation &) {
        DefinitionTexts(FOptions.get(), FEvents.get()).TableDefinition(Table, Schema, Text);
    });
}

// ObjectType is handed on beside the object, so the caller's value, not one read from the object
// here, goes to the text writer.
bool TSQL2008Display::DisplayDefinition(IBaseObject *Object, int ObjectType, QString &Text)
{
    return runOperation(QStringLiteral("Error in TSQL2008Display.DisplayDefinition: "), [&](DisplayOperation &) {
        DefinitionTexts(FOptions.get(), FEvents.get()).Definition(Object, ObjectType, Text);
    });
}

bool TSQL2008Display::DisplayCatalogDefinition(ICatalog *Catalog, QString &Text)
{
    return runOperation(QStringLiteral("Error in TSQL2008Display.DisplayCatalogDefinition: "),
                        [&](DisplayOperation &) {
                            DefinitionTexts(FOptions.get(), FEvents.get()).CatalogDefinition(Catalog, Text);
                        });
}

bool TSQL2008Display::DisplayDatabaseProperties(IObjectList *Properties, QString &Text)
{
    // DatabaseProperties is a static function, so this text is made without the display's options
    // or events.
    return runOperation(QStringLiteral("Error in TSQL2008Display.DisplayDatabaseProperties: "),
                        [&](DisplayOperation &) { DefinitionTexts::DatabaseProperties(Properties, Text); });
}

bool TSQL2008Display::DisplayDiagramDefinition(IDiagram *Diagram, QString &Text)
{
    // Also static: the text comes from the diagram alone, whatever options are set.
    return runOperation(QStringLiteral("Error in TSQL2008Display.DisplayDiagramDefinition: "),
                        [&](DisplayOperation &) { DefinitionTexts::DiagramDefinition(Diagram, Text); });
}

} // namespace tamzo::display
