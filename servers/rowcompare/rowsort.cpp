/*
 * Collects rows, sorts them by a key order and hands them back as a stream, either from memory or
 * merged from temporary run files. Rows enter through add, which spills a sorted load to a run
 * once the estimated bytes reach the limit; finish then chooses the memory stream when nothing was
 * spilled, or merges runs until one last merge can read the rest. Equal keys keep their order
 * because loads are sorted stably and the runs stay in order of arrival, so that the merge can
 * break ties by run number. A run holds its rows back to back with no count before them.
 */
#include "rowsort.h"

#include "datafilewriter.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <algorithm>
#include <numeric>

namespace tamzo::rowcompare {

namespace {

// Set on the streams that write runs and on the one that reads them, since both ends must agree on
// how a variant is encoded.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

// About the memory a row takes: the list, each value, and the text and
// bytes behind them.
qint64 rowBytes(const QList<QVariant> &Row)
{
    // A row of an int, the text "abc" and a null counts 64 + 3 * sizeof(QVariant) + 32 + 6 bytes,
    // text taking two bytes per UTF-16 unit.
    qint64 bytes = 64 + Row.size() * qint64(sizeof(QVariant));
    for (const QVariant &v : Row) {
        switch (v.typeId()) {
        case QMetaType::QString: bytes += 32 + v.toString().size() * 2; break;
        case QMetaType::QByteArray: bytes += 32 + v.toByteArray().size(); break;
        case QMetaType::QDateTime: bytes += 32; break;
        default: break;
        }
    }
    return bytes;
}

// A row held elsewhere, as the comparisons read it.
class HeldValues final : public FieldValues
{
public:
    QVariant value(int Field) const override { return m_row ? m_row->value(Field) : QVariant(); }
    const QVariant *find(int Field) const override
    {
        return m_row && Field >= 0 && Field < m_row->size() ? &(*m_row)[Field] : nullptr;
    }
    // Keeps the address only, so the owner calls this again whenever another row becomes current.
    void hold(const QList<QVariant> *Row) { m_row = Row; }

private:
    const QList<QVariant> *m_row = nullptr;
};

// The key values of one row among the keys of a load laid side by side
// (Slot maps a field position to its key's place; -1 for other fields).
class KeySlice final : public FieldValues
{
public:
    // Keys points at this row's first key in the shared array; the array and Slot must outlive the
    // slice.
    KeySlice(const QVariant *Keys, const std::vector<int> &Slot) : m_keys(Keys), m_slot(Slot) {}
    QVariant value(int Field) const override
    {
        const QVariant *held = find(Field);
        return held ? *held : QVariant();
    }
    const QVariant *find(int Field) const override
    {
        const int slot = Field >= 0 && std::size_t(Field) < m_slot.size() ? m_slot[std::size_t(Field)] : -1;
        return slot >= 0 ? m_keys + slot : nullptr;
    }

private:
    const QVariant *m_keys;
    const std::vector<int> &m_slot;
};

// Rows in key order, equal keys in the order they came. The keys are
// copied side by side first, so that the comparisons read them together
// rather than from every row's own list.
void sortRows(const KeyOrder &Order, std::vector<QList<QVariant>> &Rows)
{
    std::vector<int> slot;
    int width = 0;
    for (const KeyPart &part : Order.parts()) {
        if (part.FieldIndex < 0)
            continue;
        if (std::size_t(part.FieldIndex) >= slot.size())
            slot.resize(std::size_t(part.FieldIndex) + 1, -1);
        // A field named by two parts shares one slot. Parts at fields 4, 1 and 4 give slot[4] = 0,
        // slot[1] = 1 and a width of 2, so the keys of row 3 lie at 6 and 7.
        if (slot[std::size_t(part.FieldIndex)] < 0)
            slot[std::size_t(part.FieldIndex)] = width++;
    }
    std::vector<QVariant> keys(Rows.size() * std::size_t(width));
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t f = 0; f < slot.size(); ++f)
            if (slot[f] >= 0)
                keys[r * std::size_t(width) + std::size_t(slot[f])] = Rows[r].value(qsizetype(f));
    // Row numbers are sorted in place of the rows, so each row moves once, after the last
    // comparison; if a comparison raises, Rows is still as it was.
    std::vector<std::uint32_t> order(Rows.size());
    std::iota(order.begin(), order.end(), 0u);
    // compare answers 1 when its first row comes first. Equal keys answer 0, which is false both
    // ways round, and the stable sort then leaves them in arrival order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return Order.compare(KeySlice(keys.data() + std::size_t(a) * std::size_t(width), slot),
                             KeySlice(keys.data() + std::size_t(b) * std::size_t(width), slot)) == 1;
    });
    std::vector<QList<QVariant>> sorted;
    sorted.reserve(Rows.size());
    for (std::uint32_t r : order)
        sorted.push_back(std::move(Rows[r]));
    Rows = std::move(sorted);
}

// The rows of one load, sorted, in memory.
class MemoryRows final : public RowSource
{
public:
    MemoryRows(std::vector<QList<QVariant>> Rows, std::vector<FieldInfo> Fields)
        : m_rows(std::move(Rows)), m_fields(std::move(Fields))
    {
        hold();
    }
    const std::vector<FieldInfo> &fields() const override { return m_fields; }
    bool atEnd() override { return m_next >= m_rows.size(); }
    const FieldValues &current() override { return m_values; }
    bool moveNext() override
    {
        // At the end a move changes nothing and still answers true, as false means a move that
        // failed.
        if (m_next < m_rows.size()) {
            m_rows[m_next] = QList<QVariant>(); // a row read is let go
            ++m_next;
        }
        hold();
        return true;
    }

private:
    void hold() { m_values.hold(m_next < m_rows.size() ? &m_rows[m_next] : nullptr); }

    std::vector<QList<QVariant>> m_rows;
    std::vector<FieldInfo> m_fields;
    std::size_t m_next = 0;
    HeldValues m_values;
};

// The rows of one run file, read in order.
class RunReader
{
public:
    explicit RunReader(std::unique_ptr<QTemporaryFile> File) : m_file(std::move(File))
    {
        // Writing left the file positioned at its end, so reading has to start over from 0.
        if (!m_file->seek(0))
            throw DataFileError(QStringLiteral("Cannot read the sorted rows in %1: %2")
                                    .arg(m_file->fileName(), m_file->errorString()));
        m_in.setDevice(m_file.get());
        m_in.setVersion(StreamVersion);
        next();
    }
    bool ended() const { return m_ended; }
    const QList<QVariant> &row() const { return m_row; }
    void next()
    {
        // The end of the file is the end of the run. Testing for it before the read keeps it apart
        // from a row cut short, which shows in the stream's status below.
        if (m_in.atEnd()) {
            m_ended = true;
            m_row = QList<QVariant>();
            return;
        }
        m_in >> m_row;
        if (m_in.status() != QDataStream::Ok)
            throw DataFileError(QStringLiteral("Cannot read the sorted rows in %1: %2")
                                    .arg(m_file->fileName(), m_file->errorString()));
    }

private:
    std::unique_ptr<QTemporaryFile> m_file;
    QDataStream m_in;
    QList<QVariant> m_row;
    bool m_ended = false;
};

// The rows of several runs merged in key order; equal keys come in the
// order of their runs.
class MergedRows final : public RowSource
{
public:
    MergedRows(const KeyOrder &Order, std::vector<std::unique_ptr<QTemporaryFile>> Runs,
               std::vector<FieldInfo> Fields)
        : m_order(Order), m_fields(std::move(Fields))
    {
        for (auto &run : Runs)
            m_readers.push_back(std::make_unique<RunReader>(std::move(run)));
        // A run without rows stays out of the heap, because comesAfter reads the current row of
        // both its runs.
        for (int i = 0; i < int(m_readers.size()); ++i)
            if (!m_readers[std::size_t(i)]->ended())
                m_heap.push_back(i);
        std::make_heap(m_heap.begin(), m_heap.end(), [this](int x, int y) { return comesAfter(x, y); });
        hold();
    }
    const std::vector<FieldInfo> &fields() const override { return m_fields; }
    bool atEnd() override { return m_heap.empty(); }
    const FieldValues &current() override { return m_values; }
    // The current row as it was stored.
    const QList<QVariant> &currentRow() const { return m_readers[std::size_t(m_heap.front())]->row(); }
    bool moveNext() override
    {
        if (m_heap.empty())
            return true;
        // This must come before the reader moves: the heap is in order for the rows it was built
        // with. Afterwards the run lies at the back, outside the heap, where its row may change.
        std::pop_heap(m_heap.begin(), m_heap.end(), [this](int x, int y) { return comesAfter(x, y); });
        RunReader &reader = *m_readers[std::size_t(m_heap.back())];
        reader.next();
        if (reader.ended())
            m_heap.pop_back();
        else
            std::push_heap(m_heap.begin(), m_heap.end(), [this](int x, int y) { return comesAfter(x, y); });
        hold();
        return true;
    }

private:
    // Heap order: the top is the run whose row comes first.
    bool comesAfter(int x, int y) const
    {
        const int c = m_order.compare(ListValues(m_readers[std::size_t(x)]->row()),
                                      ListValues(m_readers[std::size_t(y)]->row()));
        // With equal keys in runs 2 and 5, comesAfter(5, 2) is true and comesAfter(2, 5) false, so
        // the row of run 2, which was added earlier, is read first.
        return c == 2 || (c == 0 && x > y);
    }

    void hold() { m_values.hold(m_heap.empty() ? nullptr : &m_readers[std::size_t(m_heap.front())]->row()); }

    KeyOrder m_order;
    std::vector<FieldInfo> m_fields;
    std::vector<std::unique_ptr<RunReader>> m_readers;
    std::vector<int> m_heap;
    HeldValues m_values;
};

void writeRow(QDataStream &out, const QList<QVariant> &Row)
{
    out << Row;
}

void finishRun(QTemporaryFile &File, QDataStream &Out)
{
    // The status covers the rows written so far and the flush what is still buffered, so a full
    // disk shows here and not when the run is read back.
    if (Out.status() == QDataStream::Ok && File.flush())
        return;
    // A write the disk cut short gives no reason; writing on what stayed
    // in the buffer gives the system's.
    File.flush();
    throw DataFileError(
        QStringLiteral("Cannot write the sorted rows to %1: %2").arg(File.fileName(), File.errorString()), true);
}

} // namespace

RowSorter::RowSorter(const KeyOrder &Order, const QString &Folder, qint64 MemoryLimit)
    : m_order(Order), m_folder(Folder), m_limit(std::max<qint64>(MemoryLimit, 1))
{
}

// Defined here because destroying m_runs needs the whole QTemporaryFile type, which the header
// only declares.
RowSorter::~RowSorter() = default;

std::unique_ptr<QTemporaryFile> RowSorter::newRunFile()
{
    auto file = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("_TamzoSort_XXXXXX.tmp"));
    if (!file->open())
        throw DataFileError(QStringLiteral("Cannot create a file for sorted rows in %1: %2")
                                .arg(m_folder, file->errorString()));
    return file;
}

void RowSorter::add(QList<QVariant> Row)
{
    // Measured before the row is moved away. The limit is tested after the row is stored, so a
    // load can pass it by part of its last row.
    m_loadedBytes += rowBytes(Row);
    m_loaded.push_back(std::move(Row));
    ++m_rows;
    if (m_loadedBytes >= m_limit)
        spill();
}

void RowSorter::spill()
{
    sortRows(m_order, m_loaded);
    std::unique_ptr<QTemporaryFile> file = newRunFile();
    QDataStream out(file.get());
    out.setVersion(StreamVersion);
    for (const QList<QVariant> &row : m_loaded)
        writeRow(out, row);
    finishRun(*file, out);
    m_runs.push_back(std::move(file));
    m_loaded.clear();
    // clear keeps the capacity; this asks for that memory to be given back before the next load.
    m_loaded.shrink_to_fit();
    m_loadedBytes = 0;
}

std::unique_ptr<RowSource> RowSorter::finish(std::vector<FieldInfo> Fields)
{
    if (m_runs.empty()) {
        sortRows(m_order, m_loaded);
        m_loadedBytes = 0;
        return std::make_unique<MemoryRows>(std::exchange(m_loaded, {}), std::move(Fields));
    }
    // The merge reads from files alone, so the last, partly filled load becomes the newest run.
    if (!m_loaded.empty())
        spill();
    // Earlier runs first, so that equal keys keep their order.
    while (m_runs.size() > std::size_t(MergeFanIn)) {
        // From 130 runs the first 64 become one, leaving 67; the next pass leaves 4, and the loop
        // ends.
        std::vector<std::unique_ptr<QTemporaryFile>> group;
        for (int i = 0; i < MergeFanIn; ++i)
            group.push_back(std::move(m_runs[std::size_t(i)]));
        m_runs.erase(m_runs.begin(), m_runs.begin() + MergeFanIn);
        MergedRows merged(m_order, std::move(group), {});
        std::unique_ptr<QTemporaryFile> file = newRunFile();
        QDataStream out(file.get());
        out.setVersion(StreamVersion);
        for (; !merged.atEnd(); merged.moveNext())
            writeRow(out, merged.currentRow());
        finishRun(*file, out);
        // The merged run holds the earliest rows, so it goes back to the front; at the end its
        // rows would lose their ties to later ones.
        m_runs.insert(m_runs.begin(), std::move(file));
    }
    // The run files move into the stream, which has its own copy of the order, so the sorter may
    // go before it.
    return std::make_unique<MergedRows>(m_order, std::exchange(m_runs, {}), std::move(Fields));
}

} // namespace tamzo::rowcompare
