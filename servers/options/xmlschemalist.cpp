/*
 * Turns a user list XML file into a schema selection list object. Load checks the root's name,
 * finds the first item below it and then walks that item's following siblings, adding one entry
 * for each. Standard exceptions raised on the way become a single report and a false answer. The
 * destructor calls Clear on the list even if a caller still holds a reference, so entries must be
 * taken over while the reader lives.
 */
#include "xmlschemalist.h"

#include "eventhelpers.h"
#include "xml/xmlnodes.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace tamzo::options {

namespace {

pugi::xml_node nextUserItem(pugi::xml_node item)
{
    for (pugi::xml_node node = item.next_sibling(); node; node = node.next_sibling())
        if (xml::hasName(node, QStringLiteral("useritem")))
            return node;
    return {};
}

} // namespace

TXMLSchemaList::~TXMLSchemaList()
{
    if (!m_schemaList)
        return;
    // Destructors do not let exceptions out by default, so one escaping from Clear would end the
    // program.
    try {
        m_schemaList->Clear();
    } catch (...) {
    }
    m_schemaList.reset();
}

bool TXMLSchemaList::Load(const QString &Value, IEvents *EventHandler)
{
    // Stored before the try block because the catch block reports through it.
    m_events = com::ComPtr<IEvents>(EventHandler);
    try {
        pugi::xml_document document;
        QString error;
        if (!xml::loadFile(document, Value, &error))
            throw std::runtime_error(error.toStdString());

        const pugi::xml_node root = document.document_element();
        if (!root || !xml::hasName(root, QStringLiteral("userlist"))) {
            StoreErrorDetails(m_events.get(), QString::fromUtf8(kUserListNotFound), kUserListNotFoundCode);
            return false;
        }

        pugi::xml_node item = xml::GetNode(root, QStringLiteral("useritem"));
        // Returning before the list is created is what leaves it null for a file without items.
        if (!item)
            return true;

        m_schemaList = CoSchemaSelectionList::Create();
        m_schemaList->Initialise(m_events.get());
        for (; item; item = nextUserItem(item)) {
            const com::ComPtr<ISchemaSelectionItem> entry = CoSchemaSelectionItem::Create();
            entry->Initialise();
            QString name = xml::FindNodeText(item, QStringLiteral("username"));
            // A name broken across lines is joined with nothing between: "two", line end, "lines"
            // becomes "twolines".
            name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            entry->SetName(name);
            entry->SetSelected(xml::FindNodeBool(item, QStringLiteral("default"), false) ? com::WordTrue
                                                                                        : com::WordFalse);
            int index = 0;
            if (!m_schemaList->Add(entry.get(), index))
                throw std::runtime_error("The schema could not be added to the list");
        }
        return true;
    } catch (const std::exception &error) {
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in TXMLSchemaList.Load: ") + com::exceptionMessage(error), 0);
        return false;
    }
}

} // namespace tamzo::options
