// The data script manager's and update results' tables, the preview files
// and the row-count prompt's inputs.

#include "datascriptmgrlogic.h"
#include "dataviewlogic.h"

#include "tamzoconstants.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tamzo::dialogs {
namespace {

TEST(DataScriptTables, KindImagesBySideAndFilterKinds)
{
    const struct
    {
        int kind, imageA, imageB;
    } rows[] = {{0, 42, 42}, {1, 38, 37}, {2, 37, 38}, {3, -1, -1}};
    for (const auto &r : rows) {
        EXPECT_EQ(dataKindImage(r.kind, false), r.imageA) << r.kind;
        EXPECT_EQ(dataKindImage(r.kind, true), r.imageB) << r.kind;
    }
    const struct
    {
        DataKindFilter filter;
        int kindA, kindB;
    } filters[] = {{DataKindFilter::Modified, 0, 0}, {DataKindFilter::Deleted, 1, 2}, {DataKindFilter::Added, 2, 1}};
    for (const auto &f : filters) {
        EXPECT_EQ(dataFilterKind(f.filter, false), f.kindA);
        EXPECT_EQ(dataFilterKind(f.filter, true), f.kindB);
    }
}

TEST(DataScriptTables, IssueTextsAndRowHeights)
{
    EXPECT_EQ(dataIssueText(QStringLiteral("no bar here")), QStringLiteral("no bar here"));
    EXPECT_EQ(dataIssueText(QStringLiteral("dbo.T|first|second")), QStringLiteral("first|second"));
    EXPECT_EQ(dataIssueText(QStringLiteral("|")), QString());
    EXPECT_EQ(dataIssueRowLines(100, 150), 1);
    EXPECT_EQ(dataIssueRowLines(150, 150), 2);
    EXPECT_EQ(dataIssueRowLines(460, 150), 4);
    EXPECT_EQ(dataIssueRowLines(460, 0), 1);
}

TEST(DataScriptTables, RecordNumberPromptTakesWholeNumbersAboveZero)
{
    const struct
    {
        const char *text;
        int value;
    } rows[] = {{"1000", 1000}, {" 7 ", 7}, {"1", 1}, {"0", -1}, {"-5", -1}, {"", -1},
                {"abc", -1},   {"1.5", -1}, {"99999999999", -1}};
    for (const auto &r : rows)
        EXPECT_EQ(parseRecordNumber(QString::fromLatin1(r.text)), r.value) << r.text;
    EXPECT_EQ(parseRecordNumber(kDefaultRecordNumber), 1000);
}

TEST(DataScriptTables, ProposedScriptNamesAndScriptTexts)
{
    EXPECT_EQ(ProposedDataScriptName(QStringLiteral("a.db"), QStringLiteral("/f")), QStringLiteral("/f/a.db.data.sql"));
    EXPECT_EQ(ProposedDataScriptName(QStringLiteral("SRV\\Sales: 'live'?"), QStringLiteral("/f/")),
              QStringLiteral("/f/SRVSales live.data.sql"));

    QTemporaryDir temp;
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"utf16", QByteArray("\xFF\xFE", 2) + QByteArray("G\0O\0\xE9\0", 6)},
        {"utf8", QByteArray("\xEF\xBB\xBFGO\xC3\xA9")},
        {"plain", QByteArray("GO")},
    };
    for (const auto &f : files) {
        const QString path = temp.filePath(QString::fromLatin1(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        QString text;
        ASSERT_TRUE(ReadScriptText(path, text)) << f.name;
        EXPECT_EQ(text, QString::fromLatin1(f.name) == QStringLiteral("plain") ? QStringLiteral("GO")
                                                                                 : QStringLiteral("GO\u00E9"))
            << f.name;
    }
    QString text = QStringLiteral("old");
    EXPECT_FALSE(ReadScriptText(temp.filePath(QStringLiteral("none")), text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(DataPreviewFilesTest, UniqueFilesInThePrivateFolderGoneOnClear)
{
    QTemporaryDir temp;
    QStringList made;
    {
        DataPreviewFiles files(temp.path());
        // Two tables whose names map alike, and two windows.
        made << files.Create(0, QStringLiteral("dbo/x.T")) << files.Create(0, QStringLiteral("dbo_x.T"));
        DataPreviewFiles other(temp.path());
        made << other.Create(0, QStringLiteral("dbo/x.T"));
        EXPECT_EQ(files.Existing(0, QStringLiteral("dbo/x.T")), made[0]);
        EXPECT_EQ(files.Existing(1, QStringLiteral("dbo/x.T")), QString());
        EXPECT_EQ(files.Count(), 2);
        EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), 3);
        for (const QString &path : made) {
            const QFileInfo info(path);
            EXPECT_TRUE(info.exists()) << path.toStdString();
            EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("Mod_dbo_x.T-"))) << path.toStdString();
            EXPECT_NE(info.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
            EXPECT_TRUE(info.absolutePath().startsWith(QFileInfo(temp.path()).absoluteFilePath()));
            EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
        EXPECT_TRUE(QFileInfo(files.Create(1, QStringLiteral("a"))).fileName().startsWith(QStringLiteral("Mis_a-")));
        EXPECT_TRUE(QFileInfo(files.Create(2, QStringLiteral("a"))).fileName().startsWith(QStringLiteral("Add_a-")));
        // A preview whose script failed is made anew on the next visit.
        const QString failed = files.Create(1, QStringLiteral("b"));
        files.Forget(1, QStringLiteral("b"));
        EXPECT_FALSE(QFile::exists(failed));
        EXPECT_EQ(files.Existing(1, QStringLiteral("b")), QString());
        files.Clear();
        EXPECT_EQ(files.Count(), 0);
        EXPECT_FALSE(QFile::exists(made[0]));
        EXPECT_FALSE(QFile::exists(made[1]));
        EXPECT_TRUE(QFile::exists(made[2]));
    }
    EXPECT_FALSE(QFile::exists(made[2])); // the other window closed too
}

} // namespace
} // namespace tamzo::dialogs
