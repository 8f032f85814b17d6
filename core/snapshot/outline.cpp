#include "outline.h"

#include <algorithm>
#include <string_view>

namespace tamzo::snapshot {

bool sameElementName(const char *name, std::size_t n, const QByteArray &lower)
{
    if (n == std::size_t(lower.size()) && equalsIgnoringAsciiCase(name, lower.constData(), n))
        return true;
    return hasNonAscii(name, n) && QString::fromUtf8(name, qsizetype(n)).toLower() == QString::fromUtf8(lower);
}

NameSet::NameSet(std::vector<const char *> names) : m_names(std::move(names))
{
    m_first.fill(0);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::size_t n = std::strlen(m_names[i]);
        m_next.push_back(0);
        if (n == 0 || n >= kLengths)
            continue;
        // Chain the names of one slot: m_first and m_next hold index + 1.
        std::uint16_t *slot = &m_first[n * 128 + (lowerAscii(static_cast<unsigned char>(m_names[i][0])) & 0x7F)];
        while (*slot)
            slot = &m_next[*slot - 1];
        *slot = std::uint16_t(i + 1);
    }
}

int NameSet::matchUnicode(const char *local, std::size_t n) const
{
    const QString text = QString::fromUtf8(local, qsizetype(n));
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (text.compare(QLatin1String(m_names[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Outline::firstWithin(int index, std::size_t i) const
{
    const int row = m_elements[std::size_t(index)].within;
    return row < 0 ? None : m_within[std::size_t(row)][i];
}

bool Outline::deepElsewhere(int index, std::size_t i) const
{
    const int row = m_elements[std::size_t(index)].within;
    return row >= 0 && m_deepElsewhere[std::size_t(row)][i];
}

namespace {

// The characters of names as the parser reads them (bytes of UTF-8
// sequences included).
bool nameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool nameChar(unsigned char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool onlyBlanks(const char *p, const char *end)
{
    for (; p < end; ++p)
        if (!blank(*p))
            return false;
    return true;
}

// The declaration names no encoding, or UTF-8.
bool utf8Declaration(std::string_view declaration)
{
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return true;
    std::size_t p = at + 8;
    while (p < declaration.size() && blank(declaration[p]))
        ++p;
    if (p >= declaration.size() || declaration[p] != '=')
        return false;
    ++p;
    while (p < declaration.size() && blank(declaration[p]))
        ++p;
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\''))
        return false;
    const char quote = declaration[p++];
    const std::size_t close = declaration.find(quote, p);
    if (close == std::string_view::npos)
        return false;
    const std::string_view name = declaration.substr(p, close - p);
    return (name.size() == 5 && equalsIgnoringAsciiCase(name.data(), "utf-8", 5)) ||
           (name.size() == 4 && equalsIgnoringAsciiCase(name.data(), "utf8", 4));
}

} // namespace

bool Outline::scan(const char *text, std::size_t size, const NameSet &wanted, const NameSet &items)
{
    m_elements.clear();
    m_first.assign(wanted.size(), None);
    m_within.clear();
    m_deepElsewhere.clear();

    if (std::memchr(text, 0, size))
        return false;
    const char *p = text;
    const char *const end = text + size;
    if (size >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
        p += 3;
    if (end - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && blank(p[5])) {
        const std::string_view rest(p, std::size_t(end - p));
        const std::size_t close = rest.find("?>");
        if (close == std::string_view::npos || !utf8Declaration(rest.substr(0, close)))
            return false;
        p += close + 2;
    }

    // The open elements.
    struct Open
    {
        const char *name;
        std::size_t nameLength;
        int index; // in m_elements, or None below level 3
        const char *content; // where its content begins
        int lastChild; // of the ones in m_elements
    };
    std::vector<Open> open;
    open.reserve(64);
    bool rootDone = false;
    while (p < end) {
        const char *lt = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
        if (open.empty() && !onlyBlanks(p, lt ? lt : end))
            return false; // text outside the root
        if (!lt)
            break;
        p = lt + 1;
        if (p >= end)
            return false;
        const bool closing = *p == '/';
        if (closing)
            ++p;
        const char *name = p;
        if (p >= end || !nameStart(static_cast<unsigned char>(*p)))
            return false; // a comment, a declaration, an instruction, CDATA: the whole tree is read
        while (p < end && nameChar(static_cast<unsigned char>(*p)))
            ++p;
        const std::size_t nameLength = std::size_t(p - name);
        if (closing) {
            if (p >= end || *p != '>' || open.empty())
                return false;
            const Open &o = open.back();
            if (o.nameLength != nameLength || std::memcmp(o.name, name, nameLength) != 0)
                return false;
            ++p;
            if (o.index >= 0) {
                Element &e = m_elements[std::size_t(o.index)];
                e.end = std::size_t(p - text);
                e.hasChildNodes = lt > o.content;
            }
            open.pop_back();
            if (open.empty())
                rootDone = true;
            continue;
        }
        bool empty = false;
        if (p < end && *p == '>') {
            ++p;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '>') {
            empty = true;
            p += 2;
        } else {
            return false; // attributes, blanks in the tag
        }
        if (open.empty() && rootDone)
            return false; // a second element at the top
        const std::size_t depth = open.size() + 1;
        int index = None;
        if (depth <= 3) {
            index = int(m_elements.size());
            Element e{};
            e.name = name;
            e.nameLength = std::uint32_t(nameLength);
            e.depth = std::uint8_t(depth);
            e.hasChildNodes = false;
            e.begin = std::size_t(lt - text);
            e.end = empty ? std::size_t(p - text) : 0;
            e.parent = open.empty() ? -1 : open.back().index;
            if (depth == 2) {
                e.within = int(m_within.size());
                m_within.emplace_back(items.size(), None);
                m_deepElsewhere.emplace_back(items.size(), false);
            }
            if (!open.empty()) {
                Open &parent = open.back();
                if (parent.lastChild >= 0)
                    m_elements[std::size_t(parent.lastChild)].nextSibling = index;
                parent.lastChild = index;
            }
            m_elements.push_back(e);
        }
        if (depth >= 2) {
            const int w = wanted.match(name, nameLength);
            if (w >= 0 && m_first[std::size_t(w)] == None)
                m_first[std::size_t(w)] = index >= 0 ? index : Deep;
        }
        if (depth >= 3) {
            const int it = items.match(name, nameLength);
            if (it >= 0) {
                const Element &level2 = m_elements[std::size_t(open[1].index)];
                int &slot = m_within[std::size_t(level2.within)][std::size_t(it)];
                if (slot == None)
                    slot = index >= 0 ? index : Deep;
                // Below an item of another name: a reader that lets its
                // items go could still find it there.
                if (depth >= 4 && items.match(open[2].name, open[2].nameLength) != it)
                    m_deepElsewhere[std::size_t(level2.within)][std::size_t(it)] = true;
            }
        }
        if (!empty)
            open.push_back(Open{name, nameLength, index, p, None});
        else if (depth == 1)
            rootDone = true;
    }
    return open.empty() && rootDone;
}

} // namespace tamzo::snapshot
