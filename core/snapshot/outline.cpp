#include "outline.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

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

namespace {

// Calls Fn(0) ... Fn(Count - 1), each but the first on a thread of its
// own (on the calling thread when no thread can be had); returns when
// all have returned.
template <class Fn>
void sideBySide(std::size_t count, const Fn &fn)
{
    std::vector<std::jthread> helpers; // joined however this block is left
    for (std::size_t i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(fn, i);
        } catch (const std::system_error &) {
            fn(i);
        }
    }
    fn(0);
}

} // namespace

bool readFile(int descriptor, char *buffer, std::size_t size, std::size_t parts)
{
    parts = std::max<std::size_t>(1, std::min(parts, size));
    std::vector<char> ok(parts, 0);
    const auto read = [&](std::size_t i) {
        std::size_t at = size / parts * i;
        const std::size_t to = i + 1 == parts ? size : size / parts * (i + 1);
        while (at < to) {
            const ssize_t n = pread(descriptor, buffer + at, to - at, off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            at += std::size_t(n);
        }
        ok[i] = 1;
    };
    sideBySide(parts, read);
    return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; });
}

std::size_t threadsFor(std::size_t size)
{
    constexpr std::size_t Share = 4 * 1024 * 1024;
    const unsigned processors = std::thread::hardware_concurrency();
    return std::max<std::size_t>(1, std::min<std::size_t>(processors ? processors : 1, size / Share));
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

namespace {

using Byte = unsigned char;

// What one stretch of the text holds, found without knowing how deep in
// the tree the stretch begins (see Outline::scan). Depths are counted from
// the stretch's beginning: 1 for an element opened at that level.
struct Stretch
{
    // A start tag that may lie on the outline's three levels, or that has
    // an item's name.
    struct Tag
    {
        std::size_t begin; // offset of its "<"
        std::size_t end; // offset after its end tag; 0 while open
        const Byte *name;
        std::uint32_t nameLength;
        int depth;
        int item; // index in Items, or -1
        bool candidate; // may lie on the outline's levels
        bool hasChildNodes;
    };
    // An end tag of an element opened before the stretch: its name is
    // matched when the stretches are joined.
    struct Close
    {
        const Byte *name;
        std::uint32_t nameLength;
        std::size_t begin; // offset of its "<"
        std::size_t end; // offset after it
    };
    struct Open
    {
        const Byte *name;
        std::size_t nameLength;
        std::size_t content; // offset where its content begins
        int tag; // index in tags, or -1
    };

    std::vector<Tag> tags;
    std::vector<Close> closes; // in order
    std::vector<Open> open; // still open at the stretch's end
    std::vector<int> firstWanted; // per name of Wanted: a tag index, Outline::Deep or Outline::None
    bool ok = true;
};

// Reads the tags of Text[From, To) (From at a "<" or at To); the first
// stretch begins at the root's level. A tag may run past To: only whole
// tags begin before it.
void scanStretch(const Byte *text, const Byte *textEnd, const Byte *from, const Byte *to, bool first,
                 const NameSet &wanted, const NameSet &items, Stretch &out)
{
    out.firstWanted.assign(wanted.size(), Outline::None);
    if (std::memchr(from, 0, std::size_t(to - from))) {
        out.ok = false; // the loops below stop at a null
        return;
    }
    const auto fail = [&out] { out.ok = false; };
    const auto offset = [text](const Byte *at) { return std::size_t(at - text); };
    // An element of a later stretch is at least at level 2 while the root
    // is open: it is on the outline's levels only when no deeper than 2 +
    // the least depth met so far (the stretch's start is at least 1 -
    // that least depth deep). The first stretch knows its depths.
    const int reach = first ? 3 : 2;
    int depth = 0;
    int least = 0;
    out.open.reserve(64);
    const Byte *p = from;
    for (;;) {
        // Text up to the next tag (or the stretch's end).
        const Byte *lt = p;
        if (lt >= to)
            break;
        if (*lt != '<') {
            lt = static_cast<const Byte *>(std::memchr(p, '<', std::size_t(to - p)));
            if (!lt)
                break;
        }
        p = lt + 1;
        if (*p == '/') {
            ++p;
            if (out.open.empty()) {
                // Closes an element of an earlier stretch: "</", a name, ">".
                const Byte *name = p;
                while (kNameCharacters[*p] & NameFollow)
                    ++p;
                if (*p != '>')
                    return fail();
                out.closes.push_back(Stretch::Close{name, std::uint32_t(p - name), offset(lt), offset(p + 1)});
                ++p;
            } else {
                // The end tag of the open element: its name and ">".
                const Stretch::Open &o = out.open.back();
                if (std::size_t(textEnd - p) <= o.nameLength || std::memcmp(p, o.name, o.nameLength) != 0 ||
                    p[o.nameLength] != '>')
                    return fail(); // another name, or blanks in the tag
                p += o.nameLength + 1;
                if (o.tag >= 0) {
                    Stretch::Tag &t = out.tags[std::size_t(o.tag)];
                    t.end = offset(p);
                    t.hasChildNodes = offset(lt) > o.content;
                }
                out.open.pop_back();
            }
            --depth;
            least = std::min(least, depth);
            continue;
        }
        // A start tag: its name, hashed as it is read.
        const Byte *name = p;
        Byte c = *p;
        if (!(kNameCharacters[c] & NameStart))
            return fail(); // a comment, a declaration, an instruction, CDATA: the whole tree is read
        unsigned flags = 0;
        do {
            flags |= kNameCharacters[c];
            c = *++p;
        } while (kNameCharacters[c] & NameFollow);
        const std::size_t nameLength = std::size_t(p - name);
        bool empty = false;
        if (c == '>') {
            ++p;
        } else if (c == '/' && p[1] == '>') {
            empty = true;
            p += 2;
        } else {
            return fail(); // attributes, blanks in the tag
        }
        ++depth;
        const char *const nameText = reinterpret_cast<const char *>(name);
        const bool slow = flags & NameSpecial;
        const std::uint32_t hash = NameSet::hash(nameText, nameLength);
        const auto match = [&](const NameSet &set) {
            return slow ? set.matchSlowly(nameText, nameLength) : set.lookup(hash, nameText, nameLength);
        };
        const bool candidate = depth <= reach + least;
        const int w = first && depth < 2 ? -1 : match(wanted);
        const int item = first && depth < 3 ? -1 : match(items);
        int tag = -1;
        if (candidate || item >= 0) {
            tag = int(out.tags.size());
            out.tags.push_back(Stretch::Tag{offset(lt), empty ? offset(p) : 0, name, std::uint32_t(nameLength), depth,
                                            item, candidate, false});
        }
        if (w >= 0 && out.firstWanted[std::size_t(w)] == Outline::None)
            out.firstWanted[std::size_t(w)] = candidate ? tag : Outline::Deep;
        if (empty)
            --depth;
        else
            out.open.push_back(Stretch::Open{name, nameLength, offset(p), tag});
    }
}

} // namespace

bool Outline::scan(const char *text, std::size_t size, const NameSet &wanted, const NameSet &items,
                   std::size_t stretches)
{
    m_elements.clear();
    m_first.assign(wanted.size(), None);
    m_within.clear();
    m_deepElsewhere.clear();

    // The text must end with a null and hold none (each stretch looks for
    // one in its part).
    if (text[size] != 0)
        return false;
    const Byte *const begin = reinterpret_cast<const Byte *>(text);
    const Byte *p = begin;
    const Byte *const end = begin + size;
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    if (end - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && blank(char(p[5]))) {
        const std::string_view rest(reinterpret_cast<const char *>(p), std::size_t(end - p));
        const std::size_t close = rest.find("?>");
        if (close == std::string_view::npos || std::memchr(p, 0, close) || !utf8Declaration(rest.substr(0, close)))
            return false;
        p += close + 2;
    }
    // Blanks, then the root.
    const Byte *root = static_cast<const Byte *>(std::memchr(p, '<', std::size_t(end - p)));
    if (!root || !onlyBlanks(reinterpret_cast<const char *>(p), reinterpret_cast<const char *>(root)))
        return false;

    // The text after the root's "<" is cut into stretches at a "<" each,
    // read side by side on threads of their own, then joined in order:
    // each stretch's depths are then known from the elements left open
    // before it.
    std::vector<const Byte *> cuts{root};
    stretches = std::max<std::size_t>(1, std::min(stretches, std::size_t(end - root)));
    for (std::size_t i = 1; i < stretches; ++i) {
        const Byte *at = std::max(cuts.back() + 1, root + std::size_t(end - root) / stretches * i);
        at = at < end ? static_cast<const Byte *>(std::memchr(at, '<', std::size_t(end - at))) : nullptr;
        if (!at)
            break;
        cuts.push_back(at);
    }
    cuts.push_back(end);
    std::vector<Stretch> parts(cuts.size() - 1);
    sideBySide(parts.size(), [&](std::size_t i) {
        scanStretch(begin, end, cuts[i], cuts[i + 1], i == 0, wanted, items, parts[i]);
    });

    // The joining: the elements of the first three levels in document
    // order, each with its parent and next sibling.
    struct Open
    {
        const Byte *name;
        std::size_t nameLength;
        std::size_t content;
        int index; // in m_elements, or None below level 3
    };
    std::vector<Open> open;
    std::array<int, 4> latest{None, None, None, None}; // the last element begun on levels 1 to 3
    std::array<int, 4> lastChild{None, None, None, None}; // on levels 2 and 3: the last of the latest parent
    std::vector<int> indexes;
    for (Stretch &part : parts) {
        if (!part.ok)
            return false;
        if (&part != &parts.front() && open.empty())
            return false; // an element after the root
        const int start = int(open.size());
        indexes.assign(part.tags.size(), None);
        for (std::size_t t = 0; t < part.tags.size(); ++t) {
            const Stretch::Tag &tag = part.tags[t];
            const int depth = start + tag.depth;
            if (depth < 1)
                return false; // an end tag too many before it
            if (tag.candidate && depth <= 3) {
                if (depth == 1 && latest[1] != None)
                    return false; // a second element at the top
                const int index = int(m_elements.size());
                Element e{};
                e.name = reinterpret_cast<const char *>(tag.name);
                e.nameLength = tag.nameLength;
                e.depth = std::uint8_t(depth);
                e.hasChildNodes = tag.hasChildNodes;
                e.begin = tag.begin;
                e.end = tag.end;
                e.parent = depth > 1 ? latest[std::size_t(depth - 1)] : None;
                if (depth == 2) {
                    e.within = int(m_within.size());
                    m_within.emplace_back(items.size(), None);
                    m_deepElsewhere.emplace_back(items.size(), false);
                }
                if (depth > 1) {
                    if (lastChild[std::size_t(depth)] >= 0)
                        m_elements[std::size_t(lastChild[std::size_t(depth)])].nextSibling = index;
                    lastChild[std::size_t(depth)] = index;
                }
                latest[std::size_t(depth)] = index;
                if (depth < 3)
                    lastChild[std::size_t(depth + 1)] = None;
                m_elements.push_back(e);
                indexes[t] = index;
            }
            if (tag.item >= 0 && depth >= 3) {
                if (latest[2] == None || (depth >= 4 && latest[3] == None))
                    return false; // not reached in a file of whole elements
                const std::size_t row = std::size_t(m_elements[std::size_t(latest[2])].within);
                int &slot = m_within[row][std::size_t(tag.item)];
                if (slot == None)
                    slot = indexes[t] >= 0 ? indexes[t] : Deep;
                // Below an item of another name: a reader that lets its
                // items go could still find it there.
                const Element &level3 = m_elements[std::size_t(latest[3])];
                if (depth >= 4 && items.match(level3.name, level3.nameLength) != tag.item)
                    m_deepElsewhere[row][std::size_t(tag.item)] = true;
            }
        }
        for (std::size_t w = 0; w < wanted.size(); ++w) {
            const int found = part.firstWanted[w];
            if (m_first[w] == None && found != None)
                m_first[w] = found >= 0 && indexes[std::size_t(found)] >= 0 ? indexes[std::size_t(found)] : Deep;
        }
        // The end tags of elements opened before it, then what it leaves
        // open.
        for (const Stretch::Close &close : part.closes) {
            if (open.empty())
                return false;
            const Open &o = open.back();
            if (close.nameLength != o.nameLength || std::memcmp(close.name, o.name, o.nameLength) != 0)
                return false;
            if (o.index >= 0) {
                Element &e = m_elements[std::size_t(o.index)];
                e.end = close.end;
                e.hasChildNodes = close.begin > o.content;
            }
            open.pop_back();
        }
        for (const Stretch::Open &o : part.open)
            open.push_back(Open{o.name, o.nameLength, o.content, o.tag >= 0 ? indexes[std::size_t(o.tag)] : None});
    }
    // One root, closed, and blanks after it.
    if (!open.empty() || m_elements.empty())
        return false;
    return onlyBlanks(text + m_elements.front().end, text + size);
}

} // namespace tamzo::snapshot
