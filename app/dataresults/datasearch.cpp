/*
 * Compiles a search text once into a RowMatcher and runs it over rows in two ways. searchRows
 * tests the displayed values one at a time and stops at the first hit; filterPage tests each row's
 * stored text as a whole and collects the row numbers. Both return an empty result at once when
 * the matcher is not valid.
 */
#include "datasearch.h"

namespace tamzo::dataresults {

RowMatcher::RowMatcher(const QString &SearchText, bool CaseSensitive,
                       const std::function<void(const QString &)> &Report)
{
    // An empty pattern would compile and match everywhere, so m_valid stays false, with no report.
    if (SearchText.isEmpty())
        return;
    m_expression.setPattern(SearchText);
    if (!CaseSensitive)
        m_expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    m_valid = m_expression.isValid();
    if (!m_valid) {
        if (Report)
            Report(QStringLiteral("Data Display Error in Compare Data: ") + m_expression.errorString());
        return;
    }
    m_expression.optimize();
}

bool RowMatcher::matches(QStringView Buffer) const
{
    return m_valid && !Buffer.isEmpty() && m_expression.match(Buffer).hasMatch();
}

bool CompareData(const QString &SearchText, const QString &Buffer, bool CaseSensitive,
                 const std::function<void(const QString &)> &Report)
{
    // Returns before compiling, so a bad pattern goes unreported when Buffer is empty.
    if (SearchText.isEmpty() || Buffer.isEmpty())
        return false;
    return RowMatcher(SearchText, CaseSensitive, Report).matches(Buffer);
}

SearchHit searchRows(int From, int RowCount, int FirstColumn, const RowMatcher &Matcher,
                     const std::function<bool(int Row, FieldList &Values)> &Read,
                     const std::function<bool(int Row)> &Continue)
{
    SearchHit hit;
    if (!Matcher.valid())
        return hit;
    FieldList values;
    for (int row = std::max(From, 0); row < RowCount; ++row) {
        if (Continue && !Continue(row)) {
            hit.Stopped = true;
            return hit;
        }
        values.clear();
        if (!Read(row, values))
            continue;
        // Clamped before the cast, as a negative int would become a huge index and skip every
        // value. With FirstColumn 2, values 0 and 1 are passed over, yet hit.Column still counts
        // from 0.
        for (std::size_t c = std::size_t(std::max(FirstColumn, 0)); c < values.size(); ++c) {
            if (Matcher.matches(values[c].Text)) {
                hit.Row = row;
                hit.Column = int(c);
                return hit;
            }
        }
    }
    return hit;
}

FilterResult filterPage(DataFileReader &Reader, const TCompareFilter &Filter, TCalcStyle Style, TViewMode View,
                        const RowMatcher &Matcher, const std::function<bool(std::int64_t Row, std::int64_t Rows)> &Progress,
                        int Every)
{
    FilterResult result;
    if (!Matcher.valid())
        return result;
    DataRowLookup lookup(Reader);
    lookup.reset(Filter, Style, View);
    const std::int64_t rows = lookup.rowCount();
    QStringView text;
    for (std::int64_t row = 0; row < rows; ++row) {
        // With Every 50, asked at rows 0, 50, 100; testing Every first avoids a division by zero.
        // Matches found before a stop are kept.
        if (Progress && Every > 0 && row % Every == 0 && !Progress(row, rows)) {
            result.Stopped = true;
            break;
        }
        const TIndexData record = lookup.record(row);
        if (Reader.rowView(record, text) && Matcher.matches(text))
            result.Rows.push_back(std::int32_t(row));
    }
    return result;
}

} // namespace tamzo::dataresults
