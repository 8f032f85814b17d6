// The data update script as sqlcmd and SSMS run it: they end a batch at
// every line that holds only "GO", whatever quotes it stands in. Row
// values and keys whose lines look like that are written into the script
// file; the file is cut the way those tools cut it, every batch must close
// its literals, and each statement must give the server the row's values
// unchanged (short statements and those sent as an Exec call alike).

#include "datatables.h"

#include "tamzoconstants.h"

#include "dataaccess/datatypes.h"
#include "testsupport/batchsplit.h"
#include "testsupport/tsqlliteral.h"

#include <QFile>

namespace tamzo::script::testing {

namespace {

class DataBatchEndsTest : public DataUpdateTest
{
protected:
    QString writeScript(int Direction)
    {
        const QString fileName = dir.filePath("update.data.sql");
        EXPECT_TRUE(scripter->CreateDataUpdateScript(order.get(), dataCompare.get(), loader.get(), 0, Direction,
                                                     fileName, -1));
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll().mid(2); // after FF FE
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    }
};

// The statements of a script as the server runs them: the script's own
// text, and the text of each Exec call in it.
QStringList statementTexts(const QString &Script)
{
    QStringList texts{Script};
    qsizetype at = 0;
    while ((at = Script.indexOf(QStringLiteral("\r\nExec(N"), at)) >= 0) {
        at += 7;
        qsizetype pos = at;
        texts << ::tamzo::testing::readTsqlString(Script, pos);
    }
    return texts;
}

// The two values after each occurrence of Marker in the texts.
QList<QStringList> valuesAfter(const QStringList &Texts, const QString &Marker, const QString &Between)
{
    QList<QStringList> found;
    for (const QString &text : Texts) {
        qsizetype at = 0;
        while ((at = text.indexOf(Marker, at)) >= 0) {
            at += Marker.size();
            qsizetype pos = at;
            const QString first = ::tamzo::testing::readTsqlString(text, pos);
            pos = text.indexOf(Between, pos);
            if (pos < 0)
                break;
            pos += Between.size();
            found << QStringList{first, ::tamzo::testing::readTsqlString(text, pos)};
        }
    }
    return found;
}

TEST_F(DataBatchEndsTest, RowValuesHoldingGoLinesKeepEveryBatchWhole)
{
    const QString padding(2100, u'z'); // makes a statement an Exec call
    const struct
    {
        const char *what;
        QString text;
    } texts[] = {
        {"GO between two lines", "one\r\nGO\r\ntwo"},
        {"lower case, blanks and a count", "one\r\n  go 3  \r\ntwo"},
        {"line feeds only", "one\nGo\ntwo"},
        {"GO first and last", "GO\r\nmiddle\r\nGO"},
        {"a backslash at the end of the line before", "C:\\\r\nGO\r\ntwo"},
        {"a quote on the line before", "it's\r\ngO\r\n'two'"},
        {"a NUL before it", QStringLiteral("a") + QChar(0) + QStringLiteral("\r\nGO\r\nb")},
        {"a long value sent as an Exec call", "start\r\nGO\r\n" + padding + "\r\nGO\r\nend"},
        // The word GO and more: a GO command the clients cannot parse.
        {"GO and a semicolon", "one\r\nGO;\r\ntwo"},
        {"a sentence starting with Go", "Notes:\r\nGo to the settings page.\r\n  go, then stop"},
    };
    const ColumnSpec code{"Code", "nvarchar", data::adVarWChar};
    const ColumnSpec txt{"Txt", "nvarchar", data::adVarWChar};
    QList<FileRow> added, changed, gone;
    for (const auto &t : texts) {
        added << FileRow{2, {QStringLiteral("add ") + t.text, t.text}};
        changed << FileRow{3, {QStringLiteral("key ") + t.text, QStringLiteral("old")}, {1}}
                << FileRow{4, {QStringLiteral("key ") + t.text, t.text}, {1}};
        gone << FileRow{1, {QStringLiteral("gone ") + t.text, t.text}};
    }
    const ComPtr<IDataCompareItem> inserted = addTable("dbo", "Added", {code, txt}, added);
    const ComPtr<IDataCompareItem> updated = addTable("dbo", "Changed", {code, txt}, changed);
    const ComPtr<IDataCompareItem> deleted = addTable("dbo", "Gone", {code, txt}, gone);
    addEntry(inserted.get(), utAdded);
    addEntry(updated.get(), utModified);
    addEntry(deleted.get(), utMissing);

    const QString script = writeScript(mvLeft);
    ASSERT_FALSE(script.isEmpty());
    EXPECT_EQ(::tamzo::testing::firstOpenBatch(script), QString());
    EXPECT_EQ(::tamzo::testing::unparsableGoLines(script), QStringList());
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();

    const QStringList statements = statementTexts(script);
    const QList<QStringList> insertedRows =
        valuesAfter(statements, QStringLiteral("INSERT INTO [dbo].[Added] ([Code], [Txt]) VALUES ("), ", ");
    const QList<QStringList> updatedRows =
        valuesAfter(statements, QStringLiteral("UPDATE [dbo].[Changed] SET [Txt] = "), " WHERE [Code] = ");
    QStringList deletedKeys;
    for (const QString &text : statements) {
        const QString marker = QStringLiteral("DELETE FROM [dbo].[Gone] WHERE [Code] = ");
        for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at)) {
            at += marker.size();
            qsizetype pos = at;
            deletedKeys << ::tamzo::testing::readTsqlString(text, pos);
        }
    }
    for (const auto &t : texts) {
        SCOPED_TRACE(t.what);
        EXPECT_TRUE(insertedRows.contains(QStringList{QStringLiteral("add ") + t.text, t.text}));
        EXPECT_TRUE(updatedRows.contains(QStringList{t.text, QStringLiteral("key ") + t.text}));
        EXPECT_TRUE(deletedKeys.contains(QStringLiteral("gone ") + t.text));
    }
}

} // namespace

} // namespace tamzo::script::testing
