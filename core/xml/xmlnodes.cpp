/*
 * Finds, reads and writes elements of a pugixml tree by name. The searches share one iterative
 * pre-order walk and differ in where it starts and what it tests. The typed readers build on them:
 * they take the text with its line ends removed, convert it and fall back to the default when that
 * fails. The append functions produce the layout those readers expect, and whole documents pass
 * between tree and disk through a memory buffer. Nodes handed out are handles into the caller's
 * document and become invalid when it is reset, which loading does first.
 */
#include "xmlnodes.h"

#include "files/savefile.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace tamzo::xml {
namespace {

// Compares element names without regard to letter case. Names are nearly
// always plain ASCII, so that case is answered on the UTF-8 bytes without
// building a QString per node.
class NameMatcher
{
public:
    explicit NameMatcher(const QString &name) : m_name(name), m_utf8(name.toUtf8())
    {
        m_ascii = true;
        for (char c : m_utf8)
            if (static_cast<unsigned char>(c) >= 0x80)
                m_ascii = false;
    }

    // Only the candidate loses its prefix: x:SOUND is compared as SOUND, but a sought name that
    // itself contains a colon matches nothing.
    bool matches(const char *candidate) const
    {
        const char *colon = std::strrchr(candidate, ':');
        const char *local = colon ? colon + 1 : candidate;
        if (m_ascii) {
            const char *p = local;
            qsizetype i = 0;
            for (; *p && i < m_utf8.size(); ++p, ++i) {
                const unsigned char a = static_cast<unsigned char>(*p);
                // Case folding can equate a non-ASCII letter with an ASCII one (the Kelvin sign
                // with k), so bytes cannot decide here; the whole local name is compared afresh,
                // not just the rest.
                if (a >= 0x80)
                    return slowMatch(local);
                if (asciiLower(a) != asciiLower(static_cast<unsigned char>(m_utf8[i])))
                    return false;
            }
            // The sought name is used up but the candidate goes on: "struct" against "Structure"
            // leaves "ure", a mismatch found without building a QString.
            if (*p)
                return containsNonAscii(p) && slowMatch(local);
            // The candidate has ended; "structure" against "Struct" stops at 6 of 9 bytes and
            // fails.
            return i == m_utf8.size();
        }
        return slowMatch(local);
    }

private:
    static unsigned char asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
    static bool containsNonAscii(const char *p)
    {
        for (; *p; ++p)
            if (static_cast<unsigned char>(*p) >= 0x80)
                return true;
        return false;
    }
    bool slowMatch(const char *local) const
    {
        return QString::fromUtf8(local).compare(m_name, Qt::CaseInsensitive) == 0;
    }

    QString m_name;
    QByteArray m_utf8;
    bool m_ascii = true;
};

bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

QString fromUtf8(const char *text) { return QString::fromUtf8(text); }

// The first node met walking pre-order from `start` through its following
// siblings, each with its whole subtree before the next sibling, for which
// `found` holds. Walks with parent links rather than recursion, so that a
// file nested however deep cannot exhaust the stack.
template <class Found>
pugi::xml_node preOrderSearch(pugi::xml_node start, Found found)
{
    const pugi::xml_node top = start.parent(); // the walk ends on climbing back to it
    pugi::xml_node node = start;
    while (node) {
        if (found(node))
            return node;
        if (pugi::xml_node first = node.first_child()) {
            node = first;
            continue;
        }
        // At a leaf, climb to the nearest ancestor with a sibling left. Ancestors were tested on
        // the way down and are not tested again.
        while (!node.next_sibling()) {
            node = node.parent();
            // Checked before the parent's own next sibling is tried, or the walk would leave the
            // level it started on. A walk begun at the document has a null top and ends on the
            // null node.
            if (!node || node == top)
                return {};
        }
        node = node.next_sibling();
    }
    return {};
}

pugi::xml_node childSearch(pugi::xml_node start, const NameMatcher &name)
{
    // The element test matters for an empty name, which nameless text nodes would match.
    return preOrderSearch(start, [&](pugi::xml_node node) { return isElement(node) && name.matches(node.name()); });
}

bool hasAttributeValue(pugi::xml_node node, const QString &value)
{
    for (pugi::xml_attribute attr : node.attributes())
        if (fromUtf8(attr.value()).compare(value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

pugi::xml_node attrSearch(pugi::xml_node start, const NameMatcher &name, const QString &attrValue)
{
    return preOrderSearch(start, [&](pugi::xml_node node) {
        return isElement(node) && name.matches(node.name()) && hasAttributeValue(node, attrValue);
    });
}

// Collects the serialised document, so that it is written whole.
struct ByteWriter : pugi::xml_writer
{
    QByteArray bytes;
    // pugixml may deliver the output in several chunks, so each call appends.
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

pugi::xml_node GetChildNode(pugi::xml_node base, const QString &name)
{
    if (!base)
        return {};
    return childSearch(base, NameMatcher(name));
}

pugi::xml_node GetNode(pugi::xml_node base, const QString &name)
{
    if (!base || !base.first_child())
        return {};
    // Starting at the first child makes base the node where the climb ends, which confines the
    // walk to its subtree. Starting at base itself would go on into its siblings, as in
    // GetChildNode.
    return childSearch(base.first_child(), NameMatcher(name));
}

pugi::xml_node GetNodeAttr(pugi::xml_node base, const QString &name, const QString &attrValue)
{
    if (!base)
        return {};
    return attrSearch(base, NameMatcher(name), attrValue);
}

QString GetNodeAttrText(pugi::xml_node base, const QString &name, const QString &attrName)
{
    const pugi::xml_node node = GetNode(base, name);
    if (!node)
        return {};
    const NameMatcher attr(attrName);
    // Prefixes are ignored for attributes too: xml:id answers to id.
    for (pugi::xml_attribute a : node.attributes())
        if (attr.matches(a.name()))
            return fromUtf8(a.value());
    return {};
}

bool isTextElement(pugi::xml_node node)
{
    if (!node)
        return false;
    const pugi::xml_node child = node.first_child();
    return child && !child.next_sibling() && child.type() == pugi::node_pcdata;
}

QString elementText(pugi::xml_node node)
{
    if (!isTextElement(node))
        return {};
    QString text = fromUtf8(node.first_child().value());
    // CR LF is first reduced to LF, because the next step would otherwise turn it into CR CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString FindNodeTextNoStrip(pugi::xml_node base, const QString &name)
{
    return elementText(GetNode(base, name));
}

QString FindNodeText(pugi::xml_node base, const QString &name)
{
    return FindNodeTextNoStrip(base, name).remove(QLatin1String("\r\n"));
}

QString FindNodeUpperText(pugi::xml_node base, const QString &name)
{
    // The result can depend on the user's locale: Turkish turns i into a dotted capital.
    return QLocale::system().toUpper(FindNodeText(base, name));
}

int parseInt(const QString &text, bool &ok)
{
    // Base 10 is fixed, so 010 is ten and 0x10 fails, as does a value outside the 32-bit range.
    return text.trimmed().toInt(&ok, 10);
}

bool parseBool(const QString &text, bool &ok)
{
    ok = true;
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const double number = t.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        ok = false;
        return false;
    }
    return number != 0.0;
}

int FindNodeInt(pugi::xml_node base, const QString &name, int defaultValue)
{
    bool ok = false;
    // Line ends are already gone from the text, so 4 and 2 on separate lines read as 42.
    const int value = parseInt(FindNodeText(base, name), ok);
    return ok ? value : defaultValue;
}

bool FindNodeBool(pugi::xml_node base, const QString &name, bool defaultValue)
{
    bool ok = false;
    const bool value = parseBool(FindNodeText(base, name), ok);
    return ok ? value : defaultValue;
}

pugi::xml_node appendElement(pugi::xml_node parent, const QString &name)
{
    return parent.append_child(name.toUtf8().constData());
}

pugi::xml_node appendTextElement(pugi::xml_node parent, const QString &name, const QString &value)
{
    pugi::xml_node node = appendElement(parent, name);
    // An empty value gets no text child; elementText answers an empty string for such an element.
    if (!value.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
    return node;
}

pugi::xml_node appendIntElement(pugi::xml_node parent, const QString &name, int value)
{
    return appendTextElement(parent, name, QString::number(value));
}

pugi::xml_node appendBoolElement(pugi::xml_node parent, const QString &name, bool value)
{
    return appendTextElement(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool loadFile(pugi::xml_document &doc, const QString &fileName, QString *error)
{
    // Done before the file is opened, so that a failure to open also leaves the document empty.
    doc.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    // load_buffer parses a copy of its own, so the tree does not depend on data, which is freed on
    // return.
    const pugi::xml_parse_result result = doc.load_buffer(data.constData(), size_t(data.size()));
    if (!result) {
        if (error)
            *error = QStringLiteral("\"%1\" is not well-formed XML: %2 at offset %3")
                         .arg(fileName, QString::fromUtf8(result.description()))
                         .arg(qlonglong(result.offset));
        // After a parse error pugixml keeps the nodes read so far; callers must not see half a
        // file.
        doc.reset();
        return false;
    }
    return true;
}

bool saveFile(const pugi::xml_document &doc, const QString &fileName, QString *error)
{
    ByteWriter writer;
    // Serialised into memory first, so that writing starts only when the text is complete.
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    QString why;
    if (!WriteFileWhole(fileName, writer.bytes, &why)) {
        if (error)
            *error = QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, why);
        return false;
    }
    return true;
}

QString localName(pugi::xml_node node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return fromUtf8(colon ? colon + 1 : name);
}

bool hasName(pugi::xml_node node, const QString &name)
{
    return isElement(node) && NameMatcher(name).matches(node.name());
}

} // namespace tamzo::xml
