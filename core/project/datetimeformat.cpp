/*
 * Turns a date and time into text by walking a pattern once from left to right and taking a run of
 * the same letter as one token. FormatDateTime() turns away an invalid date, then hands the
 * pattern to a fresh Formatter, whose append() adds each piece to m_out. Tokens that stand for a
 * whole format call append() again with a built-in pattern, so the nested text lands in the same
 * buffer in its place. Some letters depend on their surroundings: an m after an hour means
 * minutes, and an hour looks ahead for an am/pm marker.
 */
#include "datetimeformat.h"

namespace tamzo {
namespace {

// Indexed by QDate::dayOfWeek() - 1, where Monday is 1 and Sunday 7, so Monday must stay first.
const char *const ShortDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const LongDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const ShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const LongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

// append() reads these four like a caller's pattern. They must hold no c, t or five-letter d
// token, or they would expand again.
const QString ShortDateFormat = QStringLiteral("m/d/yyyy");
const QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
const QString ShortTimeFormat = QStringLiteral("h:nn ampm");
const QString LongTimeFormat = QStringLiteral("h:nn:ss ampm");

QChar upper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

bool startsWithNoCase(const QString &s, qsizetype at, const char *what)
{
    return s.mid(at).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

class Formatter
{
public:
    explicit Formatter(const QDateTime &when) : m_date(when.date()), m_time(when.time()) {}

    void append(const QString &pattern, int depth)
    {
        if (depth > 2) // the built-in formats nest at most once
            return;
        QChar lastToken = u' ';
        bool use12Hour = false;
        qsizetype p = 0;
        const qsizetype n = pattern.size();
        while (p < n) {
            const qsizetype start = p;
            QChar token = upper(pattern[p]);
            ++p;
            if (token >= u'A' && token <= u'Z') {
                // In "hh:mm" the colon leaves lastToken at H, so mm gives minutes. lastToken then
                // becomes N, so a further mm gives the month again.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // Compares with the character at start, not with token, because token may just have
            // changed from M to N. Letter case does not split a run: "Mmm" counts 3. p ends on the
            // first character after the run.
            auto count = [&]() {
                while (p < n && upper(pattern[p]) == upper(pattern[start]))
                    ++p;
                return int(p - start);
            };
            switch (token.unicode()) {
            case u'Y': {
                const int c = count();
                // The year 2005 gives "05" for y and yy, and "2005" for longer runs.
                if (c <= 2)
                    number(m_date.year() % 100, 2);
                else
                    number(m_date.year(), 4);
                break;
            }
            case u'G': {
                count();
                m_out += QStringLiteral("AD");
                break;
            }
            case u'E': {
                const int c = count();
                number(c >= 2 ? m_date.year() % 100 : m_date.year(), c >= 2 ? 2 : 1);
                break;
            }
            case u'M': {
                const int c = count();
                if (c <= 2)
                    number(m_date.month(), c);
                else if (c == 3)
                    m_out += QLatin1String(ShortMonthNames[m_date.month() - 1]);
                else
                    m_out += QLatin1String(LongMonthNames[m_date.month() - 1]);
                break;
            }
            case u'D': {
                const int c = count();
                switch (c) {
                case 1:
                case 2: number(m_date.day(), c); break;
                case 3: m_out += QLatin1String(ShortDayNames[m_date.dayOfWeek() - 1]); break;
                case 4: m_out += QLatin1String(LongDayNames[m_date.dayOfWeek() - 1]); break;
                case 5: append(ShortDateFormat, depth + 1); break;
                default: append(LongDateFormat, depth + 1); break;
                }
                break;
            }
            case u'H': {
                const int c = count();
                // A 12-hour clock when an am/pm token follows before the
                // next hour token (quoted text does not count).
                use12Hour = false;
                bool quoted = false;
                QChar quote;
                // The first a or h outside quotes ends the search, even an a that begins no
                // marker.
                for (qsizetype q = p; q < n; ++q) {
                    const QChar ch = pattern[q];
                    if (quoted) {
                        if (ch == quote)
                            quoted = false;
                        continue;
                    }
                    if (ch == u'"' || ch == u'\'') {
                        quoted = true;
                        quote = ch;
                    } else if (upper(ch) == u'A') {
                        if (startsWithNoCase(pattern, q, "am/pm") || startsWithNoCase(pattern, q, "a/p")
                            || startsWithNoCase(pattern, q, "ampm"))
                            use12Hour = true;
                        break;
                    } else if (upper(ch) == u'H') {
                        break;
                    }
                }
                int h = m_time.hour();
                // Hour 0 becomes 12, 12 stays and 13 becomes 1, so "h:nn ampm" at 00:05 gives
                // "12:05 AM".
                if (use12Hour)
                    h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                number(h, c > 2 ? 2 : c);
                break;
            }
            case u'N': {
                const int c = count();
                number(m_time.minute(), c > 2 ? 2 : c);
                break;
            }
            case u'S': {
                const int c = count();
                number(m_time.second(), c > 2 ? 2 : c);
                break;
            }
            case u'Z': {
                const int c = count();
                // Seven milliseconds give "7" for z or zz and "007" from zzz on.
                number(m_time.msec(), c < 3 ? 1 : 3);
                break;
            }
            case u'T': {
                const int c = count();
                append(c == 1 ? ShortTimeFormat : LongTimeFormat, depth + 1);
                break;
            }
            case u'C': {
                count();
                append(ShortDateFormat, depth + 1);
                // Milliseconds count here although the long time does not show them: half a second
                // past midnight still adds "12:00:00 AM".
                if (m_time.hour() != 0 || m_time.minute() != 0 || m_time.second() != 0 || m_time.msec() != 0) {
                    m_out += u' ';
                    append(LongTimeFormat, depth + 1);
                }
                break;
            }
            case u'A': {
                const bool pm = m_time.hour() >= 12;
                if (startsWithNoCase(pattern, start, "am/pm")) {
                    // Copied out of the pattern to keep its letter case: "am/PM" gives "am" or
                    // "PM".
                    m_out += pattern.mid(pm ? start + 3 : start, 2);
                    p = start + 5;
                    use12Hour = true;
                } else if (startsWithNoCase(pattern, start, "a/p")) {
                    m_out += pattern.mid(pm ? start + 2 : start, 1);
                    p = start + 3;
                    use12Hour = true;
                } else if (startsWithNoCase(pattern, start, "ampm")) {
                    m_out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                    p = start + 4;
                    use12Hour = true;
                } else {
                    // Only this one letter is used up, and the next is read as a token again: an
                    // unquoted "at" gives "a" and then the short time.
                    m_out += pattern[start];
                }
                break;
            }
            case u'/': m_out += u'/'; break;
            case u':': m_out += u':'; break;
            case u'"':
            case u'\'': {
                const QChar quote = pattern[start];
                // The other kind of quote is plain text in here. Without a closing quote, the rest
                // of the pattern is copied.
                while (p < n && pattern[p] != quote)
                    m_out += pattern[p++];
                if (p < n)
                    ++p;
                break;
            }
            // Takes the pattern's own character, since token is already in upper case.
            default: m_out += pattern[start]; break;
            }
        }
    }

    QString result() const { return m_out; }

private:
    // Pads with zeros but never cuts: 5 in two digits gives "05", while 12 in one digit still
    // gives "12".
    void number(int value, int digits) { m_out += QString::number(value).rightJustified(digits, u'0'); }

    QDate m_date;
    QTime m_time;
    QString m_out;
};

} // namespace

QString FormatDateTime(const QString &Pattern, const QDateTime &When)
{
    // An invalid date has no month or day to name.
    if (!When.isValid())
        return {};
    Formatter f(When);
    f.append(Pattern, 0);
    return f.result();
}

} // namespace tamzo
