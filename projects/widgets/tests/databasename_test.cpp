// The new-database dialog on screen (offscreen): what OK does with each
// kind of name, Enter and Escape in the name, the messages through the
// dialog service and the connection closed at the end.

#include "databasenameform.h"

#include "dialogtestsupport.h"

#include <QPushButton>

using namespace tamzo;
using namespace tamzo::projects;
using namespace tamzo::projects::testing;
using namespace tamzo::testing;

namespace {

class DatabaseNameTest : public DatabaseDialogTest
{
};

// How the name is confirmed.
enum class Confirm { Button, Enter, Escape };

// Runs each row through the real modal dialog and compares four outcomes: the returned name,
// whether the dialog stayed open, the statement sent and the message shown.
TEST_F(DatabaseNameTest, OkCreatesTheDatabaseOrSaysWhyNot)
{
    struct Row
    {
        const char *name;
        Confirm confirm;
        const char *sent;    // the statement run, if any
        const char *message; // the message shown, if any
        const char *result;
    } rows[] = {
        {"", Confirm::Button, nullptr, nullptr, ""},
        {"WholesaleLive", Confirm::Button, nullptr,
         "Database Exists: The database name entered already exists on the server.", ""},
        // Another letter case is for the server to judge.
        {"wholesalelive", Confirm::Button, "CREATE DATABASE [wholesalelive]", nullptr, "wholesalelive"},
        {"Sales]Q1", Confirm::Enter, "CREATE DATABASE [Sales]]Q1]", nullptr, "Sales]Q1"},
        {"Locked", Confirm::Button, "CREATE DATABASE [Locked]", "Database Creation Failed: Permission denied", ""},
        {"Archive", Confirm::Escape, nullptr, nullptr, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a new loader and no messages, so the expected lists and the single
        // closed connection count for that row alone.
        reset();
        // Has to follow reset, which replaces the loader and with it the failures set so far. It
        // is set for each row but matters only to the one that sends this statement.
        load->failures[QStringLiteral("CREATE DATABASE [Locked]")] = QStringLiteral("Permission denied");
        bool stayedOpen = false;
        WhenShown([&] {
            ASSERT_NE(fDatabaseName, nullptr);
            const auto form = nameControls(fDatabaseName);
            EXPECT_TRUE(form.eName->text().isEmpty());
            KeyClicks(form.eName, QString::fromUtf8(row.name));
            if (row.confirm == Confirm::Button)
                form.bOk->click();
            else
                KeyClick(form.eName, row.confirm == Confirm::Enter ? Qt::Key_Return : Qt::Key_Escape);
            // Read straight after the click or key, while the dialog still exists. If OK refused
            // the name the dialog is still up, and reject ends the modal loop so that
            // ShowDatabaseName can return.
            stayedOpen = fDatabaseName->isVisible();
            if (stayedOpen)
                fDatabaseName->reject();
        });
        const QString made = ShowDatabaseName(events->asEvents(), load.get(), sampleDatabases());
        EXPECT_EQ(made, QString::fromUtf8(row.result));
        // An empty result means a refused name or Escape, and only a refusal leaves the dialog
        // open. "Locked" gives an empty result through the button, so true is expected; "Archive"
        // is also empty but Escape closed it, so false.
        EXPECT_EQ(stayedOpen, made.isEmpty() && row.confirm != Confirm::Escape);
        // The row "Sales]Q1" shows the quoting: the closing bracket is doubled in the statement,
        // while the returned name keeps the single one.
        EXPECT_EQ(load->executed, row.sent ? QStringList{QString::fromUtf8(row.sent)} : QStringList());
        EXPECT_EQ(messages(), row.message ? QStringList{QString::fromUtf8(row.message)} : QStringList());
        EXPECT_EQ(load->closedConnections, 1);
        EXPECT_EQ(fDatabaseName, nullptr);
    }
}

// Two separate runs of the dialog in one test: the first moves the window, the second must open
// where the first was left.
TEST_F(DatabaseNameTest, KeepsItsLocation)
{
    QPoint placed;
    WhenShown([&] {
        fDatabaseName->move(fDatabaseName->pos() + QPoint(37, 23));
        // Read back after the move, so the comparison uses the position the window really got.
        placed = fDatabaseName->pos();
        fDatabaseName->reject();
    });
    ShowDatabaseName(events->asEvents(), load.get(), {});
    QPoint restored;
    QSize size;
    WhenShown([&] {
        restored = fDatabaseName->pos();
        size = fDatabaseName->size();
        fDatabaseName->reject();
    });
    ShowDatabaseName(events->asEvents(), load.get(), {});
    EXPECT_EQ(restored, placed);
    // The lower bounds catch a restored window that has collapsed to almost nothing; the exact
    // size is not compared.
    EXPECT_GE(size.width(), 10);
    EXPECT_GE(size.height(), 10);
}

} // namespace
