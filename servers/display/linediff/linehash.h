#pragma once
// Line hashes and line numbers for the line difference.
//
// The hash of a line is CRC-32 (the reflected polynomial EDB88320 of zlib
// and ISO-HDLC, started from all ones) over the line's UTF-16 code units as
// little-endian bytes, taken without the final inversion: the bitwise
// complement of zlib's crc32, as a signed 32-bit value. An empty line hashes
// to -1 (FFFFFFFF).
//
// Lines are compared by their texts, never by their hashes alone (different
// lines can share a hash): numberLines gives every distinct text one number
// and the difference runs on the numbers.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace tamzo::linediff {

std::int32_t lineHash(QStringView line);

// The line with the 26 ASCII capitals A-Z lowered to a-z; every other
// character stays as it is.
QString foldAsciiCase(QStringView line);

// Two texts as numbers: equal numbers for lines of equal text (after
// foldAsciiCase when ignoreCase), and each line's hash (of the folded line).
struct NumberedLines
{
    std::vector<std::int32_t> numbers1, numbers2;
    std::vector<std::int32_t> hashes1, hashes2;
};

// Numbers the lines of both lists. `work` is told the characters hashed
// (plus one per line) now and then and answers false to stop: numberLines
// then answers false.
bool numberLines(const QStringList &lines1, const QStringList &lines2, bool ignoreCase, NumberedLines &numbered,
                 const std::function<bool(std::int64_t)> &work);

} // namespace tamzo::linediff
