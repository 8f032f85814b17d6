#include "datarows.h"

#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <limits>

namespace tamzo::dataresults {

namespace {

constexpr char16_t FieldSep = 0x0001;
constexpr char16_t BinaryTag = 0x0002;
constexpr char16_t NullTag = 0x0003;
constexpr char16_t TextTag = 0x0004;
constexpr char16_t TypeTag = 0x0005;
constexpr char16_t ChangedTag = 0x00FD;
constexpr char16_t RowEndTag = 0x00FE;

constexpr bool isTag(char16_t Unit)
{
    return char16_t(Unit - FieldSep) <= TypeTag - FieldSep || char16_t(Unit - ChangedTag) <= RowEndTag - ChangedTag;
}

// The first tag at or after From (N if none).
qsizetype plainRunEnd(const char16_t *Units, qsizetype From, qsizetype N)
{
    qsizetype i = From;
#ifdef __SSE2__
    // Eight units at a time: a unit is a tag when unit - 1 <= 4 or
    // unit - 0xFD <= 1 (unsigned; the saturating subtraction gives 0).
    const __m128i one = _mm_set1_epi16(FieldSep), four = _mm_set1_epi16(TypeTag - FieldSep),
                  changed = _mm_set1_epi16(short(ChangedTag)), single = _mm_set1_epi16(RowEndTag - ChangedTag),
                  zero = _mm_setzero_si128();
    for (; i + 8 <= N; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Units + i));
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(u, one), four), zero);
        const __m128i high = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(u, changed), single), zero);
        const int mask = _mm_movemask_epi8(_mm_or_si128(low, high));
        if (mask != 0)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (i < N && !isTag(Units[i]))
        ++i;
    return i;
}

std::int64_t checkedSum(std::initializer_list<std::int64_t> Counts)
{
    std::int64_t sum = 0;
    for (std::int64_t c : Counts) {
        if (c > std::numeric_limits<std::int64_t>::max() - sum)
            throw DataFileError(QStringLiteral("Row count overflow"));
        sum += c;
    }
    return sum;
}

} // namespace

std::int64_t TotalRowsWithFilt(const TDataHeader &Hdr, const TCompareFilter &Filter, TCalcStyle Style)
{
    const auto count = [&](int k, bool stored) { return stored ? std::int64_t(std::uint32_t(Hdr.TotalRows[k])) : 0; };
    const std::int64_t same = count(0, Filter[0]), miss = count(1, Filter[1]), add = count(2, Filter[2]),
                       modA = count(3, Filter[3]), modB = count(4, Filter[3]);
    switch (Style) {
    case csAll:
    case csSource: return checkedSum({same, miss, add, modA, modB});
    case csDiff: return checkedSum({modA, modB});
    case csMissing: return miss;
    case csAdded: return add;
    case csEqual: return same;
    case csSourceOnly:
    case csSourceDiff: return modA;
    case csTargetDiff: return modB;
    }
    return 0;
}

std::uint32_t WhatStyle(TCalcStyle Style)
{
    switch (Style) {
    case csAll:
    case csSource: return 0x1F;
    case csDiff: return (1u << 3) | (1u << 4);
    case csMissing: return 1u << 1;
    case csAdded: return 1u << 2;
    case csEqual: return 1u << 0;
    case csSourceOnly: return 1u << 3;
    default: return 0;
    }
}

namespace {

// sizeText's way when the text's buffer is shared or too small: a buffer
// of its own with room to spare, the first Keep units copied.
[[gnu::noinline]] char16_t *regrowText(QString &Text, qsizetype Keep, qsizetype Size)
{
    QString grown;
    grown.reserve(std::max<qsizetype>(Size + Size / 2, 32));
    grown.append(QStringView(Text.constData(), std::min(Keep, Text.size())));
    Text = std::move(grown);
    Text.resize(Size);
    return reinterpret_cast<char16_t *>(Text.data());
}

// Text sized to Size units in its own buffer, its first Keep units kept;
// the buffer to write the rest into. A row read again into the same values
// allocates nothing. Inline: it is called for every value of every row.
[[gnu::always_inline]] inline char16_t *sizeText(QString &Text, qsizetype Keep, qsizetype Size)
{
    if (!Text.isDetached() || Text.capacity() < Size) [[unlikely]]
        return regrowText(Text, Keep, Size);
    // Rows of a table often hold values of one length: nothing to change then.
    if (Text.size() != Size)
        Text.resize(Size);
    // Its own buffer (checked above): no second look at the count.
    return const_cast<char16_t *>(reinterpret_cast<const char16_t *>(Text.constData()));
}

// Count units from From to To (apart). Both ends' Width units read, then
// written: any count from Width to 2 * Width in two moves.
template<std::size_t Width>
[[gnu::always_inline]] inline void copyEnds(char16_t *To, const char16_t *From, qsizetype Count)
{
    char head[Width * sizeof(char16_t)], tail[Width * sizeof(char16_t)];
    std::memcpy(head, From, sizeof head);
    std::memcpy(tail, From + Count - qsizetype(Width), sizeof tail);
    std::memcpy(To, head, sizeof head);
    std::memcpy(To + Count - qsizetype(Width), tail, sizeof tail);
}

// Most values are short: up to 16 units are copied in place, without a call.
[[gnu::always_inline]] inline void copyUnits(char16_t *To, const char16_t *From, qsizetype Count)
{
    if (Count > 16)
        std::memcpy(To, From, std::size_t(Count) * sizeof(char16_t));
    else if (Count >= 8)
        copyEnds<8>(To, From, Count);
    else if (Count >= 4)
        copyEnds<4>(To, From, Count);
    else if (Count >= 2)
        copyEnds<2>(To, From, Count);
    else if (Count == 1)
        To[0] = From[0];
}

} // namespace

namespace {

// parseDisplayRow into Out's entries; with Slots, value k (placeholders
// counted) goes to Out[Slots[k]], and past the slots nowhere (Out sized by
// the caller). Parsed: the values the row held (placeholders counted).
bool parseRowInto(QStringView Units, bool FullBinary, int Placeholders, const std::vector<int> *Slots, FieldList &Out,
                  std::size_t &Parsed)
{
    // Out's entries are reused: their texts keep their buffers when no one
    // else holds them. Filled: the units the current value holds so far.
    thread_local DisplayValue spare;
    // Out is not resized with slots: its entries stay where they are.
    const int *const slotAt = Slots ? Slots->data() : nullptr;
    const std::size_t slotCount = Slots ? Slots->size() : 0;
    DisplayValue *const slotted = Slots ? Out.data() : nullptr;
    std::size_t k = 0;
    qsizetype filled = 0;
    DisplayValue *current = nullptr;
    const auto next = [&]() {
        if (current && current->Text.size() != filled)
            current->Text.resize(filled);
        if (!Slots) {
            if (k == Out.size())
                Out.emplace_back();
            current = &Out[k++];
        } else {
            const std::size_t value = k++;
            current = value < slotCount ? slotted + slotAt[value] : &spare;
        }
        current->Changed = false;
        filled = 0;
    };
    for (int p = 0; p < Placeholders; ++p)
        next();
    next();
    bool whole = true;
    const char16_t *const units = Units.utf16();
    const qsizetype n = Units.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t unit = units[i++];
        if (unit == RowEndTag)
            break;
        switch (unit) {
        case FieldSep: next(); break;
        case TypeTag: ++i; break;
        case NullTag: {
            static constexpr char16_t null[] = u"(Null)";
            filled = 6;
            copyUnits(sizeText(current->Text, 0, filled), null, filled);
            break;
        }
        case BinaryTag:
        case TextTag: {
            std::uint32_t length = 0;
            if (n - i >= 4) {
                length = std::uint32_t(units[i] & 0xFF) | std::uint32_t(units[i + 1] & 0xFF) << 8 |
                         std::uint32_t(units[i + 2] & 0xFF) << 16 | std::uint32_t(units[i + 3] & 0xFF) << 24;
                i += 4;
            } else {
                for (int b = 0; b < 4 && i < n; ++b, ++i)
                    length |= std::uint32_t(units[i] & 0xFF) << (8 * b);
            }
            qsizetype take = qsizetype(length);
            if (take > n - i) {
                // A length past the row's end: the value stops at the end.
                take = n - i;
                whole = false;
            }
            const char16_t *text = units + i;
            i += take;
            if (unit == TextTag) {
                filled = take;
                copyUnits(sizeText(current->Text, 0, filled), text, take);
            } else if (take == 0) {
                filled = 0;
            } else {
                const qsizetype digits = FullBinary ? take : std::min<qsizetype>(take, BinaryCut);
                filled = 2 + digits;
                char16_t *to = sizeText(current->Text, 0, filled);
                to[0] = u'0';
                to[1] = u'x';
                copyUnits(to + 2, text, digits);
            }
            break;
        }
        default: {
            // A run of plain units at once, up to the next tag.
            const qsizetype from = i - 1;
            i = plainRunEnd(units, i, n);
            const qsizetype at = filled;
            filled += i - from;
            copyUnits(sizeText(current->Text, at, filled) + at, units + from, i - from);
            break;
        }
        }
        if (i < n && units[i] == ChangedTag) {
            current->Changed = true;
            ++i;
        }
    }
    if (current->Text.size() != filled)
        current->Text.resize(filled);
    Parsed = k;
    return whole;
}

} // namespace

bool parseDisplayRow(QStringView Units, bool FullBinary, int Placeholders, FieldList &Out)
{
    std::size_t parsed = 0;
    const bool whole = parseRowInto(Units, FullBinary, Placeholders, nullptr, Out, parsed);
    Out.resize(parsed);
    return whole;
}

QStringList headerList(const std::vector<std::pair<QString, QString>> &ColumnNames)
{
    QStringList list{QStringLiteral("Inc"), QStringLiteral("Side"), QStringLiteral("Status")};
    for (const auto &[a, b] : ColumnNames)
        list << (a.trimmed().toLower() != b.trimmed().toLower() ? a + u'/' + b : a);
    return list;
}

std::vector<GridColumn> gridColumns(const QStringList &HeaderList, const TInfoArr &Info, TViewMode View)
{
    std::vector<GridColumn> columns;
    for (qsizetype c = 0; c < HeaderList.size(); ++c) {
        GridColumn column{HeaderList[c], 0};
        if (c >= 3 && infoColumnDiffers(Info, int(c - 3)))
            column.Tag = 1;
        columns.push_back(column);
    }
    if (View == vmStandard || columns.size() < 2)
        return columns;
    columns.erase(columns.begin() + 1);
    std::vector<GridColumn> twinned;
    for (GridColumn &column : columns) {
        if (column.Tag != 1) {
            twinned.push_back(column);
            continue;
        }
        const qsizetype slash = column.Caption.indexOf(u'/');
        GridColumn twin{slash < 0 ? column.Caption : column.Caption.mid(slash + 1), 2};
        if (slash >= 0)
            column.Caption.truncate(slash);
        twinned.push_back(column);
        twinned.push_back(twin);
    }
    return twinned;
}

namespace {

// To takes From's text and mark into its own buffer.
[[gnu::always_inline]] inline void copyValue(DisplayValue &To, QStringView Text, bool Changed)
{
    copyUnits(sizeText(To.Text, 0, Text.size()), Text.utf16(), Text.size());
    To.Changed = Changed;
}


[[noreturn, gnu::noinline, gnu::cold]] void rowNotRead(std::uint32_t ID)
{
    throw DataFileError(QStringLiteral("Failure to read row %1").arg(ID));
}

// Valid until the reader reads again.
[[gnu::always_inline]] inline QStringView rowOf(DataFileReader &Reader, const TIndexData &Record)
{
    QStringView text;
    if (!Reader.rowView(Record, text)) [[unlikely]]
        rowNotRead(Record.ID);
    return text;
}

} // namespace

RowLayout rowLayout(const std::vector<GridColumn> &Columns, TViewMode View)
{
    RowLayout layout;
    layout.View = View;
    layout.Columns = Columns.size();
    if (View == vmStandard)
        return layout;
    // B's row has an entry per column that is no twin; a twin takes the
    // entry of the column it follows.
    std::size_t k = 0;
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        const int tag = Columns[c].Tag;
        if (tag != 2) {
            layout.Slots.push_back(int(c));
            if (tag == 0)
                ++k;
        } else {
            layout.Twins.push_back({c, k++});
        }
    }
    return layout;
}

bool readRowValues(DataFileReader &Reader, const TIndexData &Record, TViewMode View,
                   const std::vector<GridColumn> &Columns, bool FullBinary, FieldList &Out)
{
    if (View == vmStandard)
        return parseDisplayRow(rowOf(Reader, Record), FullBinary, fixedColumns(View), Out);
    // The last columns' layout, kept for the next call with the same ones.
    thread_local std::vector<int> tags;
    thread_local RowLayout layout;
    bool same = layout.View == vmSideBySide && tags.size() == Columns.size();
    for (std::size_t c = 0; same && c < Columns.size(); ++c)
        same = tags[c] == Columns[c].Tag;
    if (!same) {
        layout = rowLayout(Columns, View);
        tags.clear();
        for (const GridColumn &column : Columns)
            tags.push_back(column.Tag);
    }
    return readRowValues(Reader, Record, layout, FullBinary, Out);
}

bool readRowValues(DataFileReader &Reader, const TIndexData &Record, const RowLayout &Layout, bool FullBinary,
                   FieldList &Out)
{
    if (Layout.View == vmStandard)
        return parseDisplayRow(rowOf(Reader, Record), FullBinary, fixedColumns(vmStandard), Out);
    // Side by side A's values go straight to their columns, without a list
    // in between; then the twins are filled.
    if (Out.size() < Layout.Columns)
        Out.resize(Layout.Columns);
    // A twin whose text is shared (with its column, or a copy kept
    // elsewhere) lets go of it first, so that the column's buffer is
    // written in place.
    for (const RowLayout::Twin &t : Layout.Twins)
        if (!Out[t.Slot].Text.isDetached())
            Out[t.Slot].Text.clear();
    std::size_t parsed = 0;
    bool whole =
        parseRowInto(rowOf(Reader, Record), FullBinary, fixedColumns(vmSideBySide), &Layout.Slots, Out, parsed);
    // B's values, kept for the next row's.
    thread_local FieldList target;
    bool withTarget = false;
    if (Record.Status == 3) {
        // The B version is the next record of status 4.
        TIndexData b;
        std::uint32_t number = Record.ID;
        do {
            if (number == UINT32_MAX || !Reader.readRecord(++number, b))
                throw DataFileError(QStringLiteral("Failure to read index"));
        } while (b.Status != 4);
        whole = parseDisplayRow(rowOf(Reader, b), FullBinary, fixedColumns(vmSideBySide), target) && whole;
        withTarget = true;
    }
    // A row short of values ends with its last one.
    const std::size_t end = parsed < Layout.Slots.size() ? std::size_t(Layout.Slots[parsed]) : Layout.Columns;
    static constexpr char16_t noValueA[] = {NoValueA}, noValueB[] = {NoValueB};
    for (const RowLayout::Twin &t : Layout.Twins) {
        if (t.Slot >= end)
            break;
        DisplayValue &twin = Out[t.Slot];
        DisplayValue &own = Out[t.Slot - 1]; // a twin follows its column
        switch (Record.Status) {
        case 0:
            // A copy into the twin's own buffer: no count shared from row to row.
            copyValue(twin, own.Text, own.Changed);
            break;
        case 2:
            twin.Text.swap(own.Text);
            twin.Changed = own.Changed;
            copyValue(own, QStringView(noValueA, 1), false);
            break;
        default:
            if (withTarget && t.Target < target.size())
                copyValue(twin, target[t.Target].Text, target[t.Target].Changed);
            else
                copyValue(twin, QStringView(noValueB, 1), false);
            break;
        }
    }
    Out.resize(end);
    return whole;
}

// ---- the row map ----------------------------------------------------------------------

void DataRowLookup::reset(const TCompareFilter &Filter, TCalcStyle Style, TViewMode View)
{
    m_style = Style;
    m_statuses = WhatStyle(Style);
    m_chained = Style == csDiff || Style == csMissing || Style == csAdded;
    m_rows = TotalRowsWithFilt(m_reader.header(), Filter, Style);
    if (View == vmSideBySide && (m_statuses & (1u << 4))) {
        // Side by side a modified row's B version is shown in its A row.
        m_statuses &= ~(1u << 4);
        m_rows -= Filter[3] ? std::int64_t(std::uint32_t(m_reader.header().TotalRows[4])) : 0;
    }
    m_direct = m_statuses == 0x1F;
    // No walk goes past the records the header counts, nor past the file.
    m_records = std::min(TotalRowsWithFilt(m_reader.header(), Filter, csAll), m_reader.recordCount());
    m_lastRow = -1;
    m_checkpoints.clear();
    // Every row's record while they are few, so that a row passed once is
    // one read away; one in every few beyond.
    // A power of two, so that a row's checkpoint is a shift away.
    const std::int64_t spacing = std::clamp<std::int64_t>((m_rows + m_mostKnown - 1) / m_mostKnown, 1, CheckpointRows);
    m_spacingShift = 0;
    while ((std::int64_t(1) << m_spacingShift) < spacing)
        ++m_spacingShift;
    m_spacing = std::int64_t(1) << m_spacingShift;
}

TIndexData DataRowLookup::read(std::uint32_t Number)
{
    TIndexData record;
    ++m_reads;
    if (std::int64_t(Number) >= m_records || !m_reader.readRecord(Number, record))
        throw DataFileError(QStringLiteral("Failure to read index"));
    return record;
}

bool DataRowLookup::wanted(const TIndexData &R) const
{
    return R.Status >= 0 && R.Status < 32 && ((m_statuses >> R.Status) & 1u);
}

std::uint32_t DataRowLookup::nextOf(const TIndexData &R) const
{
    switch (m_style) {
    case csDiff: return R.Next_Diff;
    case csMissing: return R.Next_Miss;
    case csAdded: return R.Next_Add;
    default: return 0;
    }
}

std::uint32_t DataRowLookup::prevOf(const TIndexData &R) const
{
    switch (m_style) {
    case csDiff: return R.Prev_Diff;
    case csMissing: return R.Prev_Miss;
    case csAdded: return R.Prev_Add;
    default: return 0;
    }
}

TIndexData DataRowLookup::forward(const TIndexData &From)
{
    // Every step goes to a later record, and none lies past the last: the
    // walk ends within the record count whatever the links say.
    TIndexData r = From;
    do {
        std::uint32_t next = m_chained ? nextOf(r) : 0;
        // A row of the chain links on to a later row, or to 0 at its end
        // (the records after it are then read in order); any other link
        // (to itself, back) is damage. The links other rows carry are the
        // chain's last row before them and are not followed.
        if (m_chained && wanted(r) && next != 0 && next <= r.ID)
            throw DataFileError(QStringLiteral("Failure to read index"));
        if (next <= r.ID)
            next = r.ID + 1;
        r = read(next);
    } while (!wanted(r));
    return r;
}

TIndexData DataRowLookup::backward(const TIndexData &From)
{
    TIndexData r = From;
    do {
        if (r.ID == 0)
            throw DataFileError(QStringLiteral("Failure to read index"));
        // A chain's first row links back to 0, which is also record 0.
        std::uint32_t prev = m_chained ? prevOf(r) : r.ID - 1;
        if (prev >= r.ID) {
            if (m_chained && wanted(r))
                throw DataFileError(QStringLiteral("Failure to read index"));
            prev = r.ID - 1;
        }
        r = read(prev);
    } while (!wanted(r));
    return r;
}

TIndexData DataRowLookup::first()
{
    const auto &firstDiff = m_reader.header().FirstDiff;
    std::uint32_t start = 0;
    if (m_style == csDiff)
        start = firstDiff[2];
    else if (m_style == csMissing)
        start = firstDiff[0];
    else if (m_style == csAdded)
        start = firstDiff[1];
    if (start == NoDiffRow)
        start = 0;
    TIndexData r = read(start);
    return wanted(r) ? r : forward(r);
}

[[gnu::always_inline]] inline void DataRowLookup::passed(std::int64_t Row, const TIndexData &R)
{
    if ((Row & (m_spacing - 1)) == 0 && (Row >> m_spacingShift) == std::int64_t(m_checkpoints.size()))
        m_checkpoints.push_back(R.ID);
    m_lastRow = Row;
    m_last = R;
}

TIndexData DataRowLookup::record(std::int64_t Row)
{
    if (Row < 0 || Row >= m_rows)
        throw DataFileError(QStringLiteral("Failure to read index"));
    if (m_direct)
        return read(std::uint32_t(Row));
    if (Row == m_lastRow)
        return m_last;
    if ((Row & (m_spacing - 1)) == 0 && (Row >> m_spacingShift) < std::int64_t(m_checkpoints.size())) {
        m_last = read(m_checkpoints[std::size_t(Row >> m_spacingShift)]);
        m_lastRow = Row;
        return m_last;
    }
    if (m_lastRow >= 0 && Row == m_lastRow + 1) {
        if (!m_chained) {
            // forward's walk without a chain, read straight into place: the
            // records after the last row's, in order, up to the next wanted.
            TIndexData r;
            std::uint32_t number = m_last.ID;
            do {
                ++number;
                ++m_reads;
                if (std::int64_t(number) >= m_records || !m_reader.readRecord(number, r))
                    throw DataFileError(QStringLiteral("Failure to read index"));
            } while (!wanted(r));
            passed(Row, r);
            return r;
        }
        passed(Row, forward(m_last));
        return m_last;
    }
    if (m_lastRow > 0 && Row == m_lastRow - 1) {
        passed(Row, backward(m_last));
        return m_last;
    }
    // A jump: from the nearest checkpoint at or before the row, or the
    // last row when that is nearer.
    std::int64_t at;
    TIndexData r;
    const std::int64_t known = std::min<std::int64_t>(Row >> m_spacingShift, std::int64_t(m_checkpoints.size()) - 1);
    if (m_lastRow >= 0 && m_lastRow < Row && (known < 0 || m_lastRow > known * m_spacing)) {
        at = m_lastRow;
        r = m_last;
    } else if (known >= 0) {
        at = known * m_spacing;
        r = read(m_checkpoints[std::size_t(known)]);
    } else {
        at = 0;
        r = first();
        passed(0, r);
    }
    while (at < Row) {
        r = forward(r);
        passed(++at, r);
    }
    m_lastRow = Row;
    m_last = r;
    return r;
}

// ---- the marks ------------------------------------------------------------------------

bool SaveIndex(DataFileReader &Reader, TIndexData &Record, bool Selected, MarkCounters *Counters, bool Unchanged)
{
    TIndexData written = Record;
    written.Selected = Selected;
    // Back where the record was read: its ID was checked against its place then.
    if (!Reader.writeRecord(written.ID, written))
        return false;
    Record = written;
    if (!Unchanged && Counters && Record.Status >= 1 && Record.Status <= 3)
        Counters->setSelectedCount(Record.Status, Counters->selectedCount(Record.Status) + (Selected ? 1 : -1));
    return true;
}

bool markPage(DataFileReader &Reader, TCalcStyle Style, bool Selected, MarkCounters *Counters,
              const std::function<void(std::int64_t)> &Progress)
{
    // Identical rows have no mark: they never go into a script.
    const std::uint32_t statuses = WhatStyle(Style) & ~1u;
    const std::int64_t records = Reader.recordCount();
    const auto marked = [&](const TIndexData &Record) {
        return Record.Status >= 0 && Record.Status < 32 && ((statuses >> Record.Status) & 1u);
    };
    // The whole index is read before any mark is written, so that a damaged
    // record stops the command with every mark as it was.
    for (std::int64_t n = 0; n < records; ++n) {
        TIndexData record;
        if (!Reader.readRecord(std::uint32_t(n), record))
            throw DataFileError(QStringLiteral("Failure to read index"));
    }
    for (std::int64_t n = 0; n < records; ++n) {
        if (Progress && n > 0 && n % 1000 == 0)
            Progress(n);
        TIndexData record;
        if (!Reader.readRecord(std::uint32_t(n), record))
            throw DataFileError(QStringLiteral("Failure to read index"));
        if (!marked(record) || record.Selected == Selected)
            continue;
        if (!SaveIndex(Reader, record, Selected, Counters))
            return false;
    }
    if (Progress)
        Progress(records);
    return true;
}

QString tabCaptions(const TCompareFilter &Filter, const TabCounts &Counts)
{
    const auto kind = [](bool stored, const QString &name, int selected, int total, const QString &shown) {
        if (!stored)
            return name + QStringLiteral(" - No Data Saved");
        return selected == total ? name + QStringLiteral("   (") + shown + u')'
                                 : name + QStringLiteral("   (") + QString::number(selected) + u'/' + shown + u')';
    };
    const QStringList captions{
        Filter[0] ? QStringLiteral("All Records   (") + Counts.AllRecords + u')'
                  : QStringLiteral("All Records (Identical Data not Shown)"),
        kind(Filter[3], QStringLiteral("Different"), Counts.NewDiffCount, Counts.ModifiedCount, Counts.Modified),
        kind(Filter[1], QStringLiteral("Missing"), Counts.NewMissCount, Counts.MissingCount, Counts.Missing),
        kind(Filter[2], QStringLiteral("Additional"), Counts.NewAddCount, Counts.AddedCount, Counts.Added)};
    QString list;
    for (const QString &caption : captions)
        list += (list.isEmpty() ? QStringLiteral("\"") : QStringLiteral(",\"")) + caption + u'"';
    return list;
}

} // namespace tamzo::dataresults
