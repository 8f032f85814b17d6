#include "outline.h"

#include <algorithm>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace tamzo::snapshot {

void preferLargePages(void *buffer, std::size_t size)
{
    constexpr std::size_t LargePage = 2 * 1024 * 1024;
    if (size < 4 * LargePage)
        return; // too small to gain
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(buffer) + page - 1) & ~std::uintptr_t(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~std::uintptr_t(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

bool sameElementName(const char *name, std::size_t n, const QByteArray &lower)
{
    if (n == std::size_t(lower.size()) && equalsIgnoringAsciiCase(name, lower.constData(), n))
        return true;
    return hasNonAscii(name, n) && QString::fromUtf8(name, qsizetype(n)).toLower() == QString::fromUtf8(lower);
}

NameSet::NameSet(std::vector<const char *> names) : m_names(std::move(names))
{
    std::size_t slots = 16;
    while (slots < 4 * m_names.size())
        slots *= 2;
    m_table.assign(slots, 0);
    m_mask = std::uint32_t(slots - 1);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::size_t n = std::strlen(m_names[i]);
        const std::uint32_t h = n ? hash(m_names[i], n) : 0;
        m_hashes.push_back(h);
        m_lengths.push_back(n);
        std::uint32_t slot = h & m_mask;
        while (m_table[slot])
            slot = (slot + 1) & m_mask;
        m_table[slot] = std::uint16_t(i + 1);
    }
}

int NameSet::matchSlowly(const char *element, std::size_t n) const
{
    const char *local = element;
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(element[i]);
        if (c == ':')
            local = element + i + 1;
        else if (c >= 0x80)
            ascii = false;
    }
    const std::size_t length = std::size_t(element + n - local);
    if (ascii)
        return length ? lookup(hash(local, length), local, length) : -1;
    const QString text = QString::fromUtf8(local, qsizetype(length));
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
// sequences included): whether one may begin a name, follow in it, and
// needs the slow way of matching (NameSet::special).
enum : std::uint8_t { NameStart = 1, NameFollow = 2, NameSpecial = 4 };
constexpr std::array<std::uint8_t, 256> nameCharacters()
{
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool follow = start || (c >= '0' && c <= '9') || c == '.' || c == '-';
        t[std::size_t(c)] = std::uint8_t((start ? NameStart : 0) | (follow ? NameFollow : 0) |
                                         (NameSet::special(std::uint8_t(c)) ? NameSpecial : 0));
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> kNameCharacters = nameCharacters();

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

    // The text must end with a null and hold none: the loops below stop
    // at it.
    if (text[size] != 0 || std::memchr(text, 0, size))
        return false;
    using Byte = unsigned char;
    const Byte *const begin = reinterpret_cast<const Byte *>(text);
    const Byte *p = begin;
    const Byte *const end = begin + size;
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    if (end - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && blank(char(p[5]))) {
        const std::string_view rest(reinterpret_cast<const char *>(p), std::size_t(end - p));
        const std::size_t close = rest.find("?>");
        if (close == std::string_view::npos || !utf8Declaration(rest.substr(0, close)))
            return false;
        p += close + 2;
    }

    // The open elements.
    struct Open
    {
        const Byte *name;
        std::size_t nameLength;
        int index; // in m_elements, or None below level 3
        const Byte *content; // where its content begins
        int lastChild; // of the ones in m_elements
    };
    std::vector<Open> open;
    open.reserve(64);
    bool rootDone = false;
    for (;;) {
        // Text up to the next tag (or the end).
        // (the text holds no null before its end: memchr finds what the
        // parser would)
        const Byte *lt = p;
        if (*lt != '<') {
            lt = static_cast<const Byte *>(std::memchr(p, '<', std::size_t(end - p)));
            if (!lt)
                lt = end;
        }
        if (open.empty() && !onlyBlanks(reinterpret_cast<const char *>(p), reinterpret_cast<const char *>(lt)))
            return false; // text outside the root
        if (!*lt)
            break;
        p = lt + 1;
        if (*p == '/') {
            // The end tag of the open element: its name and ">".
            if (open.empty())
                return false;
            const Open &o = open.back();
            ++p;
            if (std::size_t(end - p) <= o.nameLength || std::memcmp(p, o.name, o.nameLength) != 0 ||
                p[o.nameLength] != '>')
                return false; // another name, or blanks in the tag
            p += o.nameLength + 1;
            if (o.index >= 0) {
                Element &e = m_elements[std::size_t(o.index)];
                e.end = std::size_t(p - begin);
                e.hasChildNodes = lt > o.content;
            }
            open.pop_back();
            if (open.empty())
                rootDone = true;
            continue;
        }
        // A start tag: its name, hashed as it is read.
        const Byte *name = p;
        Byte c = *p;
        if (!(kNameCharacters[c] & NameStart))
            return false; // a comment, a declaration, an instruction, CDATA: the whole tree is read
        unsigned flags = 0;
        do {
            flags |= kNameCharacters[c];
            c = *++p;
        } while (kNameCharacters[c] & NameFollow);
        const std::size_t nameLength = std::size_t(p - name);
        const bool slow = flags & NameSpecial;
        const std::uint32_t hash = NameSet::hash(reinterpret_cast<const char *>(name), nameLength);
        bool empty = false;
        if (c == '>') {
            ++p;
        } else if (c == '/' && p[1] == '>') {
            empty = true;
            p += 2;
        } else {
            return false; // attributes, blanks in the tag
        }
        if (open.empty() && rootDone)
            return false; // a second element at the top
        const std::size_t depth = open.size() + 1;
        const char *const nameText = reinterpret_cast<const char *>(name);
        int index = None;
        if (depth <= 3) {
            index = int(m_elements.size());
            Element e{};
            e.name = nameText;
            e.nameLength = std::uint32_t(nameLength);
            e.depth = std::uint8_t(depth);
            e.hasChildNodes = false;
            e.begin = std::size_t(lt - begin);
            e.end = empty ? std::size_t(p - begin) : 0;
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
            const int w = slow ? wanted.matchSlowly(nameText, nameLength) : wanted.lookup(hash, nameText, nameLength);
            if (w >= 0 && m_first[std::size_t(w)] == None)
                m_first[std::size_t(w)] = index >= 0 ? index : Deep;
        }
        if (depth >= 3) {
            const int it = slow ? items.matchSlowly(nameText, nameLength) : items.lookup(hash, nameText, nameLength);
            if (it >= 0) {
                const Element &level2 = m_elements[std::size_t(open[1].index)];
                int &slot = m_within[std::size_t(level2.within)][std::size_t(it)];
                if (slot == None)
                    slot = index >= 0 ? index : Deep;
                // Below an item of another name: a reader that lets its
                // items go could still find it there.
                if (depth >= 4 &&
                    items.match(reinterpret_cast<const char *>(open[2].name), open[2].nameLength) != it)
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
