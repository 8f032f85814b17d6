#pragma once
// The data row viewer's search box: the text test (a regular expression,
// plain text matching as a substring), the search for the next row holding
// a matching value and the filter of a page's rows by their stored text.
//
// The pattern is compiled once per search or filter run; a pattern that
// does not compile is reported once and matches nothing.
//
// Threading: one thread.

#include "datarows.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tamzo::dataresults {

class RowMatcher
{
public:
    // SearchText compiled case-insensitive unless CaseSensitive; when it
    // does not compile, Report gets "Data Display Error in Compare Data: "
    // and the reason, once.
    RowMatcher(const QString &SearchText, bool CaseSensitive,
               const std::function<void(const QString &)> &Report = {});
    bool valid() const { return m_valid; }
    // Whether the pattern matches anywhere in Buffer; false for an empty
    // pattern or Buffer, or a pattern that did not compile.
    bool matches(QStringView Buffer) const;

private:
    QRegularExpression m_expression;
    bool m_valid = false;
};

// The text test of one pair: RowMatcher(SearchText, CaseSensitive, Report).matches(Buffer).
bool CompareData(const QString &SearchText, const QString &Buffer, bool CaseSensitive,
                 const std::function<void(const QString &)> &Report = {});

struct SearchHit
{
    int Row = -1; // -1: no row matched (or the search was stopped)
    int Column = -1;
    bool Stopped = false;
};

// The first row from From on (rows From .. RowCount - 1) with a value from
// FirstColumn on that Matcher matches. Continue is asked before each row
// (the progress drawn, pending events run); false stops the search there.
// Read gives a row's values as the grid shows them (false: none).
SearchHit searchRows(int From, int RowCount, int FirstColumn, const RowMatcher &Matcher,
                     const std::function<bool(int Row, FieldList &Values)> &Read,
                     const std::function<bool(int Row)> &Continue);

// The grid rows of a page (in the rows of DataRowLookup's order) whose
// stored row text (every value with its separators, length prefixes and
// markers, and the closing mark) Matcher matches: 4 bytes per match, nothing
// else per row. Progress gets the rows passed and the page's count every
// Every rows; false stops the filter (Stopped).
struct FilterResult
{
    std::vector<std::int32_t> Rows;
    bool Stopped = false;
};
FilterResult filterPage(DataFileReader &Reader, const TCompareFilter &Filter, TCalcStyle Style, TViewMode View,
                        const RowMatcher &Matcher, const std::function<bool(std::int64_t Row, std::int64_t Rows)> &Progress,
                        int Every = 50);

} // namespace tamzo::dataresults
