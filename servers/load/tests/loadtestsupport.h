#pragma once
// What the loader tests share: a loader created through the class
// catalogue (the 2005 loader, or in 2000 mode the 2000 loader) over a
// recorded-result data source, with a recording events object, a real
// options object and a real schema root.

#include "sql2000load.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include "dbxmlschema.h"
#include "offlinereadsteps.h"

#include "dataaccess/fixture/datafixture.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tamzo::load::testing {

inline const QString CRLF = QStringLiteral("\r\n");

// The closing sentences of the SQL Server 2000 loader's report of an
// object without an owner.
inline const char *const NullOwnerAdvice2000 =
    " does not have a required schema/owner reference. A common cause of this error is the removal of the user from "
    "authorization. Try sp_changedbowner... or Alter Authorization... to correct the problem. Future errors of this "
    "type during this session will not be shown however the table will be ignored.";

// Which loader a test makes.
enum class LoaderKind { SQL2005, SQL2000 };

inline void PrintTo(LoaderKind kind, std::ostream *os)
{
    *os << (kind == LoaderKind::SQL2000 ? "SQL2000" : "SQL2005");
}

// The name of a test over each loader kind.
inline std::string loaderKindName(const ::testing::TestParamInfo<LoaderKind> &info)
{
    return info.param == LoaderKind::SQL2000 ? "SQL2000" : "SQL2005";
}

class LoadTest : public ::testing::Test
{
protected:
    explicit LoadTest(LoaderKind kind = LoaderKind::SQL2005) : m_kind(kind) {}

    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // The error reports so far as "code|text", in order.
    QStringList reports() const;
    // The texts of the fixture's Open entries, in order.
    QStringList openedStrings() const;

    void setDriverId(int id);
    int driverId();

    // Recorded answers of the version detection.
    void recordProductVersion(const QString &version);
    void recordCompatibilityLevel(const QString &database, const QString &level);

    LoaderKind kind() const { return m_kind; }
    bool is2000() const { return m_kind == LoaderKind::SQL2000; }

    // The 2005 loader as its class (the same object as `loader`; 2005
    // mode only).
    TSQL2005Load *loaderObject() const;
    // The 2000 loader as its class (the same object as `loader2000`; 2000
    // mode only).
    TSQLLoad *loader2000Object() const;
    // The loader's layer, in either mode.
    SqlLoadLayer *layerObject() const;
    // Its schema root.
    com::ComPtr<ISQLSchema> root() const;

    // Sets an option of the object filters, table comparison or general
    // options by its name (a flag as -1 or 0, or a number).
    void setOption(const char *name, int value);

    // The fixture databases: "db2005" (Sales2005 on SQL Server 2005, one
    // file group), "db2008" (Sales2008 on SQL Server 2008, three file
    // groups, a table type) and "db2000" (SQL Server 2000 with Sales2000
    // at level 80 and Legacy70 at level 70, answered as system-table
    // rows). Adds the recorded answers of one family of readers
    // ("driver": version check, counts and database lists; "tables":
    // tables and their parts).
    void loadFixture(const char *database, const char *family);
    // Points the loader at a fixture database for a reader called alone:
    // the root's database name and server version, the 2005 loader's
    // file-group count (db2000: Sales2000).
    void useDatabase(const char *database);

    // The last statement sent, and the progress reports so far as
    // "text, completed, count, total".
    QString lastStatement() const;
    QStringList progress() const;
    // The snapshot File handed kind by kind to Into as the main program
    // does, each step checked: the thirty kinds every loader takes, then
    // with Into2005 (Into's own 2005 interface) the three only it takes.
    void readSnapshotInto(ILoad *Into, const QString &File, ISQL2005Load *Into2005 = nullptr);

    tamzo::testing::ScopedRegistryFile m_registry;
    std::shared_ptr<data::FixtureSource> source;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    com::ComPtr<ISQL2005Load> loader;  // the 2005 loader (null in 2000 mode)
    com::ComPtr<ISQLLoad> loader2000;  // the 2000 loader (null in 2005 mode)
    com::ComPtr<ILoad> subject;        // the loader of either mode

private:
    LoaderKind m_kind;
};

// The items of a list as interface I (null for items that lack it).
template <class I, class List>
QList<com::ComPtr<I>> itemsOf(const com::ComPtr<List> &list)
{
    QList<com::ComPtr<I>> out;
    const int n = list ? list->Count() : 0;
    for (int i = 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        out << item.template query<I>();
    }
    return out;
}

// Definition lines joined with CR LF, as the loader writes them.
inline QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(QStringLiteral("\r\n"));
}

} // namespace tamzo::load::testing
