// What the views show beside the result list for one compared pair: the
// definition texts of both sides (from each side's display), the
// diagrams' property rows, a table's summary, the scripts of the
// database's extended properties and the script rows of a
// synchronisation script.

#include "comparecore.h"

#include "comparetexts.h"
#include "definitionstatements.h"
#include "detailtexts.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"
#include "texthelpers.h"

namespace tamzo::display {

namespace {

// The single-object display of a side; raises when there is none.
IDisplay *sideDisplay(const com::ComPtr<IDisplay> &Display)
{
    return required(Display.get(), "Display");
}

// The texts of a pair's two objects (as Part) by Text(display, object,
// out text): side A first, stopping (false) when it fails, then side B;
// a missing side gives an empty text.
template <class Part, class Text>
bool pairTexts(IBaseCompare *Compare, const com::ComPtr<IDisplay> &DisplayA, const com::ComPtr<IDisplay> &DisplayB,
               QString &TextA, QString &TextB, const char *Noun, Text &&text)
{
    required(Compare, "Comparison object");
    // Both objects are fetched before either text is written, so a failure here leaves TextA and
    // TextB as the caller passed them.
    const com::ComPtr<Part> left = compareSideAs<Part>(Compare->LeftItem(), Noun);
    const com::ComPtr<Part> right = compareSideAs<Part>(Compare->RightItem(), Noun);
    // The display is asked for only when its side has an object, so a pair with side B alone gets
    // its text even if DisplayA is not set.
    if (left) {
        if (!text(sideDisplay(DisplayA), left.get(), TextA))
            return false;
    } else {
        TextA.clear();
    }
    // Side B is reached only when side A succeeded or is missing; its own result is then the
    // answer for the pair.
    if (right)
        return text(sideDisplay(DisplayB), right.get(), TextB);
    TextB.clear();
    return true;
}

// This text begins with kCompressionClause, so a text that contains it contains the shorter one
// too. The test in DisplayTableDefintion relies on that.
const QString kNoCompression = QStringLiteral("WITH (DATA_COMPRESSION = NONE)");
// Left open after the option's name so that it matches the clause whatever the setting, "= NONE"
// and "= PAGE" alike.
const QString kCompressionClause = QStringLiteral("WITH (DATA_COMPRESSION");

// Takes the first "WITH (DATA_COMPRESSION = NONE)" line (with its CR LF)
// out of Text.
void removeNoCompressionLine(QString &Text)
{
    // The line end is part of the search, so a clause followed by anything else on its line is
    // left alone. ")", the clause and "GO" on three lines become ")" and "GO" on two, with no
    // empty line between them.
    const int at = Text.indexOf(kNoCompression + kCrLf);
    if (at >= 0)
        Text.remove(at, kNoCompression.size() + kCrLf.size());
}

// A side's diagram property rows, each given Status.
void setRowStatus(IDisplayList *List, int Status)
{
    for (int i = 0, n = List->Count(); i < n; ++i)
        entryAs<IDiagramItem>(List, i, "diagram property row")->SetStatus(Status);
}

// The count members of a table pair in the order of the summary, with
// the section names the summary rows show.
using CountMember = bool (diff::Members<diff::ITableCompareTag>::*)(int &, int &, int &, int &);
// Ties a row's heading to the count member called for it, so that DisplayTableSummary can run one
// loop over all sections.
struct SummarySection
{
    const char *name;
    // Fills, in this order, the same, deleted, added and modified counts; false means that the
    // section could not be counted.
    CountMember counts;
};
using TableCounts = diff::Members<diff::ITableCompareTag>;
// The array order is the order of the rows in the summary, and an entry added here becomes a row
// without any change to the loop.
const SummarySection kSummarySections[] = {
    {"Columns", &TableCounts::ColumnCounts},
    {"Primary Key", &TableCounts::PrimaryKeyCounts},
    {"Foreign Keys", &TableCounts::ForeignKeyCounts},
    {"Indexes", &TableCounts::IndexCounts},
    {"Constraints", &TableCounts::ConstraintCounts},
    {"Extended Properties", &TableCounts::PropertyCounts},
    {"Permissions", &TableCounts::PermissionCounts},
    {"Full-Text Indexes", &TableCounts::FullTextIndexCounts},
};

} // namespace

bool TCompareCore::DisplayTableDefintion(ITableCompare *TableCompare, QString &TextA, QString &TextB)
{
    return runOperation(definitionPrefix("DisplayTableDefintion"), [&](DisplayOperation &) {
        required(TableCompare, "Table comparison");
        const com::ComPtr<ITable> left = compareSideAs<ITable>(TableCompare->LeftItem(), "table");
        const com::ComPtr<ITable> right = compareSideAs<ITable>(TableCompare->RightItem(), "table");
        // Each side's text with the other side's schema.
        if (left) {
            if (!sideDisplay(FDisplayA)->DisplayTableDefintion(left.get(), FSchemaB.get(), TextA))
                return false;
        } else {
            TextA.clear();
        }
        if (right) {
            if (!sideDisplay(FDisplayB)->DisplayTableDefintion(right.get(), FSchemaA.get(), TextB))
                return false;
        } else {
            TextB.clear();
        }
        // With one side missing there is no second text to line up with, so the clause then stays.
        if (left && right && m_version.compressionAligned) {
            // If A says NONE and B has no clause, the line leaves A. If B says PAGE, both texts
            // stay as they are, because that difference is real; if both say NONE, they already
            // agree. The two branches exclude each other: the first needs B to have no clause at
            // all, the second needs B to have one.
            if (TextA.contains(kNoCompression) && !TextB.contains(kCompressionClause))
                removeNoCompressionLine(TextA);
            else if (TextB.contains(kNoCompression) && !TextA.contains(kCompressionClause))
                removeNoCompressionLine(TextB);
        }
        return true;
    });
}

bool TCompareCore::DisplayDefinition(IBaseCompare *Compare, int ObjectType, QString &TextA, QString &TextB)
{
    return runOperation(definitionPrefix("DisplayDefinition"), [&](DisplayOperation &) {
        return pairTexts<IBaseObject>(Compare, FDisplayA, FDisplayB, TextA, TextB, "schema object",
                                      [&](IDisplay *Display, IBaseObject *Object, QString &Text) {
                                          // ObjectType goes unchanged to both displays, so the two
                                          // sides are always written as the same kind of object.
                                          return Display->DisplayDefinition(Object, ObjectType, Text);
                                      });
    });
}

bool TCompareCore::DisplayCatalogDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB)
{
    return runOperation(definitionPrefix("DisplayCatalogDefinition"), [&](DisplayOperation &) {
        return pairTexts<ICatalog>(Compare, FDisplayA, FDisplayB, TextA, TextB, "full-text catalog",
                                   [](IDisplay *Display, ICatalog *Catalog, QString &Text) {
                                       return Display->DisplayCatalogDefinition(Catalog, Text);
                                   });
    });
}

bool TCompareCore::DisplayDiagramDefinition(IBaseCompare *Compare, QString &TextA, QString &TextB)
{
    return runOperation(definitionPrefix("DisplayDiagramDefinition"), [&](DisplayOperation &) {
        return pairTexts<IDiagram>(Compare, FDisplayA, FDisplayB, TextA, TextB, "diagram",
                                   [](IDisplay *Display, IDiagram *Diagram, QString &Text) {
                                       return Display->DisplayDiagramDefinition(Diagram, Text);
                                   });
    });
}

bool TCompareCore::DisplayDiagramProperties(IBaseCompare *Compare, IDisplayList *ListA, IDisplayList *ListB)
{
    return runOperation(definitionPrefix("DisplayDiagramProperties"), [&](DisplayOperation &op) {
        // The lists are emptied before Compare is checked, so a missing comparison leaves no rows
        // of an earlier pair on show.
        op.clearList(ListA);
        op.clearList(ListB);
        required(Compare, "Comparison object");
        const com::ComPtr<IDiagram> left = compareSideAs<IDiagram>(Compare->LeftItem(), "diagram");
        const com::ComPtr<IDiagram> right = compareSideAs<IDiagram>(Compare->RightItem(), "diagram");
        // Unlike in pairTexts, both displays are needed and called even when a side has no
        // diagram; that side's call gets a null pointer.
        if (!sideDisplay(FDisplayA)->DisplayDiagramProperties(left.get(), ListA))
            return false;
        if (!sideDisplay(FDisplayB)->DisplayDiagramProperties(right.get(), ListB))
            return false;
        if (left && right) {
            const bool ignoreCase = optionFlag(FOptions.get(), QStringLiteral("IgnoreObjectNameCase"));
            // Rows are paired by index up to ListA's count, so both displays must give the same
            // properties in the same order, and ListB at least as many rows as ListA.
            for (int i = 0, n = ListA->Count(); i < n; ++i) {
                const auto rowA = entryAs<IDiagramItem>(ListA, i, "diagram property row");
                const auto rowB = entryAs<IDiagramItem>(ListB, i, "diagram property row");
                // "Orders" against "orders" is equal under the option and a modification without
                // it. Only the value is compared, not the property's name.
                const bool differ = Lower(rowA->GetText(QStringLiteral("PropValue")), ignoreCase, false) !=
                                    Lower(rowB->GetText(QStringLiteral("PropValue")), ignoreCase, false);
                rowA->SetStatus(differ ? osModified : osSame);
                rowB->SetStatus(differ ? osModified : osSame);
            }
        } else if (left) {
            // Only the list of the side that has the diagram is marked; the rows in ListB keep the
            // status their display gave them.
            setRowStatus(ListA, osDeleted);
        } else if (right || m_version.diagramsWithNeitherMarked) {
            setRowStatus(ListB, osAdded);
        }
        return true;
    });
}

bool TCompareCore::DisplayTableSummary(ITableCompare *TableCompare, IDisplayList *List)
{
    // The prefix is spelled out here without the comparison class's name, which definitionPrefix
    // would add.
    return runOperation(QStringLiteral("Error in DisplayTableSummary: "), [&](DisplayOperation &op) {
        op.clearList(List);
        required(TableCompare, "Table comparison");
        for (const SummarySection &section : kSummarySections) {
            int same = 0, deleted = 0, added = 0, modified = 0;
            // Rows already added stay when a section fails: if Indexes cannot be counted, the list
            // ends with Columns, Primary Key and Foreign Keys.
            if (!(TableCompare->*section.counts)(same, deleted, added, modified))
                return false;
            const auto item = newItem<CoSummaryItem>();
            item->SetItemType(QLatin1StringView(section.name));
            item->SetSame(same);
            item->SetDeleted(deleted);
            item->SetAdded(added);
            item->SetModified(modified);
            appendItem(List, item);
        }
        return true;
    });
}

bool TCompareCore::DisplayDatabaseProperties(IComparisonList *Properties, QString &ScriptA, QString &ScriptB)
{
    return runOperation(definitionPrefix("DisplayDatabaseProperties"), [&](DisplayOperation &) {
        // The loop only appends and takes an empty script to mean the first pair, so text left by
        // the caller would end up in the result and bring in a separator too early.
        ScriptA.clear();
        ScriptB.clear();
        for (int i = 0, n = required(Properties, "Property comparison list")->Count(); i < n; ++i) {
            const auto pair = entryAs<IBaseCompare>(Properties, i, "extended property pair");
            const auto left = compareSideAs<IExtendedProperty>(pair->LeftItem(), "extended property");
            const auto right = compareSideAs<IExtendedProperty>(pair->RightItem(), "extended property");
            // An empty line goes between entries but not before the first. Each pass adds text to
            // both scripts, so from the second pair on both get the separator.
            if (!ScriptA.isEmpty())
                ScriptA += kCrLf;
            if (!ScriptB.isEmpty())
                ScriptB += kCrLf;
            // Two empty lines where a side lacks the property keep the
            // scripts in step.
            ScriptA += left ? withGo(extendedPropertyStatement(left.get())) : kCrLf + kCrLf;
            // The filler is two line ends, to match a statement that takes two lines with its GO.
            ScriptB += right ? withGo(extendedPropertyStatement(right.get())) : kCrLf + kCrLf;
        }
        const QString heading = QStringLiteral("-- Database Properties") + kCrLf;
        // The heading comes last because, put in first, it would make the scripts non-empty and
        // set a separator before the first entry. With no properties both scripts stay empty,
        // without a lone heading.
        if (!ScriptA.isEmpty())
            ScriptA.prepend(heading);
        if (!ScriptB.isEmpty())
            ScriptB.prepend(heading);
    });
}

bool TCompareCore::DisplayScriptItems(ISchemaOrderList *OrderList, IDisplayList *ListA, IDisplayList *ListB)
{
    return runOperation(definitionPrefix("DisplayScriptItems"), [&](DisplayOperation &) {
        // labels() is evaluated before fillScriptItems starts, so when a schema is missing it
        // raises while both lists are still untouched.
        fillScriptItems(FSchemaCompare.get(), labels(), OrderList, ListA, ListB);
    });
}

} // namespace tamzo::display
