#pragma once
// Node helpers shared by every XML file of the system (project file,
// snapshot file, schema selection list) over pugixml.
//
// Value conventions: each value is the text of an element of its own (no
// attributes); integers are written in decimal; Booleans are written "true"
// and "false" and read as those words in any letter case or as a number
// (non-zero is true). Elements are found by name without regard to letter
// case, depth first below the element that holds them.
//
// Where a helper takes a base node, pass the document itself to search the
// whole document (pugi::xml_document is a node). A null base node finds
// nothing and reads as empty.

#include <QString>

#include <pugixml.hpp>

namespace tamzo::xml {

// The first element named `name` (ignoring case, namespace prefix ignored)
// met walking from `base` itself through its following siblings, each one
// checked before its own children are searched (pre-order).
pugi::xml_node GetChildNode(pugi::xml_node base, const QString &name);

// The first element named `name` (ignoring case) among the descendants of
// `base` in document order, `base` itself excluded; null when none.
pugi::xml_node GetNode(pugi::xml_node base, const QString &name);

// Walks like GetChildNode, but an element matches only when, besides its
// name, one of its attributes has a value equal to `attrValue` ignoring case.
pugi::xml_node GetNodeAttr(pugi::xml_node base, const QString &name, const QString &attrValue);

// The value of the first attribute named `attrName` (ignoring case) of
// GetNode(base, name); empty when the element or the attribute is missing.
QString GetNodeAttrText(pugi::xml_node base, const QString &name, const QString &attrName);

// Whether `node` is a text element: exactly one child, and that child a
// text node (a CDATA section does not count).
bool isTextElement(pugi::xml_node node);

// The text of a text element with every line end turned into CR LF (lone
// CR characters stay); empty for any other node.
QString elementText(pugi::xml_node node);

// The text of GetNode(base, name) with its line ends as CR LF; empty when
// the element is missing or is not a text element.
QString FindNodeTextNoStrip(pugi::xml_node base, const QString &name);
// FindNodeTextNoStrip with every CR LF removed: the value as one line.
QString FindNodeText(pugi::xml_node base, const QString &name);
// FindNodeText in upper case (locale-aware).
QString FindNodeUpperText(pugi::xml_node base, const QString &name);
// FindNodeText read as a 32-bit decimal integer; `defaultValue` when the
// element is missing, empty or not a number.
int FindNodeInt(pugi::xml_node base, const QString &name, int defaultValue);
// FindNodeText read as a Boolean (parseBool); `defaultValue` when the
// element is missing, empty or unreadable.
bool FindNodeBool(pugi::xml_node base, const QString &name, bool defaultValue);

// Reads a Boolean text: "true" or "false" in any letter case, or a 32-bit
// number (non-zero is true). `ok` is false for any other text, the empty
// text included.
bool parseBool(const QString &text, bool &ok);
// Reads a 32-bit decimal integer (blanks around it allowed).
int parseInt(const QString &text, bool &ok);

// Writing: appends an element `name` to `parent` holding the value as its
// text, and answers the new element.
pugi::xml_node appendTextElement(pugi::xml_node parent, const QString &name, const QString &value);
pugi::xml_node appendIntElement(pugi::xml_node parent, const QString &name, int value);
pugi::xml_node appendBoolElement(pugi::xml_node parent, const QString &name, bool value);
pugi::xml_node appendElement(pugi::xml_node parent, const QString &name);

// Loads a file into `doc` (which is reset first); false with a message in
// `error` when the file cannot be read or is not well-formed XML.
bool loadFile(pugi::xml_document &doc, const QString &fileName, QString *error = nullptr);
// Saves `doc` as UTF-8 with an XML declaration, written whole (SaveFile):
// false with a message in `error`, ending in the system's words, when the
// file cannot be written; an earlier file of the name then stays as it was.
bool saveFile(const pugi::xml_document &doc, const QString &fileName, QString *error = nullptr);

// The name of a node without its namespace prefix.
QString localName(pugi::xml_node node);
// Whether `node` is an element named `name` (ignoring case and any
// namespace prefix).
bool hasName(pugi::xml_node node, const QString &name);

} // namespace tamzo::xml
