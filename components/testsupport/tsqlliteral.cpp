#include "tsqlliteral.h"

#include <stdexcept>

namespace tamzo::testing {

namespace {

[[noreturn]] void fail(const QString &Text, qsizetype Pos, const char *What)
{
    throw std::runtime_error(QStringLiteral("%1 at %2 of \"%3\"")
                                 .arg(QLatin1String(What))
                                 .arg(Pos)
                                 .arg(Text)
                                 .toStdString());
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void skipSpace(const QString &Text, qsizetype &Pos)
{
    while (Pos < Text.size() && isSpace(Text.at(Pos)))
        ++Pos;
}

bool startsAt(const QString &Text, qsizetype Pos, const char *Word)
{
    return QStringView(Text).mid(Pos).startsWith(QLatin1String(Word), Qt::CaseInsensitive);
}

// One quoted literal; Pos on its opening quote.
QString readQuoted(const QString &Text, qsizetype &Pos)
{
    QString value;
    ++Pos;
    for (;;) {
        if (Pos >= Text.size())
            fail(Text, Pos, "An unclosed literal");
        const QChar c = Text.at(Pos);
        if (c == u'\'') {
            if (Pos + 1 < Text.size() && Text.at(Pos + 1) == u'\'') {
                value += u'\'';
                Pos += 2;
                continue;
            }
            ++Pos;
            return value;
        }
        if (c == u'\\') {
            if (startsAt(Text, Pos + 1, "\r\n")) {
                Pos += 3;
                continue;
            }
            if (startsAt(Text, Pos + 1, "\n")) {
                Pos += 2;
                continue;
            }
        }
        value += c;
        ++Pos;
    }
}

// CHAR(n) or NCHAR(n); Pos on its first letter.
QString readCharPiece(const QString &Text, qsizetype &Pos)
{
    Pos += startsAt(Text, Pos, "NCHAR(") ? 6 : 5;
    const qsizetype close = Text.indexOf(u')', Pos);
    if (close < 0)
        fail(Text, Pos, "An unclosed CHAR");
    bool ok = false;
    const int code = Text.mid(Pos, close - Pos).trimmed().toInt(&ok);
    if (!ok || code < 0 || code > 0xFFFF)
        fail(Text, Pos, "No character code");
    Pos = close + 1;
    return QString(QChar(char16_t(code)));
}

} // namespace

QString readTsqlString(const QString &Text, qsizetype &Pos)
{
    QString value;
    for (;;) {
        skipSpace(Text, Pos);
        if (startsAt(Text, Pos, "N'"))
            ++Pos;
        if (Pos < Text.size() && Text.at(Pos) == u'\'')
            value += readQuoted(Text, Pos);
        else if (startsAt(Text, Pos, "CHAR(") || startsAt(Text, Pos, "NCHAR("))
            value += readCharPiece(Text, Pos);
        else
            fail(Text, Pos, "No literal");
        qsizetype next = Pos;
        skipSpace(Text, next);
        if (next >= Text.size() || Text.at(next) != u'+')
            return value;
        Pos = next + 1;
    }
}

QString tsqlStringValue(const QString &Expression)
{
    qsizetype pos = 0;
    const QString value = readTsqlString(Expression, pos);
    skipSpace(Expression, pos);
    if (pos != Expression.size())
        fail(Expression, pos, "Text after the expression");
    return value;
}

QString tsqlStringAfter(const QString &Text, const QString &Marker)
{
    const qsizetype at = Text.indexOf(Marker);
    if (at < 0)
        throw std::runtime_error(("No \"" + Marker + "\" in \"" + Text + '"').toStdString());
    qsizetype pos = at + Marker.size();
    return readTsqlString(Text, pos);
}

} // namespace tamzo::testing
