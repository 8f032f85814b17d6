/*
 * Decides which two texts a cell stands for and how a text is cut into lines or written as digits.
 * pickZoomValues reads the row through a Picker, which reports a clicked column the row does not
 * reach but stays silent about a missing neighbour. The standard view finds the second version in
 * another row, the side-by-side view in the column next to it. Nothing is kept between calls.
 */
#include "zoomvalues.h"

namespace tamzo::dataresults {

QStringList zoomLines(const QString &Text, int Width, bool Wrap)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        // Tested before the character is added, so it opens the new line and the first line is one
        // shorter than Width. Positions run through the whole text and do not restart after a line
        // break: "ab\ncdef" at 4 gives "ab", an empty line and "cdef".
        if (Wrap && Width > 0 && (i + 1) % Width == 0) {
            lines.append(line);
            line.clear();
        }
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    lines.append(line);
    return lines;
}

QString zoomHex(const QString &Text, int Width, bool Wrap)
{
    // Two digits per character: a width of 6 breaks at every third character. Widths below 2 give
    // a step of zero or less, which the checks below treat as no wrapping, and so avoid a modulo
    // by zero.
    const int step = Width / 2;
    QString hex;
    // Counts two digits per character, so codes above 255 may make the string grow beyond it.
    hex.reserve(Text.size() * 2 + (Wrap && step > 0 ? Text.size() / step : 0));
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Wrap && step > 0 && (i + 1) % step == 0)
            hex.append(u'\n');
        const ushort code = Text.at(i).unicode();
        hex.append(QString::number(code, 16).toUpper().rightJustified(code > 255 ? 4 : 2, u'0'));
    }
    return hex;
}

namespace {

// Holds references to the row and the callback, so it must not outlive the pickZoomValues call
// that makes it.
class Picker
{
public:
    Picker(const FieldList &Values, int Column, const ZoomOutOfRange &OutOfRange)
        : m_values(Values), m_column(Column), m_outOfRange(OutOfRange)
    {
    }
    // The column's value of Row, reported when the column lies outside it.
    QString checked(const FieldList &Row, const char *Case) const
    {
        // The sign is tested before the cast, because a negative column would become a huge index.
        if (m_column >= 0 && std::size_t(m_column) < Row.size())
            return Row[std::size_t(m_column)].Text;
        if (m_outOfRange)
            m_outOfRange(QStringLiteral("Col Position outside of Field List  %1 :%2 >%3")
                             .arg(QLatin1String(Case))
                             .arg(m_column)
                             .arg(Row.size()));
        return QString();
    }
    QString checked(const char *Case) const { return checked(m_values, Case); }
    // A neighbouring column's value, empty when there is none.
    QString at(int Column) const
    {
        return Column >= 0 && std::size_t(Column) < m_values.size() ? m_values[std::size_t(Column)].Text : QString();
    }

private:
    const FieldList &m_values;
    int m_column;
    const ZoomOutOfRange &m_outOfRange;
};

} // namespace

std::optional<ZoomValues> pickZoomValues(TViewMode View, int Status, int Column, const FieldList &Values,
                                         const FieldList *Other, const std::vector<GridColumn> &Columns,
                                         const ZoomOutOfRange &OutOfRange)
{
    if (Column < fixedColumns(View))
        return std::nullopt;
    const Picker pick(Values, Column, OutOfRange);
    ZoomValues z;
    if (View == vmStandard) {
        switch (Status) {
        case 1:
            z.Source = pick.checked("Std Missing");
            break;
        case 2:
            z.Target = pick.checked("Std Added");
            break;
        case 3:
            z.Source = pick.checked("Std Modified A");
            // Copying the first side instead of reading again keeps a column out of range to one
            // report.
            z.Target = Other ? pick.checked(*Other, "Std Modified B") : z.Source;
            break;
        case 4:
            z.Target = pick.checked("Std Modified B");
            z.Source = Other ? pick.checked(*Other, "Std Modified A") : z.Target;
            break;
        default:
            z.Source = pick.checked("Std Identical");
            z.Target = z.Source;
            break;
        }
        return z;
    }
    // A column without an entry counts as tag 0, one that has no twin.
    const int tag = std::size_t(Column) < Columns.size() ? Columns[std::size_t(Column)].Tag : 0;
    switch (Status) {
    case 1:
        // On the B twin (tag 2) of a row that exists only in A, the value is one column to the
        // left; for an added row the direction is reversed.
        z.Source = tag == 2 ? pick.at(Column - 1) : pick.checked("SbS Missing");
        break;
    case 2:
        z.Target = tag == 1 ? pick.at(Column + 1) : pick.checked("SbS Added");
        break;
    case 3:
        if (tag == 2) {
            z.Source = pick.at(Column - 1);
            z.Target = pick.checked("SbS Modified B");
        } else if (tag == 1) {
            z.Source = pick.checked("SbS Modified A");
            z.Target = pick.at(Column + 1);
        } else {
            // Without a twin the column has one value for both versions, as with Id 7 shown on
            // both sides.
            z.Source = pick.checked("SbS Modified");
            z.Target = z.Source;
        }
        break;
    case 4:
        z.Source = pick.checked("SbS B Record");
        z.Target = pick.at(Column - 1);
        break;
    default:
        z.Source = pick.checked("SbS Identical");
        z.Target = z.Source;
        break;
    }
    return z;
}

} // namespace tamzo::dataresults
