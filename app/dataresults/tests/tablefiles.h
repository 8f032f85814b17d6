#pragma once
// A compared table's data and index files written by the data comparison's
// writer into a temporary folder, for the viewer's tests.

#include "datafilewriter.h"
#include "datarows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <vector>

namespace tamzo::dataresults::fixtures {

// The statuses of a table's records as the engine writes them: a modified
// row is a 3 followed by a 4.
inline std::vector<int> mixedStatuses(int pairs, unsigned seed, bool identicalFirst)
{
    std::mt19937 random(seed);
    std::vector<int> statuses;
    if (identicalFirst)
        statuses.push_back(0);
    for (int i = 0; i < pairs; ++i) {
        const int pick = int(random() % 10);
        if (pick < 5)
            statuses.push_back(0);
        else if (pick < 7)
            statuses.push_back(1);
        else if (pick < 8)
            statuses.push_back(2);
        else {
            statuses.push_back(3);
            statuses.push_back(4);
        }
    }
    return statuses;
}

// A length-prefixed value as the engine stores it: Tag (2 binary digits,
// 4 text), four length units (low byte first), the text.
inline QString lengthPrefixed(char16_t Tag, const QString &Text)
{
    QString s{QChar(Tag)};
    const auto n = std::uint32_t(Text.size());
    for (int b = 0; b < 4; ++b)
        s += QChar(char16_t((n >> (8 * b)) & 0xFF));
    return s + Text;
}

struct TableFiles
{
    QTemporaryDir dir;
    QString name;
    std::vector<int> statuses;

    // Row i's text by its status; by default its status and number.
    using RowText = std::function<QString(std::size_t i, int status)>;

    explicit TableFiles(std::vector<int> Statuses, const RowText &text = {}) : statuses(std::move(Statuses))
    {
        name = dir.filePath(QStringLiteral("_Tamzo7_dbo.Orders.Tmp"));
        auto data = std::make_unique<QFile>(name);
        auto index = std::make_unique<QFile>(indexFileNameOf(name));
        EXPECT_TRUE(data->open(QIODevice::ReadWrite | QIODevice::Truncate));
        EXPECT_TRUE(index->open(QIODevice::ReadWrite | QIODevice::Truncate));
        rowcompare::DataFileWriter writer(std::move(data), std::move(index));
        writer.writeByteOrderMark();
        TDataHeader header;
        header.TotalRows = {0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            const int s = statuses[i];
            writer.appendRow(text ? text(i, s) : QStringLiteral("%1\u0001r%2\u00FE").arg(s).arg(i), s, s == 0 ? 0 : (s == 2 || s == 4) ? 2 : 1);
            ++header.TotalRows[std::size_t(s)];
        }
        header.Info[0] = 1;
        markInfoColumn(header.Info, 1);
        writer.writeHeader(header);
        writer.close();
    }

    // The records a page shows, by a plain scan.
    std::vector<std::uint32_t> scan(std::uint32_t statusBits) const
    {
        std::vector<std::uint32_t> rows;
        for (std::size_t i = 0; i < statuses.size(); ++i)
            if ((statusBits >> statuses[i]) & 1u)
                rows.push_back(std::uint32_t(i));
        return rows;
    }
};

// Counts of selected rows in memory.
class Counters final : public MarkCounters
{
public:
    std::array<int, 4> counts{0, 10, 20, 30};
    int selectedCount(int Status) const override { return counts[std::size_t(Status)]; }
    void setSelectedCount(int Status, int Value) override { counts[std::size_t(Status)] = Value; }
};

} // namespace tamzo::dataresults::fixtures
