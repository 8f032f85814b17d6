#pragma once
// The schema selection list file ("users.xml"): schema names, each with a
// selected flag.
//
//   <userlist>
//     <useritem><username>dbo</username><default>True</default></useritem>
//     ...
//   </userlist>
//
// Element names are compared without regard to letter case. The items are
// the first "useritem" met depth first below the root and its following
// "useritem" siblings; in each, "username" (line ends removed; "" when
// missing) and "default" (a Boolean text; false when missing or
// unreadable) are found depth first below the item.

#include "events/ievents.h"
#include "shared/ishared.h"

#include "com/unknown.h"

#include <QString>

namespace tamzo::options {

class TXMLSchemaList
{
public:
    TXMLSchemaList() = default;
    // Empties the list it built (ignoring failures) and releases it.
    ~TXMLSchemaList();
    TXMLSchemaList(const TXMLSchemaList &) = delete;
    TXMLSchemaList &operator=(const TXMLSchemaList &) = delete;

    // Reads the file Value into a new list (kept in SchemaList). A root
    // other than "userlist" is reported to EventHandler with the code -15,
    // any other failure (a missing or malformed file, a list or item that
    // cannot be made) as "Error in TXMLSchemaList.Load: <message>" with the
    // code 0; both answer false. A file without items answers true and
    // builds no list.
    bool Load(const QString &Value, IEvents *EventHandler);

    // The list built by the last successful Load; null until then.
    com::ComPtr<ISchemaSelectionList> SchemaList() const { return m_schemaList; }
    void SetSchemaList(com::ComPtr<ISchemaSelectionList> list) { m_schemaList = std::move(list); }

private:
    com::ComPtr<ISchemaSelectionList> m_schemaList;
    com::ComPtr<IEvents> m_events; // the events object of the last Load
};

// The texts reported by TXMLSchemaList::Load.
inline constexpr const char *kUserListNotFound =
    "Error with users.xml##The userlist node was not found in the users.xml file located in the installation "
    "directory.";
inline constexpr int kUserListNotFoundCode = -15;

} // namespace tamzo::options
