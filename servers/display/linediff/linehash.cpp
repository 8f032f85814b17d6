/*
 * Turns lines of text into integers so that a difference can compare numbers instead of strings.
 * Both lists go through one shared table, the first list before the second, so a number means the
 * same text on either side. A text is hashed when it is first met, and the hashes are copied out
 * per line once both lists are numbered. If the callback stops the work, the output is left partly
 * filled.
 */
#include "linehash.h"

#include <QHash>
#include <QSysInfo>
#include <QVarLengthArray>

#include <deque>
#include <zlib.h>

namespace tamzo::linediff {

namespace {

// Both the check for capitals and the lowering rest on this test, so a change to it alters which
// lines numberLines treats as equal.
bool isAsciiCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

bool hasAsciiCapital(QStringView line)
{
    for (QChar c : line)
        if (isAsciiCapital(c.unicode()))
            return true;
    return false;
}

QChar asciiLower(QChar c) { return isAsciiCapital(c.unicode()) ? QChar(char16_t(c.unicode() + 32)) : c; }

} // namespace

std::int32_t lineHash(QStringView line)
{
    // The start value is 0, and zlib also gives 0 for a null buffer, so a null view hashes like an
    // empty line.
    uLong crc = crc32_z(0, Z_NULL, 0);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(line.utf16()), z_size_t(line.size()) * 2);
    } else {
        // Writing the low byte first gives the same hash on either byte order: U+0141 becomes 41
        // 01.
        QVarLengthArray<unsigned char, 512> bytes;
        for (QChar c : line) {
            bytes.append(static_cast<unsigned char>(c.unicode() & 0xFF));
            bytes.append(static_cast<unsigned char>(c.unicode() >> 8));
        }
        crc = crc32_z(crc, bytes.constData(), z_size_t(bytes.size()));
    }
    return std::int32_t(~std::uint32_t(crc));
}

QString foldAsciiCase(QStringView line)
{
    QString folded = line.toString();
    for (QChar &c : folded)
        c = asciiLower(c);
    return folded;
}

bool numberLines(const QStringList &lines1, const QStringList &lines2, bool ignoreCase, NumberedLines &numbered,
                 const std::function<bool(std::int64_t)> &work)
{
    const qsizetype total = lines1.size() + lines2.size();
    // At least twice as many slots as lines keeps a free slot in reach, which ends every probe.
    // For 20 lines, bits rises to 6: 64 slots, mask 63.
    int bits = 4;
    while ((qsizetype(1) << bits) < 2 * total)
        ++bits;
    const std::uint32_t mask = (std::uint32_t(1) << bits) - 1;

    // One number per distinct text, found through an open-addressing table
    // placed by Qt's string hash (a slot keeps that hash, so most probes
    // need not look at the text). The CRC is taken once per distinct text.
    struct Slot
    {
        std::uint32_t placeHash;
        std::int32_t number; // -1: free
    };
    std::vector<Slot> table(std::size_t(mask) + 1, Slot{0, -1});
    // Views of unfolded lines point into the caller's lists, which must stay unchanged during the
    // call, `work` included.
    std::vector<QStringView> texts;    // per number
    std::vector<std::int32_t> hashes;  // per number: lineHash
    // A deque growing at its end does not move its elements, so these views stay valid.
    std::deque<QString> foldedTexts;   // the folded texts that `texts` look at

    // Lines go in blocks: first every line's place in the table is worked
    // out and fetched ahead, then the lines are looked up, so that the
    // table's cache misses overlap instead of coming one after another.
    constexpr qsizetype block = 32;
    struct Pending
    {
        QStringView text;
        bool folded;
        std::uint32_t placeHash;
        std::uint32_t slot;
    };
    Pending pending[block];
    QString scratch[block]; // folded lines of the block

    const auto numberSide = [&](const QStringList &lines, std::vector<std::int32_t> &numbers) {
        numbers.assign(std::size_t(lines.size()), 0);
        for (qsizetype first = 0; first < lines.size(); first += block) {
            const qsizetype count = std::min(block, lines.size() - first);
            std::int64_t done = 0;
            for (qsizetype b = 0; b < count; ++b) {
                Pending &p = pending[b];
                p.text = lines[first + b];
                p.folded = ignoreCase && hasAsciiCapital(p.text);
                if (p.folded) {
                    scratch[b].resize(p.text.size());
                    for (qsizetype c = 0; c < p.text.size(); ++c)
                        scratch[b][c] = asciiLower(p.text[c]);
                    p.text = scratch[b];
                }
                const std::size_t full = qHash(p.text, 0);
                p.placeHash = std::uint32_t(full ^ (full >> 32));
                // The top `bits` bits of the 32-bit product give an index inside the table: with 6
                // bits, 0 to 63.
                p.slot = (p.placeHash * 0x9E3779B1u) >> (32 - bits);
                __builtin_prefetch(&table[p.slot]);
                done += p.text.size() + 1;
            }
            for (qsizetype b = 0; b < count; ++b) {
                Pending &p = pending[b];
                std::uint32_t slot = p.slot;
                // Probing reads the table as it is now, so a line also finds a duplicate added
                // earlier in its own block.
                while (table[slot].number >= 0 &&
                       (table[slot].placeHash != p.placeHash || texts[std::size_t(table[slot].number)] != p.text))
                    slot = (slot + 1) & mask;
                if (table[slot].number < 0) {
                    QStringView text = p.text;
                    if (p.folded) {
                        // The next block overwrites the scratch string, so a new folded text needs
                        // its own copy.
                        foldedTexts.emplace_back(text.toString());
                        text = foldedTexts.back();
                    }
                    // The number is the index the text is about to take in `texts` and `hashes`,
                    // so all three must grow together. Lines a, b, a get 0, 1, 0.
                    table[slot] = {p.placeHash, std::int32_t(texts.size())};
                    texts.push_back(text);
                    hashes.push_back(lineHash(text));
                }
                numbers[std::size_t(first + b)] = table[slot].number;
            }
            if (!work(done))
                return false;
        }
        return true;
    };
    if (!numberSide(lines1, numbered.numbers1) || !numberSide(lines2, numbered.numbers2))
        return false;
    const auto hashSide = [&hashes](const std::vector<std::int32_t> &numbers, std::vector<std::int32_t> &lineHashes) {
        lineHashes.resize(numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            lineHashes[i] = hashes[std::size_t(numbers[i])];
    };
    hashSide(numbered.numbers1, numbered.hashes1);
    hashSide(numbered.numbers2, numbered.hashes2);
    return true;
}

} // namespace tamzo::linediff
