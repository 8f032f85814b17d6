// A table's data file whose index is damaged (a record numbered other than
// its place, as a crash mid-write or a disk error leaves it) ends neither
// the script file nor the run against the database as if the table's rows
// were all read: the reader reports the damage, the script file keeps the
// previous script whole, the run rolls the table back and stops, and both
// answer false with a message naming the table and its data file.

#include "datatables.h"

#include "tamzoconstants.h"

#include "dataaccess/datatypes.h"
#include "testsupport/damagedindex.h"

#include <QFile>

namespace tamzo::script::testing {

namespace {

QByteArray fileBytes(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DamagedIndexTest : public DataUpdateTest
{
};

// Table A: five rows only in B (inserted into A), its last record damaged;
// table B after it: one sound row.
TEST_F(DamagedIndexTest, ADamagedIndexFailsTheScriptFileAndTheRun)
{
    const struct
    {
        const char *caller;
        bool live;
    } callers[] = {{"script file", false}, {"run against the database", true}};
    const QList<ColumnSpec> columns{{"Id", "int", data::adInteger}};
    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        for (const auto &caller : callers) {
            SCOPED_TRACE(::testing::Message() << caller.caller << ", " << tamzo::testing::indexDamageName(damage));
            order->Clear();
            source->clearLog();
            const ComPtr<IDataCompareItem> a =
                addTable("dbo", "A", columns, {{2, {1}}, {2, {2}}, {2, {3}}, {2, {4}}, {2, {5}}});
            const ComPtr<IDataCompareItem> b = addTable("dbo", "B", columns, {{2, {1}}});
            addEntry(a.get(), utAdded);
            addEntry(b.get(), utAdded);
            const QString fileName = dir.filePath("update.data.sql");
            const auto write = [&] {
                return scripter->CreateDataUpdateScript(order.get(), dataCompare.get(), loader.get(), 0, mvLeft,
                                                        fileName, -1);
            };
            QByteArray previous;
            if (!caller.live) {
                ASSERT_TRUE(write()) << reports().join(u'\n').toStdString();
                previous = fileBytes(fileName);
                ASSERT_FALSE(previous.isEmpty());
            }
            ASSERT_TRUE(tamzo::testing::damageLastIndexRecord(a->Filename(), damage));
            events->clearLog();
            source->clearLog();

            if (caller.live) {
                EXPECT_FALSE(scripter->ExecuteDataUpdateScript(order.get(), dataCompare.get(), loader.get(), 0, mvLeft,
                                                               false));
                // Table A rolled back; table B never begun.
                const QStringList sent = fixtureLog();
                EXPECT_TRUE(sent.contains("ROLLBACK")) << sent.join(u'\n').toStdString();
                EXPECT_FALSE(sent.contains("COMMIT")) << sent.join(u'\n').toStdString();
                EXPECT_FALSE(sent.join(u'\n').contains("[dbo].[B]")) << sent.join(u'\n').toStdString();
                EXPECT_FALSE(a->Updated());
                EXPECT_FALSE(b->Updated());
            } else {
                EXPECT_FALSE(write());
                EXPECT_EQ(fileBytes(fileName), previous) << "the previous script stays whole";
                ASSERT_TRUE(QFile::remove(fileName));
            }
            const QString all = reports().join(u'\n');
            EXPECT_TRUE(all.contains("100|Data read error##The index of the file holding your data from your "
                                     "comparison is corrupt"))
                << all.toStdString();
            EXPECT_TRUE(all.contains("-15|Data read error##The compared rows of [dbo].[A] could not be read from " +
                                     a->Filename() + ": its index is damaged."))
                << all.toStdString();
        }
    }
}

} // namespace

} // namespace tamzo::script::testing
