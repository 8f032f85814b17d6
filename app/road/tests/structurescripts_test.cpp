// The structure step of a project run over the real engine, dependency
// engine, 2008 displays and 2008 scripter: which side gets which file for
// each direction and selection, the counts and flags, the runs through a
// loader that records what it is sent, and the mended failures.

#include "roadtestsupport.h"

#include "dependencyengine.h"
#include "ischemadiff.h"
#include "project/projectrecords.h"
#include "sql2005load.h"
#include "sql2008server.h"
#include "tamzoconstants.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "schemamodel/ischemamodel.h"

#include <QFile>
#include <QSet>

namespace tamzo::roadtest {
namespace {

using com::ComPtr;

QString fileText(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<none>");
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return QString::fromLocal8Bit(bytes);
}

// What the recording loaders were sent, both sides in one log:
// "A Open", "B Exec <statement>" ...
struct SentLog
{
    QStringList log;
    QString failContaining; // a statement holding this fails
};

// The 2005/2008 loader reading its snapshot as usual, with the connection
// and the statements recorded instead of sent to a server.
class RecordingSnapshotLoad final : public load::TSQL2005Load
{
public:
    RecordingSnapshotLoad(QString Side, std::shared_ptr<SentLog> Log) : m_side(std::move(Side)), m_log(std::move(Log))
    {
    }
    bool OpenConnection() override { return note(QStringLiteral("Open")); }
    bool CloseConnection() override { return note(QStringLiteral("Close")); }
    bool BeginTransaction() override { return note(QStringLiteral("Begin")); }
    bool CommitTransaction() override { return note(QStringLiteral("Commit")); }
    bool RollbackTransaction() override { return note(QStringLiteral("Rollback")); }
    bool ExecuteQuery(const QString &SQL, com::WordBool, QString &ErrorText) override
    {
        note(QStringLiteral("Exec ") + SQL.trimmed());
        if (!m_log->failContaining.isEmpty() && SQL.contains(m_log->failContaining)) {
            ErrorText = QStringLiteral("failed: ") + m_log->failContaining;
            return false;
        }
        return true;
    }

private:
    bool note(const QString &Entry)
    {
        m_log->log << m_side + u' ' + Entry;
        return true;
    }
    QString m_side;
    std::shared_ptr<SentLog> m_log;
};

class StructureScriptsTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        com::registerClassesInProcess(warnings::warningsClasses());
        com::registerClassesInProcess(script::sql2008ScripterClasses());
        dependency::registerDependencyClassesInProcess();
        sent = std::make_shared<SentLog>();
    }

    ComPtr<ILoad> loader(const QString &Side, const QString &File)
    {
        ComPtr<ILoad> load = com::makeObject<RecordingSnapshotLoad, ILoad>(Side, sent);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(File);
        return load;
    }
    // Two 2008 snapshots: A holds T1 and T3, B holds T1 and T2.
    void sides(const QList<SnapshotTable> &A = {{"dbo", "T1"}, {"dbo", "T3"}},
               const QList<SnapshotTable> &B = {{"dbo", "T1"}, {"dbo", "T2"}})
    {
        road->LoadA = loader(QStringLiteral("A"), writeSnapshot(QStringLiteral("a.xml"), stSQLServer2008, sv10, A,
                                                                QStringLiteral("SRVA"), QStringLiteral("DbA")));
        road->LoadB = loader(QStringLiteral("B"), writeSnapshot(QStringLiteral("b.xml"), stSQLServer2008, sv10, B,
                                                                QStringLiteral("SRVB"), QStringLiteral("DbB")));
    }
    TStructureComparison project(const QString &Direction) const
    {
        TStructureComparison structure;
        structure.Direction = Direction;
        structure.SelectAll = structure.SelectModified = structure.SelectMissing = structure.SelectAdded = true;
        structure.Filename = path(QStringLiteral("first.sql"));
        structure.FilenameAlt = path(QStringLiteral("alt.sql"));
        return structure;
    }
    static void select(TStructureComparison &Structure, const QString &Name, const QString &Direction)
    {
        auto entry = std::make_unique<TSelectedObject>();
        entry->Name = Name;
        entry->Update = true;
        entry->Direction = Direction;
        Structure.Selected.push_back(std::move(entry));
    }
    // "create T2" / "drop T3" for each table a script file names, in file
    // order; "<none>" without the file.
    QString changesIn(const QString &File) const
    {
        const QString text = fileText(File);
        if (text == QLatin1String("<none>"))
            return text;
        QStringList found;
        for (const QString &raw : text.split(QStringLiteral("\r\n"))) {
            const QString line = raw.trimmed();
            for (const char *name : {"T1", "T2", "T3"}) {
                const QString table = QStringLiteral("[dbo].[%1]").arg(QLatin1String(name));
                if (line.startsWith(QStringLiteral("CREATE TABLE ") + table))
                    found << QStringLiteral("create ") + QLatin1String(name);
                else if (line.startsWith(QStringLiteral("DROP TABLE ") + table))
                    found << QStringLiteral("drop ") + QLatin1String(name);
            }
        }
        return found.join(QStringLiteral(", "));
    }

    std::shared_ptr<SentLog> sent;
};

// Direction and selection decide which side's scripts each file receives;
// a side without items gets no file.
TEST_F(StructureScriptsTest, EachSideGetsItsFile)
{
    struct Case
    {
        const char *name;
        const char *direction;
        // A selected table and the direction it goes ("" none).
        const char *selected, *selectedDirection;
        bool selectAll;
        int countA, countB;
        const char *first, *alt; // the changes in Filename and FilenameAlt
    };
    const Case cases[] = {
        {"a: A made like B, drops first", "a", "", "", true, 2, 0, "drop T3, create T2", "<none>"},
        {"blanks and case", " A ", "", "", true, 2, 0, "drop T3, create T2", "<none>"},
        {"b: B made like A", "b", "", "", true, 0, 2, "drop T2, create T3", "<none>"},
        {"a with T3 sent to B", "a", "dbo.T3", "b", true, 1, 1, "create T2", "create T3"},
        {"b with T2 sent to A", "b", "dbo.T2", "a", true, 1, 1, "create T3", "create T2"},
        {"nothing selected", "a", "", "", false, 0, 0, "<none>", "<none>"},
        {"only T3 selected", "B", "dbo.T3", "b", false, 0, 1, "create T3", "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sides();
        TStructureComparison structure = project(QString::fromLatin1(c.direction));
        structure.SelectAll = c.selectAll;
        if (*c.selected)
            select(structure, QString::fromLatin1(c.selected), QString::fromLatin1(c.selectedDirection));
        QFile::remove(structure.Filename);
        QFile::remove(structure.FilenameAlt);
        core.ChangesFound = false;
        bool success = false;
        road->ProcessStructureCompare(structure, success);
        EXPECT_TRUE(success) << reports().join(u'\n').toStdString();
        EXPECT_EQ(core.SchemaModifiedCountA, c.countA);
        EXPECT_EQ(core.SchemaModifiedCountB, c.countB);
        EXPECT_EQ(core.SchemaModifiedCount, c.countA + c.countB);
        EXPECT_EQ(core.ChangesFound, c.countA + c.countB > 0);
        EXPECT_EQ(core.NothingDone, c.countA + c.countB == 0) << "a saved file counts as done";
        EXPECT_TRUE(road->StructureCompared && road->StructureALoaded && road->StructureBLoaded);
        EXPECT_EQ(changesIn(structure.Filename), QString::fromLatin1(c.first));
        EXPECT_EQ(changesIn(structure.FilenameAlt), QString::fromLatin1(c.alt));
        EXPECT_TRUE(sent->log.isEmpty()) << "nothing runs unless asked";
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::roadtest
