#pragma once
// 128-bit identifiers of classes, interfaces and libraries.
//
// Identifiers are written in the registry's brace form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; guidFromString() turns such a
// literal into a QUuid at compile time so that interface declarations can
// carry their identifier as a constexpr member.

#include <QString>
#include <QUuid>

#include <cstddef>
#include <stdexcept>

namespace tamzo::com {

using Guid = QUuid;

namespace detail {
constexpr unsigned hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    throw std::invalid_argument("bad hex digit in identifier");
}

constexpr unsigned long long hexField(const char *s, std::size_t pos, std::size_t n)
{
    unsigned long long v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v = (v << 4) | hexDigit(s[pos + i]);
    return v;
}
} // namespace detail

// Parses "{8-4-4-4-12}" (38 characters). Used in constant expressions, so a
// malformed literal fails to compile.
constexpr Guid guidFromString(const char (&s)[39])
{
    if (s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
        throw std::invalid_argument("identifier must be in brace form");
    return Guid(uint(detail::hexField(s, 1, 8)), ushort(detail::hexField(s, 10, 4)),
                ushort(detail::hexField(s, 15, 4)), uchar(detail::hexField(s, 20, 2)),
                uchar(detail::hexField(s, 22, 2)), uchar(detail::hexField(s, 25, 2)),
                uchar(detail::hexField(s, 27, 2)), uchar(detail::hexField(s, 29, 2)),
                uchar(detail::hexField(s, 31, 2)), uchar(detail::hexField(s, 33, 2)),
                uchar(detail::hexField(s, 35, 2)));
}

// The registry's brace form, upper-case hexadecimal.
inline QString guidToString(const Guid &g)
{
    return g.toString(QUuid::WithBraces).toUpper();
}

} // namespace tamzo::com
