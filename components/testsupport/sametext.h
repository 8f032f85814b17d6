#pragma once
// Whole-text comparison for tests of generated scripts: texts compared
// byte for byte, a mismatch naming the first differing line with CR and
// LF written out; readable QString and QStringList values in failure
// messages. Header only (the tests that use it link GoogleTest).

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

namespace tamzo {
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (const QString &s : l) {
        PrintTo(s, os);
        *os << ' ';
    }
    *os << '}';
}
} // namespace tamzo

namespace tamzo::testing {

// The lines of a text, each with its own line end kept.
inline QStringList linesKeepingEnds(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) == u'\n') {
            lines << Text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < Text.size())
        lines << Text.mid(start);
    return lines;
}

inline ::testing::AssertionResult sameText(const QString &Actual, const QString &Expected)
{
    if (Actual == Expected)
        return ::testing::AssertionSuccess();
    const auto visible = [](const QString &Text) {
        QString shown = Text;
        shown.replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>"));
        return shown.toStdString();
    };
    const QStringList actual = linesKeepingEnds(Actual);
    const QStringList expected = linesKeepingEnds(Expected);
    qsizetype line = 0;
    while (line < actual.size() && line < expected.size() && actual.at(line) == expected.at(line))
        ++line;
    return ::testing::AssertionFailure() << "texts differ at line " << line + 1 << "\n  expected: "
                                         << visible(expected.value(line, QStringLiteral("(end of text)")))
                                         << "\n  actual:   "
                                         << visible(actual.value(line, QStringLiteral("(end of text)")));
}

} // namespace tamzo::testing
