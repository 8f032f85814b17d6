#pragma once
// The order-keeping store behind every shared list.

#include "events/ievents.h"

#include "com/unknown.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace tamzo::shared {

// Hands an error text with code 0 to the events object; when there is none
// nothing happens, when it raises the text is shown plainly after
// "DLL Error: ".
void reportError(IEvents *events, const QString &text);

// The order of two sort values: invalid values first, numbers by value,
// everything else as text without regard to letter case. Negative, zero or
// positive.
int compareSortValues(const QVariant &a, const QVariant &b);

// A sort field as callers write it ("\"ID\"") without its quotation marks.
QString unquotedField(const QString &field);

// The items of one list in the order added (null entries allowed), and the
// events object that receives the list's reports. Not thread-safe: lists
// belong to the main thread.
class ItemStore
{
public:
    void setEvents(IEvents *events) { m_events = com::ComPtr<IEvents>(events); }
    IEvents *events() const { return m_events.get(); }

    // Appends; answers the new item's position.
    int add(com::IDispatch *item);
    // The item at `index`, or false, a null item and a report naming
    // `operation` when out of range.
    bool getItem(int index, com::ComPtr<com::IDispatch> &item, const char *operation = "GetItem") const;
    // Removes the item at `index` (later items move down), or false and a
    // report when out of range.
    bool remove(int index);
    int count() const { return int(m_items.size()); }
    void clear() { m_items.clear(); }

    // Sorts stably by the key that `keyOf` gives each item; keyOf answers
    // false for an item it cannot key, which leaves the order unchanged and
    // answers false.
    using KeyOf = std::function<bool(com::IDispatch *item, QVariant &key)>;
    bool sort(const KeyOf &keyOf);

private:
    std::vector<com::ComPtr<com::IDispatch>> m_items;
    com::ComPtr<IEvents> m_events;
};

} // namespace tamzo::shared
