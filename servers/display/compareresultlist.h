#pragma once
// The result list of a structure comparison, written once for every server
// version's comparison display: one comparison item per compared pair,
// walked kind by kind, and the refresh of the items' status and action
// fields after the actions changed. What differs between the versions is
// read from their DisplayVersion record (how many kinds are walked, which
// triggers the Triggers section lists).
//
// TCompareResultsDisplay puts it under a version's comparison interface;
// a version's comparison class derives from it with its record.

#include "comparedisplay.h"
#include "comparetexts.h"
#include "displaylists.h"
#include "displayversion.h"

#include "displaycore/idisplaycore.h"

namespace tamzo::display {

// The database properties' item (when there are any), then one comparison
// item per pair, kind by kind in a fixed order (the first
// Version.schemaKinds kinds). Unless AllTriggers, a table's and a view's
// trigger pairs follow it and the Triggers section lists only the
// triggers of a table or view whose kind is not compared, and the
// database triggers where Version.databaseTriggersListed; a procedure's
// numbered procedures follow it. Op's prefix names the section being
// walked; the items made so far stay when it raises.
void fillSchemaCompare(DisplayOperation &Op, const DisplayVersion &Version, IOptions *Options,
                       ISchemaCompare *Compare, const CompareLabels &Labels, IDisplayList *List, bool AllTriggers);

// The status and action fields of an item made again from its pair (the
// database properties' from Compare); names, dates and flags are kept.
// The status sentence names its subject as the list's build does. Raises
// on a failure.
void refreshCompareItem(ISchemaCompare *Compare, ICompareItem *Item, const CompareLabels &Labels);

// The two schemas' labels; raises when a schema is missing.
CompareLabels compareLabels(ISchema *SchemaA, ISchema *SchemaB);

template <class Interface>
class TCompareResultsDisplay : public TCompareDisplay<Interface>
{
public:
    explicit TCompareResultsDisplay(const DisplayVersion &Version) : m_version(Version) {}

    bool DisplaySchemaCompare(IDisplayList *List, bool AllTriggers) override
    {
        return this->runOperation(QStringLiteral("Error in DisplaySchemaCompare: "), [&](DisplayOperation &op) {
            op.clearList(List);
            required(this->FSchemaCompare.get(), "Schema comparison");
            fillSchemaCompare(op, m_version, this->FOptions.get(), this->FSchemaCompare.get(), labels(), List,
                              AllTriggers);
        });
    }
    bool RefreshSchemaCompareItem(ICompareItem *Item) override
    {
        return this->runOperation(QStringLiteral("Error in RefreshSchemaCompareItem: "), [&](DisplayOperation &) {
            required(this->FSchemaCompare.get(), "Schema comparison");
            refreshCompareItem(this->FSchemaCompare.get(), Item, labels());
        });
    }
    bool RefreshSchemaCompareList(IDisplayList *List) override
    {
        return this->runOperation(QStringLiteral("Error in RefreshSchemaCompareList: "), [&](DisplayOperation &) {
            required(this->FSchemaCompare.get(), "Schema comparison");
            const CompareLabels names = labels();
            for (int i = 0, n = required(List, "List")->Count(); i < n; ++i)
                refreshCompareItem(this->FSchemaCompare.get(), entryAs<ICompareItem>(List, i, "comparison item").get(),
                                   names);
        });
    }

protected:
    CompareLabels labels() const { return compareLabels(this->FSchemaA.get(), this->FSchemaB.get()); }

    const DisplayVersion &m_version;
};

} // namespace tamzo::display
