/*
 * Holds the text and rectangle rules that edit links apply, plus one piece of shared state, the
 * process's date settings. Those settings are built from the system locale on first use and keep
 * the short date format with "/" in place of the separator. Formatting and parsing both pass
 * through WithDateSeparator, which puts the current separator in at each call, so a changed
 * setting takes effect at once. The other functions depend on their arguments alone.
 */
#include "uikit/editlinklogic.h"

#include <QLocale>

namespace tamzo {

QString EditLinkNameFromClassName(const QString &className)
{
    QString name = className;
    // The namespace has to go first, or the test for a leading "T" would look at the namespace.
    // "tamzo::TEditEditLink" becomes "EditEditLink"; the suffix is found at 4, and 4 + 8 is the
    // full length 12, which leaves "Edit".
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    if (scope >= 0)
        name = name.mid(scope + 2);
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    static const QLatin1String suffix("EditLink");
    const qsizetype first = name.indexOf(suffix);
    if (first >= 0 && first + suffix.size() == name.size())
        name.truncate(first);
    return name;
}

std::optional<Completion> CompleteText(const QStringList &pickList, const QString &textBeforeCaret,
                                       QChar typed)
{
    // Control characters such as Backspace complete nothing, nor does anything beyond Latin-1.
    if (typed.unicode() < 0x20 || typed.unicode() > 0xFF)
        return std::nullopt;
    const QString prefix = textBeforeCaret + typed;
    for (const QString &item : pickList) {
        if (item.size() >= prefix.size()
            && QStringView(item).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0) {
            Completion c;
            // With "be" before the caret, "R" typed and "Berlin" in the list, the text is "beRlin"
            // with 3 characters selected from position 3. An item equal to the prefix completes
            // with an empty selection.
            c.text = prefix + item.mid(prefix.size());
            c.selStart = int(prefix.size());
            c.selLength = int(item.size() - prefix.size());
            return c;
        }
    }
    return std::nullopt;
}

QStringList NarrowItems(const QStringList &pickList, const QString &text)
{
    if (text.isEmpty())
        return pickList;
    QStringList items;
    for (const QString &item : pickList)
        if (item.startsWith(text, Qt::CaseInsensitive))
            items.append(item);
    return items;
}

QRect BaseEditBounds(const QRect &r, int textLeft, int columnRight, bool gridExtensions)
{
    if (gridExtensions)
        return r;
    QRect result = r;
    result.setLeft(textLeft);
    result.setRight(columnRight);
    return result;
}

QRect EditLinkBounds(const QRect &r)
{
    return r.adjusted(3, 3, -3, -3);
}

QRect MemoLinkBounds(const QRect &r, int extentX, int extentY, const QRect &client)
{
    QRect result = r;
    if (extentX > 0 || extentY > 0) {
        // Setting width or height keeps the top left corner. With only one extent given, the other
        // dimension stays the cell's.
        if (extentX > 0)
            result.setWidth(extentX);
        if (extentY > 0)
            result.setHeight(extentY);
    } else {
        result.setHeight(r.height() * 2);
    }
    // Moving comes before clipping, so that a memo that fits keeps its full height. A cell at y
    // 180, 20 high, doubles to end at 219; in a client ending at 199 it moves up 20 to y 160.
    // Overflow to the right is only clipped.
    if (result.bottom() > client.bottom())
        result.translate(0, client.bottom() - result.bottom());
    return result.intersected(client);
}

QRect SimpleComboBounds(const QRect &r)
{
    QRect result = r;
    result.setHeight(kSimpleComboHeight);
    return result;
}

QRect ExpandPanelBounds(const QRect &r, int clientWidth)
{
    // Both corners are inside the rectangle, so a client width of 300 gives columns 1 to 299.
    return QRect(QPoint(1, r.top()), QPoint(clientWidth - 1, r.bottom()));
}

Qt::CheckState CheckStateFromText(const QString &text, const QString &valueFalse,
                                  const QString &valueTrue, bool allowGrayed)
{
    // ValueFalse is tested first and wins if both values are the same text.
    if (text.compare(valueFalse, Qt::CaseInsensitive) == 0)
        return Qt::Unchecked;
    if (text.compare(valueTrue, Qt::CaseInsensitive) == 0)
        return Qt::Checked;
    return allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

QString TextFromCheckState(Qt::CheckState state, const QString &valueFalse, const QString &valueTrue,
                           const QString &valueGrayed)
{
    switch (state) {
    case Qt::Checked:
        return valueTrue;
    case Qt::PartiallyChecked:
        return valueGrayed;
    case Qt::Unchecked:
        break;
    }
    return valueFalse;
}

namespace {

DateSettings systemDateSettings()
{
    DateSettings settings;
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Stays in force when the format has no character other than letters outside quotes.
    settings.dateSeparator = QLatin1Char('/');
    // The locale's separator is the first character between the fields.
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && !c.isLetter()) {
            settings.dateSeparator = c;
            break;
        }
    }
    QString shortFormat;
    quoted = false;
    // A locale format "dd.MM.yyyy" has the separator "." and is stored as "dd/MM/yyyy". Quoted
    // text is copied unchanged, so a separator inside it stays literal.
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        shortFormat += (!quoted && c == settings.dateSeparator) ? QLatin1Char('/') : c;
    }
    settings.shortDateFormat = shortFormat;
    // The time format is fixed at 24 hours and does not follow the locale.
    settings.longTimeFormat = QStringLiteral("HH:mm:ss");
    return settings;
}

} // namespace

DateSettings &ProcessDateSettings()
{
    // Callers get a reference to the one instance, so assigning through it changes the settings
    // for the whole process.
    static DateSettings settings = systemDateSettings();
    return settings;
}

QString WithDateSeparator(const QString &format)
{
    const QChar separator = ProcessDateSettings().dateSeparator;
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        result += (!quoted && c == QLatin1Char('/')) ? separator : c;
    }
    return result;
}

QString FormatDateText(const QDateTime &value, TDateTimeKind kind, const QString &dateFormat)
{
    // A given format wins for both kinds and is applied to the whole date-time, so it may mix date
    // and time fields.
    if (!dateFormat.isEmpty())
        return value.toString(WithDateSeparator(dateFormat));
    if (kind == dtkTime)
        return value.time().toString(ProcessDateSettings().longTimeFormat);
    return value.date().toString(WithDateSeparator(ProcessDateSettings().shortDateFormat));
}

std::optional<QDate> ParseDateText(const QString &text)
{
    const QString format = WithDateSeparator(ProcessDateSettings().shortDateFormat);
    // Qt wants two digits for "dd" and "MM", so "5.3.2024" fails against "dd.MM.yyyy" and is read
    // by the looser "d.M.yyyy" below.
    QDate date = QDate::fromString(text.trimmed(), format);
    if (!date.isValid()) {
        // Days and months of one or two digits, as typed.
        QString loose = format;
        loose.replace(QLatin1String("dd"), QLatin1String("d"));
        loose.replace(QLatin1String("MM"), QLatin1String("M"));
        date = QDate::fromString(text.trimmed(), loose);
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> ParseTimeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Tried in this order, the first valid result wins. "7:05" fails the two formats with seconds
    // and is read by "H:m" as 07:05:00.
    for (const QString &format : {ProcessDateSettings().longTimeFormat, QStringLiteral("H:m:s"),
                                  QStringLiteral("H:m")}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

} // namespace tamzo
