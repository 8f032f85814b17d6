// The data tool windows offscreen over the SQLite pair of the data
// comparison tests (orders: row 1 identical, 2 modified, 3 only in A, 4
// only in B): the data script manager with the SQL Server 2008 scripters
// and the real dependency engine, the update results with and without
// issues, the row-count prompt's inputs and the data view over a loader's
// connection.

#include "databulkexport.h"
#include "datascriptmgr.h"
#include "ui_datascriptmgr.h"
#include "dataquery.h"
#include "dataupdateresults.h"
#include "definitiontestsupport.h"
#include "testsupport/damagedindex.h"

#include "datascriptmgrlogic.h"
#include "datawizardlogic.h"
#include "dependencyengine.h"
#include "dialogservice.h"
#include "imgmgr.h"
#include "iwarnings.h"
#include "sql2008display.h"
#include "sql2008server.h"
#include "tamzoconstants.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "schemamodel/ischemamodel.h"
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace tamzo::datatest {
namespace {

using tamzo::testing::SaveScreenshot;

class DataWindowsTest : public DefinitionTest
{
protected:
    static void SetUpTestSuite()
    {
        DefinitionTest::SetUpTestSuite();
        tamzo::testing::EnsureApplication();
        com::registerClassesInProcess(warnings::warningsClasses());
        com::registerClassesInProcess(script::sql2008ScripterClasses());
        dependency::registerDependencyClassesInProcess();
    }
    void SetUp() override
    {
        DefinitionTest::SetUp();
        DialogService::instance().setPresenter(nullptr);
        DialogService::instance().quiet().clear();
        loaderA = sqliteSide(events->asEvents(), options.get(), temp.filePath(QStringLiteral("a.db")),
                             {QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'two')"), QStringLiteral("(3, 'three')")});
        loaderB = sqliteSide(events->asEvents(), options.get(), temp.filePath(QStringLiteral("b.db")),
                             {QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'TWO')"), QStringLiteral("(4, 'four')")});
    }
    void TearDown() override
    {
        engine = {};
        for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            if (*loader)
                (*loader)->Initialise(nullptr, nullptr);
            *loader = {};
        }
        DefinitionTest::TearDown();
    }

    // Compares the pair (the tables Shapes, orders by default); the first
    // table's comparison item.
    ComPtr<IDataCompareItem> compare(const QList<WizardTable> &Shapes = {WizardTable{}})
    {
        engine = newEngine(loaderA.get(), loaderB.get());
        offer(Shapes);
        EXPECT_TRUE(dialogs::ExecuteRowComparison(events->asEvents(), options.get(), engine.get(), display.get(),
                                                  loaderA.get(), loaderB.get()))
            << reports().join(u'\n').toStdString();
        ComPtr<com::IDispatch> entry;
        engine->ComparisonList()->GetItem(0, entry);
        return entry.query<IDataCompareItem>();
    }

    ComPtr<ILoad> loaderA, loaderB;
    ComPtr<IDataCompare> engine;
};

// The data script manager over the pair with a SQL Server 2008 schema on
// each side: the table orders changes database A (its modified, deleted
// and inserted rows) and the table items database B (its one row only in
// A is inserted there).
class DataScriptMgrTest : public DataWindowsTest
{
protected:
    void SetUp() override
    {
        DataWindowsTest::SetUp();
        QString error;
        for (ILoad *loader : {loaderA.get(), loaderB.get()}) {
            ASSERT_TRUE(loader->ExecuteQuery(
                QStringLiteral("CREATE TABLE items (id int PRIMARY KEY, txt nvarchar(50))"), com::WordFalse, error))
                << error.toStdString();
            if (loader == loaderA.get()) {
                ASSERT_TRUE(loader->ExecuteQuery(QStringLiteral("INSERT INTO items VALUES (7, 'seven')"),
                                                 com::WordFalse, error))
                    << error.toStdString();
            }
            loader->CloseConnection();
        }
        for (auto [loader, schema, name] : {std::tuple{loaderA.get(), &schemaA, "a.db"},
                                            std::tuple{loaderB.get(), &schemaB, "b.db"}}) {
            *schema = CoSQLSchema::Create<ISchema>();
            (*schema)->Initialise(events->asEvents(), nullptr, nullptr);
            (*schema)->SetServerVersion(sv10);
            (*schema)->SetDisplayName(QString::fromLatin1(name));
            loader->SetSchema(schema->get());
        }
    }
    void TearDown() override
    {
        results = {};
        DataWindowsTest::TearDown();
    }

    // Compares both tables; orders goes to side A with every kind of rows
    // (Changes false: none), items to side B.
    void compareBoth(bool Changes = true)
    {
        engine = CoDataCompare::Create<IDataCompare>();
        engine->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, loaderA.get(),
                           loaderB.get());
        WizardTable items;
        items.name = QStringLiteral("items");
        offer({WizardTable{}, items});
        ASSERT_TRUE(dialogs::ExecuteRowComparison(events->asEvents(), options.get(), engine.get(), display.get(),
                                                  loaderA.get(), loaderB.get()))
            << reports().join(u'\n').toStdString();
        ASSERT_EQ(engine->ComparisonList()->Count(), 2);
        for (int i = 0; i < 2; ++i) {
            ComPtr<com::IDispatch> entry;
            engine->ComparisonList()->GetItem(i, entry);
            const ComPtr<IDataCompareItem> table = entry.query<IDataCompareItem>();
            const com::WordBool on = Changes ? com::WordTrue : com::WordFalse;
            table->SetDirection(i == 0 ? mvLeft : mvRight);
            table->SetUpdateModified(i == 0 ? on : com::WordFalse);
            table->SetUpdateMissing(on);
            table->SetUpdateAdded(i == 0 ? on : com::WordFalse);
        }
        results = com::makeObject<display::TSQL2008DataCompareDisplay>();
        results->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, engine.get());
    }

    dialogs::datascript::DataScriptInputs inputs() const
    {
        dialogs::datascript::DataScriptInputs in;
        in.Events = events->asEvents();
        in.Options = options.get();
        in.SchemaA = schemaA.get();
        in.SchemaB = schemaB.get();
        in.DataCompare = engine.get();
        in.LoadA = loaderA.get();
        in.LoadB = loaderB.get();
        in.DataDisplay = results.get();
        return in;
    }

    static QString readUtf16OrLocal(const QString &File)
    {
        QString text;
        EXPECT_TRUE(dialogs::ReadScriptText(File, text)) << File.toStdString();
        return text;
    }

    ComPtr<ISchema> schemaA, schemaB;
    ComPtr<display::TSQL2008DataCompareDisplay> results;
};

using dialogs::ScriptSide;

TEST_F(DataScriptMgrTest, PreviewsEachRowOnceAndAgainWithoutTheLimitThenSavesOnlyTheVisibleChosenRows)
{
    compareBoth();
    dialogs::datascript::TfDataScriptMgr window;
    ASSERT_TRUE(window.Prepare(inputs())) << reports().join(u'\n').toStdString();
    Ui::TfDataScriptMgr *form = window.Form();
    EXPECT_TRUE(form->pager->isTabVisible(0));
    EXPECT_TRUE(form->pager->isTabVisible(1));
    EXPECT_FALSE(form->pager->isTabVisible(2));
    EXPECT_EQ(window.PageCaption(ScriptSide::A), QStringLiteral("&A: Changes to a.db"));
    EXPECT_EQ(window.PageCaption(ScriptSide::B), QStringLiteral("&B: Changes to b.db"));
    EXPECT_FALSE(reports().join(u'\n').contains(QStringLiteral("Error in bRunClick")));
    EXPECT_TRUE(form->bSave->isEnabled());
    EXPECT_TRUE(form->bRun->isEnabled());

    // Side A: the three kinds of orders in the dependency engine's order,
    // each with the picture of what happens to database A.
    const QAbstractItemModel *rowsA = window.Tree(ScriptSide::A)->model();
    ASSERT_EQ(rowsA->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rowsA->index(row, 1).data().toString(), QStringLiteral("main.orders"));
        EXPECT_EQ(rowsA->index(row, 2).data().toString(), QStringLiteral("1"));
    }
    ASSERT_EQ(window.Tree(ScriptSide::B)->model()->rowCount(), 1);
    EXPECT_EQ(window.Tree(ScriptSide::B)->model()->index(0, 1).data().toString(), QStringLiteral("main.items"));

    // The first row of each side is previewed at once; visiting a row again
    // shows its stored preview.
    EXPECT_EQ(window.Previews(ScriptSide::A).Count(), 1);
    EXPECT_EQ(window.Previews(ScriptSide::B).Count(), 1);
    EXPECT_TRUE(window.ScriptView(ScriptSide::B)->text().contains(QStringLiteral("INSERT INTO main.items")))
        << window.ScriptView(ScriptSide::B)->text().toStdString();
    TSearchTree *treeA = window.Tree(ScriptSide::A);
    QStringList previews;
    for (int row : {1, 2, 0}) {
        treeA->setCurrentIndex(rowsA->index(row, 1));
        previews << window.ScriptView(ScriptSide::A)->text();
    }
    EXPECT_EQ(window.Previews(ScriptSide::A).Count(), 3);
    const QStringList verbs{QStringLiteral("DELETE FROM main.orders WHERE id = 3"),
                            QStringLiteral("UPDATE main.orders SET txt = 'TWO' WHERE id = 2"),
                            QStringLiteral("INSERT INTO main.orders (id, txt) VALUES (4, 'four')")};
    int matched = 0;
    for (const QString &text : previews)
        for (const QString &verb : verbs)
            matched += text.contains(verb) ? 1 : 0;
    EXPECT_EQ(matched, 3) << previews.join(QStringLiteral("\n----\n")).toStdString();
    QStringList files;
    for (int kind = 0; kind < 3; ++kind)
        files << window.Previews(ScriptSide::A).Existing(kind, QStringLiteral("main.orders"));
    treeA->setCurrentIndex(rowsA->index(1, 1));
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(window.Previews(ScriptSide::A).Existing(kind, QStringLiteral("main.orders")), files[kind]);
    for (const QString &file : files) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_FALSE(file.startsWith(temp.path() + QStringLiteral("/Mod_"))) << file.toStdString();
    }

    // "No Limit Script" drops every preview of both sides and makes the
    // focused row's again.
    form->bNoLimitA->click();
    EXPECT_EQ(window.Previews(ScriptSide::A).Count(), 1);
    EXPECT_EQ(window.Previews(ScriptSide::B).Count(), 0);
    for (const QString &file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();

    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    SaveScreenshot(&window, QStringLiteral("DataScriptMgr"));

    // Deleted rows hidden by the filter are left out of the saved script.
    form->bDeletedObjects->click();
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("mDeletedObjects"))->isChecked());
    int hidden = 0;
    for (int row = 0; row < 3; ++row)
        hidden += treeA->isRowHidden(row, QModelIndex()) ? 1 : 0;
    EXPECT_EQ(hidden, 1);
    const QString saved = temp.filePath(QStringLiteral("a.data.sql"));
    DialogService::instance().quiet().clear();
    DialogService::instance().quiet().queueSaveFile(saved);
    form->bSave->click();
    const QString script = readUtf16OrLocal(saved);
    EXPECT_FALSE(script.contains(QStringLiteral("DELETE FROM"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("UPDATE main.orders"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO main.orders"))) << script.toStdString();
    EXPECT_EQ(window.PageCaption(ScriptSide::A), QStringLiteral("&A: Changes to a.db - Saved"));
    const auto &asked = DialogService::instance().quiet().records();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].Request.Content.endsWith(QStringLiteral("/a.db.data.sql")))
        << asked[0].Request.Content.toStdString();
    EXPECT_EQ(asked[1].Request.Content, QStringLiteral("Display the script in a text editor?"));

    // Answered Yes where no program opens .sql files (the quiet desktop
    // opens nothing): a warning says so and names the saved file.
    DialogService::instance().quiet().clear();
    DialogService::instance().quiet().queueSaveFile(saved);
    DialogService::instance().quiet().queueAnswer(IdYes);
    form->bSave->click();
    const auto &shown = DialogService::instance().quiet().records();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[2].Request.Question, DialogQuestion::OpenDocument);
    EXPECT_EQ(shown[3].Request.Instruction, QStringLiteral("The file cannot be displayed"));
    EXPECT_TRUE(shown[3].Request.Content.contains(QStringLiteral(".sql files")))
        << shown[3].Request.Content.toStdString();
    EXPECT_TRUE(shown[3].Request.Content.contains(QDir::toNativeSeparators(saved)))
        << shown[3].Request.Content.toStdString();
    EXPECT_EQ(shown[3].Request.Icon, TaskDialogIcon::Warning);

    // "None" then leaves nothing to save.
    form->bSelectNone->click();
    DialogService::instance().quiet().clear();
    form->bSave->click();
    const QString none = DialogService::instance().quiet().texts().value(0);
    EXPECT_TRUE(none.contains(QStringLiteral("No Updates Selected")) &&
                none.contains(QStringLiteral("No updates have been selected to be scripted")))
        << none.toStdString();

    // The space bar and a click on the focused row's tick toggle its Select.
    form->pager->setCurrentIndex(1);
    TSearchTree *treeB = window.Tree(ScriptSide::B);
    const QModelIndex tick = treeB->model()->index(0, 3);
    const auto ticked = [&] {
        return treeB->model()->data(tick, Qt::DecorationRole).value<QPixmap>().toImage() ==
               ImgMgr()->PNGList16()->Picture(dialogs::datawizard::kImageTicked).toImage();
    };
    ASSERT_TRUE(ticked());
    treeB->setFocus();
    tamzo::testing::KeyClick(treeB, Qt::Key_Space);
    EXPECT_FALSE(ticked());
    tamzo::testing::MouseClick(treeB->viewport(), treeB->visualRect(tick).center());
    EXPECT_TRUE(ticked());

    // Side B was neither run nor saved: closing asks, and stays on Cancel.
    const QString kept = window.Previews(ScriptSide::A).Existing(0, QStringLiteral("main.orders"));
    DialogService::instance().quiet().clear();
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(
        DialogService::instance().quiet().texts().value(0).contains(QStringLiteral("Data Update Not Executed")));
    DialogService::instance().quiet().queueAnswer(IdFirstCustom);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(events->callsOf(EventsMember::RefreshRowComparison).isEmpty());
}

TEST_F(DataScriptMgrTest, ARunShowsItsResultsAsksBeforeASecondRunAndCompletesOnlyWhenTheScripterSucceeded)
{
    compareBoth();
    options->GeneralOptions()->SetRefreshAfterUpdate(com::WordTrue);
    dialogs::datascript::TfDataScriptMgr window;
    ASSERT_TRUE(window.Prepare(inputs())) << reports().join(u'\n').toStdString();
    QStringList shown;
    window.UpdateResults = [&](TMoveDirection Direction, const QString &Name) {
        shown << QStringLiteral("%1 %2").arg(int(Direction)).arg(Name);
    };
    Ui::TfDataScriptMgr *form = window.Form();
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));

    // Side A without its deleted rows (hidden): backed up (OK), run,
    // results, completed.
    form->bDeletedObjects->click();
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    quiet.queueAnswer(IdOK);
    form->bRun->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("1 a.db")});
    EXPECT_TRUE(quiet.texts().join(u'\n').contains(QStringLiteral("Data Update Completed")))
        << quiet.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.PageCaption(ScriptSide::A), QStringLiteral("&A: Changes to a.db - Executed"));
    {
        loaderA->CloseConnection();
        dialogs::TfDataQuery view(nullptr, events->asEvents(), options.get(), loaderA->ConnectionString());
        view.mQuery->setText(QStringLiteral("SELECT id, txt FROM orders ORDER BY id"));
        ASSERT_TRUE(view.bRunClick());
        QStringList rows;
        for (int row = 0; row < view.Model->rowCount(); ++row)
            rows << view.Model->index(row, 0).data().toString() + u' ' + view.Model->index(row, 1).data().toString();
        EXPECT_EQ(rows, (QStringList{QStringLiteral("1 one"), QStringLiteral("2 TWO"), QStringLiteral("3 three"),
                                     QStringLiteral("4 four")}));
    }

    // A second run asks first; Cancel runs nothing.
    quiet.clear();
    quiet.queueAnswer(IdOK);
    form->bRun->click();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(quiet.texts().value(1).contains(QStringLiteral("Data Update Already Executed")))
        << quiet.texts().join(u'\n').toStdString();

    // Side B's database cannot be reached: the results still show, but
    // nothing says the update completed and the page is not marked.
    loaderB->CloseConnection();
    loaderB->SetConnectionString(QStringLiteral("Driver=%1;Database=%2;").arg(
        QStringLiteral(TAMZO_SQLITE_ODBC_DRIVER), temp.filePath(QStringLiteral("missing/none.db"))));
    form->pager->setCurrentIndex(1);
    EXPECT_EQ(window.ShownSide(), ScriptSide::B);
    quiet.clear();
    quiet.queueAnswer(IdOK);
    form->bRun->click();
    EXPECT_EQ(shown.size(), 2);
    EXPECT_FALSE(quiet.texts().join(u'\n').contains(QStringLiteral("Data Update Completed")))
        << quiet.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.PageCaption(ScriptSide::B), QStringLiteral("&B: Changes to b.db"));
    EXPECT_FALSE(reports().join(u'\n').contains(QStringLiteral("Error in bRunClick")));

    // The run asks for the comparison to be refreshed on closing.
    quiet.queueAnswer(IdFirstCustom);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(events->callsOf(EventsMember::RefreshRowComparison).size(), 1);
}

TEST_F(DataScriptMgrTest, NothingOpensWhenTheTablesCannotBeOrdered)
{
    compareBoth();
    dialogs::datascript::DataScriptInputs in = inputs();
    in.DataCompare = nullptr;
    dialogs::datascript::TfDataScriptMgr window;
    EXPECT_FALSE(window.Prepare(in));
    EXPECT_EQ(window.Step, 6);
    const QString said = DialogService::instance().quiet().texts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Data Script Manager Disabled")) &&
                said.contains(QStringLiteral("The dependency engine is reporting an error")))
        << said.toStdString();
}

TEST_F(DataScriptMgrTest, WithoutChangesOnlyTheNoChangesPageShowsAndNothingCanBeSavedOrRun)
{
    compareBoth(false);
    dialogs::datascript::TfDataScriptMgr window;
    ASSERT_TRUE(window.Prepare(inputs()));
    Ui::TfDataScriptMgr *form = window.Form();
    EXPECT_FALSE(form->pager->isTabVisible(0));
    EXPECT_FALSE(form->pager->isTabVisible(1));
    EXPECT_TRUE(form->pager->isTabVisible(2));
    EXPECT_FALSE(form->bSave->isEnabled());
    EXPECT_FALSE(form->bRun->isEnabled());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    EXPECT_TRUE(form->pNoChanges->isVisible());
    window.close();
    EXPECT_FALSE(window.isVisible()); // nothing to ask about
}

TEST_F(DataWindowsTest, UpdateResultsShowTheRowsByKindAndTheIssuesPageOnlyWithIssues)
{
    const ComPtr<IDataCompareItem> table = compare();
    ASSERT_TRUE(table);
    table->SetUpdated(com::WordTrue);
    table->SetUpdateModified(com::WordTrue);
    table->SetUpdateMissing(com::WordTrue);
    table->SetUpdateAdded(com::WordFalse);
    table->SetMissingErrors(1);
    const ComPtr<display::TSQL2008DataCompareDisplay> results =
        com::makeObject<display::TSQL2008DataCompareDisplay>();
    results->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, engine.get());
    const ComPtr<IWarnings> warnings = CoWarnings::Create<IWarnings>();
    warnings->Initialise(events->asEvents());

    {
        dialogs::TfDataUpdateResults window;
        ASSERT_TRUE(window.Prepare(events->asEvents(), results.get(), warnings.get(), mvLeft, QStringLiteral("a.db")));
        const QAbstractItemModel *rows = window.gridItems->model();
        ASSERT_EQ(rows->rowCount(), 2);
        EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("main.orders"));
        EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("1"));
        EXPECT_EQ(rows->index(1, 2).data().toString(), QStringLiteral("0"));
        EXPECT_EQ(rows->index(1, 3).data().toString(), QStringLiteral("1"));
        EXPECT_FALSE(window.pTabs->isTabVisible(1));
        EXPECT_EQ(window.pTabs->currentIndex(), 0);
    }

    for (const char *message : {"main.orders|Row 3 could not be deleted: the statement conflicted with a reference "
                                "constraint on the table main.lines, column order_id; the row stays as it was.",
                                "No bar in this issue"}) {
        const ComPtr<IWarning> warning = CoWarning::Create<IWarning>();
        warning->Initialise();
        warning->SetMessage(QString::fromLatin1(message));
        warnings->AddWarning(warning.get());
    }
    dialogs::TfDataUpdateResults window;
    ASSERT_TRUE(window.Prepare(events->asEvents(), results.get(), warnings.get(), mvRight, QStringLiteral("b.db")));
    EXPECT_TRUE(window.pTabs->isTabVisible(1));
    EXPECT_EQ(window.pTabs->currentIndex(), 1);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    const QAbstractItemModel *issues = window.gridIssues->model();
    ASSERT_EQ(issues->rowCount(), 2);
    EXPECT_TRUE(issues->index(0, 0).data().toString().startsWith(QStringLiteral("Row 3 could not")));
    EXPECT_EQ(issues->index(1, 0).data().toString(), QStringLiteral("No bar in this issue"));
    EXPECT_GE(window.gridIssues->visualRect(issues->index(0, 0)).height(),
              2 * window.gridIssues->visualRect(issues->index(1, 0)).height());
    SaveScreenshot(&window, QStringLiteral("DataUpdateResults"));
    window.close();
}

TEST_F(DataWindowsTest, TheRowCountPromptClosesOnlyOnAWholeNumberAboveZero)
{
    dialogs::TfRecordNumber prompt;
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&prompt));
    EXPECT_EQ(prompt.eRecNumber->text(), QStringLiteral("1000"));
    SaveScreenshot(&prompt, QStringLiteral("RecordNumber"));
    for (const char *text : {"0", "-3", "abc", ""}) {
        prompt.eRecNumber->setText(QString::fromLatin1(text));
        prompt.bOk->click();
        EXPECT_TRUE(prompt.isVisible()) << text;
    }
    prompt.eRecNumber->setText(QStringLiteral("25"));
    prompt.bOk->click();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.Value(), 25);
}

TEST_F(DataWindowsTest, TheDataViewTitlesTheColumnsOfAnEmptyResultAndShowsAFailure)
{
    dialogs::TfDataQuery view(nullptr, events->asEvents(), options.get(), loaderA->ConnectionString());
    view.mQuery->setText(QStringLiteral("SELECT * FROM orders WHERE id > 100"));
    ASSERT_TRUE(view.bRunClick());
    EXPECT_EQ(view.Model->rowCount(), 0);
    ASSERT_EQ(view.Model->columnCount(), 2);
    EXPECT_EQ(view.Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("id"));
    EXPECT_EQ(view.Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("txt"));
    EXPECT_EQ(view.DataGrid->columnWidth(1), 100);

    view.mQuery->setText(QStringLiteral("SELECT nope FROM orders"));
    EXPECT_FALSE(view.bRunClick());
    EXPECT_EQ(view.Model->columnCount(), 0);
    const QStringList asked = DialogService::instance().quiet().texts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Query Error"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("nope"))) << asked[0].toStdString();

    // F5 runs the query again.
    view.mQuery->setText(QStringLiteral("SELECT * FROM orders ORDER BY id"));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&view));
    tamzo::testing::KeyClick(&view, Qt::Key_F5);
    EXPECT_EQ(view.Model->rowCount(), 3);
    SaveScreenshot(&view, QStringLiteral("DataQuery"));
    view.close();
}

TEST_F(DataWindowsTest, TheDataViewReadsALargeResultPageByPage)
{
    QString error;
    ASSERT_TRUE(loaderA->ExecuteQuery(QStringLiteral("CREATE TABLE big (id int, txt nvarchar(20))"), com::WordFalse,
                                      error))
        << error.toStdString();
    ASSERT_TRUE(loaderA->ExecuteQuery(QStringLiteral("INSERT INTO big WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                     "FROM n WHERE x < 200000) SELECT x, 'row ' || x FROM n"),
                                      com::WordFalse, error))
        << error.toStdString();
    loaderA->CloseConnection();
    dialogs::TfDataQuery view(nullptr, events->asEvents(), options.get(), loaderA->ConnectionString());
    view.mQuery->setText(QStringLiteral("SELECT count(*) AS n FROM big"));
    ASSERT_TRUE(view.bRunClick());
    ASSERT_EQ(view.Model->rowCount(), 1);
    EXPECT_EQ(view.Model->index(0, 0).data().toString(), QStringLiteral("200000"));
    view.mQuery->setText(QStringLiteral("SELECT * FROM big"));
    ASSERT_TRUE(view.bRunClick());
    EXPECT_EQ(view.Model->rowCount(), dialogs::DataQueryModel::PageSize);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&view));
    view.DataGrid->scrollToBottom();
    tamzo::testing::ProcessEvents();
    const int afterScroll = view.Model->rowCount();
    EXPECT_GT(afterScroll, dialogs::DataQueryModel::PageSize);
    EXPECT_LT(afterScroll, 200000);
    int fetches = 0;
    while (view.Model->canFetchMore()) {
        view.Model->fetchMore();
        ++fetches;
    }
    EXPECT_EQ(view.Model->rowCount(), 200000);
    EXPECT_GT(fetches, 100);
    EXPECT_EQ(view.Model->index(199999, 1).data().toString(), QStringLiteral("row 200000"));
    view.close();
}

TEST_F(DataWindowsTest, TheBulkExportWritesTheTickedFilesOfTwoTables)
{
    QString error;
    for (ILoad *loader : {loaderA.get(), loaderB.get()}) {
        ASSERT_TRUE(loader->ExecuteQuery(QStringLiteral("CREATE TABLE items (id int PRIMARY KEY, txt nvarchar(50))"),
                                         com::WordFalse, error))
            << error.toStdString();
        ASSERT_TRUE(loader->ExecuteQuery(loader == loaderA.get() ? QStringLiteral("INSERT INTO items VALUES (7, 'x/y')")
                                                                 : QStringLiteral("INSERT INTO items VALUES (8, 'z')"),
                                         com::WordFalse, error))
            << error.toStdString();
        loader->CloseConnection();
    }
    WizardTable items;
    items.name = QStringLiteral("items");
    ASSERT_TRUE(compare({WizardTable{}, items}));
    ASSERT_EQ(engine->ComparisonList()->Count(), 2);
    const ComPtr<display::TSQL2008DataCompareDisplay> exports = com::makeObject<display::TSQL2008DataCompareDisplay>();
    exports->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, engine.get());

    dialogs::TfDataBulkExport window;
    ASSERT_TRUE(window.Prepare(events->asEvents(), options.get(), engine.get(), exports.get()));
    const QAbstractItemModel *rows = window.gridItems->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("main.orders"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("1"));

    // None, then orders' Modified and All and items' Missing ticked.
    window.bSelectNoneClick();
    EXPECT_EQ(window.CellImage(0, 2), dialogs::datawizard::kImageUnticked);
    window.CellClicked(0, 2);
    window.CellClicked(0, 5);
    window.CellClicked(1, 3);
    EXPECT_EQ(window.CellImage(0, 2), dialogs::datawizard::kImageTicked);
    EXPECT_EQ(window.CellImage(1, 2), 68); // items has no modified rows to export
    window.CellClicked(1, 2);
    EXPECT_EQ(window.CellImage(1, 2), 68);

    const QString folder = temp.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    window.ChooseFolder = [&](const QString &) { return folder; };
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    SaveScreenshot(&window, QStringLiteral("DataBulkExport"));
    window.bExportClick();
    const QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{QStringLiteral("main.items_Missing.csv"), QStringLiteral("main.orders_All.csv"),
                                    QStringLiteral("main.orders_Modified.csv")}));
    QFile missing(QDir(folder).filePath(QStringLiteral("main.items_Missing.csv")));
    ASSERT_TRUE(missing.open(QIODevice::ReadOnly));
    const QByteArray bytes = missing.readAll();
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2),
              QStringLiteral("id,txt\r\n7,\"x/y\"\r\n"));
    const QStringList asked = DialogService::instance().quiet().texts();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.last().contains(QStringLiteral("Data has been exported to ") + folder)) << asked.last().toStdString();
    EXPECT_FALSE(window.pProgress->isVisible());
    EXPECT_EQ(options->GeneralOptions()->SaveDirectory(), folder);

    // Select All brings back the starting ticks.
    window.bSelectAllClick();
    EXPECT_EQ(window.CellImage(1, 3), dialogs::datawizard::kImageTicked);
    window.close();
}

// A click on the Name header sorts as the data wizard does, letter case
// aside ("main.orders" before "main.Zed"), and a second click reverses it.
TEST_F(DataWindowsTest, TheBulkExportSortsItsNamesWithoutRegardToLetterCase)
{
    QString error;
    for (ILoad *loader : {loaderA.get(), loaderB.get()}) {
        ASSERT_TRUE(loader->ExecuteQuery(QStringLiteral("CREATE TABLE Zed (id int PRIMARY KEY, txt nvarchar(50))"),
                                         com::WordFalse, error))
            << error.toStdString();
        loader->CloseConnection();
    }
    WizardTable zed;
    zed.name = QStringLiteral("Zed");
    ASSERT_TRUE(compare({zed, WizardTable{}}));
    const ComPtr<display::TSQL2008DataCompareDisplay> exports = com::makeObject<display::TSQL2008DataCompareDisplay>();
    exports->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, engine.get());
    dialogs::TfDataBulkExport window;
    ASSERT_TRUE(window.Prepare(events->asEvents(), options.get(), engine.get(), exports.get()));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&window));
    QHeaderView *header = window.gridItems->header();
    const auto names = [&] {
        QStringList shown;
        for (int row = 0; row < window.gridItems->model()->rowCount(); ++row)
            shown << window.gridItems->model()->index(row, 0).data().toString();
        return shown;
    };
    const QStringList ascending{QStringLiteral("main.orders"), QStringLiteral("main.Zed")};
    for (const QStringList &expected : {ascending, QStringList{ascending[1], ascending[0]}}) {
        tamzo::testing::MouseClick(header->viewport(),
                                   QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        EXPECT_EQ(names(), expected);
    }
    // The ticks follow their rows: Zed has no rows, orders some to export.
    EXPECT_EQ(window.CellImage(1, 2), dialogs::datawizard::kImageTicked);
    window.close();
}

// A table whose index is damaged: the bulk export shows the failure naming
// the file, stops there (no later file of the table), keeps the file an
// earlier export left under that name and does not also say that the data
// has been exported.
TEST_F(DataWindowsTest, TheBulkExportOfADamagedIndexFailsNamingTheFileAndKeepsTheEarlierOne)
{
    const ComPtr<IDataCompareItem> table = compare();
    ASSERT_TRUE(table);
    const ComPtr<display::TSQL2008DataCompareDisplay> exports = com::makeObject<display::TSQL2008DataCompareDisplay>();
    exports->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, engine.get());
    const QString folder = temp.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString modified = QDir(folder).filePath(QStringLiteral("main.orders_Modified.csv"));
    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        SCOPED_TRACE(tamzo::testing::indexDamageName(damage));
        ASSERT_TRUE(tamzo::testing::damageLastIndexRecord(table->Filename(), damage));
        {
            QFile earlier(modified);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        DialogService::instance().quiet().clear();
        dialogs::TfDataBulkExport window;
        ASSERT_TRUE(window.Prepare(events->asEvents(), options.get(), engine.get(), exports.get()));
        window.bSelectNoneClick();
        window.CellClicked(0, 2); // Modified
        window.CellClicked(0, 5); // All
        window.ChooseFolder = [&](const QString &) { return folder; };
        window.bExportClick();

        const QString asked = DialogService::instance().quiet().texts().join(u'\n');
        EXPECT_TRUE(asked.contains(QStringLiteral("Error Saving Comparison Data File"))) << asked.toStdString();
        EXPECT_TRUE(asked.contains(modified)) << asked.toStdString();
        EXPECT_FALSE(asked.contains(QStringLiteral("Data has been exported to"))) << asked.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("main.orders_Modified.csv")});
        QFile kept(modified);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
        EXPECT_FALSE(window.pProgress->isVisible());
        window.close();
    }
}

} // namespace
} // namespace tamzo::datatest
