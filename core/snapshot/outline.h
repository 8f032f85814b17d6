#pragma once
// Reading a snapshot file without building the whole tree of its elements.
//
// A parsed document costs about four times the file (every element is a
// tree node of its own), so a large snapshot is read item by item: one
// pass over the file's text (in stretches read side by side) finds its
// upper levels (the root, the kinds' collections, their items and the
// header values) and checks that the whole file is of the plain form the
// snapshot writer makes; each item's
// text is then parsed as a small document of its own when its kind is
// read, so that only the file's text and one item's tree are held at a
// time. A file of any other form (attributes, comments, another encoding,
// elements the readers look for below the upper levels ...) is parsed
// whole, as before: both ways give the same objects.
//
// Threading: an outline is used by one thread at a time; its scan reads
// the text on several.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tamzo::snapshot {

inline unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

inline bool equalsIgnoringAsciiCase(const char *a, const char *b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (lowerAscii(static_cast<unsigned char>(a[i])) != lowerAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

inline bool hasNonAscii(const char *s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return true;
    return false;
}

// Whether the element name Name (N bytes) is Lower, an element name in
// lower case, without regard to case.
bool sameElementName(const char *name, std::size_t n, const QByteArray &lower);

// A set of element names (ASCII) matched without regard to case, as the
// node helpers match them (namespace prefix ignored). Most elements met in
// a walk are not wanted: a name is hashed from its length and three of its
// letters (folded to lower case) and turned away by a table of the hashes
// before any comparison; only a name not found is looked at byte by byte,
// for a prefix or letters beyond ASCII that the slow way handles.
class NameSet
{
public:
    NameSet() = default;
    explicit NameSet(std::vector<const char *> names);
    std::size_t size() const { return m_names.size(); }
    const char *name(std::size_t i) const { return m_names[i]; }

    // The hash of the N bytes of Name (N > 0).
    static std::uint32_t hash(const char *name, std::size_t n)
    {
        const auto fold = [](char c) { return std::uint32_t(static_cast<unsigned char>(c) | 0x20u); };
        return std::uint32_t(n) * 0x9E3779B1u ^ fold(name[0]) ^ fold(name[n / 2]) << 8 ^ fold(name[n - 1]) << 16;
    }
    // Bytes that need the slow way: a namespace separator, or UTF-8.
    static constexpr bool special(unsigned char c) { return c == ':' || c >= 0x80; }

    // The index of the name that `element` (ended by a null) has, or -1.
    int match(const char *element) const { return match(element, std::strlen(element)); }
    // The same for the N bytes of Element.
    int match(const char *element, std::size_t n) const
    {
        if (n == 0)
            return -1;
        const int found = lookup(hash(element, n), element, n);
        if (found >= 0)
            return found; // equal to a name of the set: nothing special in it
        for (std::size_t i = 0; i < n; ++i)
            if (special(static_cast<unsigned char>(element[i])))
                return matchSlowly(element, n);
        return -1;
    }
    // The name of the set that the N bytes of Element are, with its
    // hash; -1 when none.
    int lookup(std::uint32_t hash, const char *element, std::size_t n) const
    {
        for (std::uint32_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const std::uint16_t entry = m_table[slot];
            if (!entry)
                return -1;
            const std::size_t i = entry - 1u;
            // Names are nearly always written as the set has them.
            if (m_hashes[i] == hash && m_lengths[i] == n &&
                (std::memcmp(element, m_names[i], n) == 0 || equalsIgnoringAsciiCase(element, m_names[i], n)))
                return int(i);
        }
    }
    // Any name: the local part after a prefix, compared as text when not
    // ASCII.
    int matchSlowly(const char *element, std::size_t n) const;

private:
    std::vector<const char *> m_names;
    std::vector<std::uint32_t> m_hashes;
    std::vector<std::size_t> m_lengths;
    std::vector<std::uint16_t> m_table{0}; // open addressing: index + 1, 0 free
    std::uint32_t m_mask = 0;
};

// Asks the system to back the whole pages of Size bytes at Buffer with
// large pages where it can: a large file's text is then read with a
// fraction of the page faults. Only advice; the memory stays the caller's.
void preferLargePages(void *buffer, std::size_t size);

// Reads Size bytes of the open file Descriptor from its start into
// Buffer, in Parts pieces side by side (each on a thread of its own, the
// calling one reading the first): a large file is then copied and its
// memory backed at the pace of several processors. False when the file
// gives fewer bytes or cannot be read.
bool readFile(int descriptor, char *buffer, std::size_t size, std::size_t parts = 1);

// The threads worth using for a file's text of Size bytes: one per few
// megabytes, at most one per processor.
std::size_t threadsFor(std::size_t size);

// The upper levels of a snapshot file's text (see above).
class Outline
{
public:
    // A found element that is not in the outline (below its third level).
    static constexpr int Deep = -2;
    static constexpr int None = -1;

    // An element of the first three levels (the root is level 1).
    struct Element
    {
        const char *name; // in the file's text, not ended by a null
        std::uint32_t nameLength;
        std::uint8_t depth;
        bool hasChildNodes; // element children or text
        bool released = false; // read and let go (ReleaseReadItems)
        std::size_t begin; // offset of its "<"
        std::size_t end; // offset after its end tag
        int parent; // index; -1 for the root
        int nextSibling = None; // the next element with the same parent
        int within = None; // of a level-2 element: its row of firstWithin()
    };

    // Reads Size bytes of Text (followed by a null). False when the file
    // is not of the plain form: an optional UTF-8 byte order mark and XML
    // declaration (UTF-8), then one element, elements written <name>,
    // <name/> and </name> only, text without null characters, blanks
    // alone outside the root. For
    // each of Wanted, the first element of that name below the root is
    // noted; for each level-2 element, the first element below it of each
    // of Items. The text is read in Stretches parts side by side, each on
    // a thread of its own (the calling one reads the first).
    bool scan(const char *text, std::size_t size, const NameSet &wanted, const NameSet &items,
              std::size_t stretches = 1);

    const std::vector<Element> &elements() const { return m_elements; }
    Element &element(int index) { return m_elements[std::size_t(index)]; }
    // The first element below the root with name I of Wanted: its index,
    // None or Deep.
    int first(std::size_t i) const { return m_first[i]; }
    // Forgets it (its element was let go).
    void forget(std::size_t i) { m_first[i] = None; }
    // The first element below level-2 element Index with name I of Items:
    // its index, None or Deep.
    int firstWithin(int index, std::size_t i) const;
    // An element of name I of Items lies below level 3 in level-2 element
    // Index, outside the level-3 elements of that name.
    bool deepElsewhere(int index, std::size_t i) const;

private:
    std::vector<Element> m_elements;
    std::vector<int> m_first;
    std::vector<std::vector<int>> m_within; // per level-2 element: per item name
    std::vector<std::vector<bool>> m_deepElsewhere;
};

} // namespace tamzo::snapshot
