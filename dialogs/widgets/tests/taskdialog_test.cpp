/*
 * Drives task dialogs and the widget presenter the way a user would, by clicking buttons, pressing
 * keys and closing windows. Some tests build a TaskDialog directly from a request; others go
 * through the dialog service and answer from the presenter's OnShow hook, before a modal loop
 * starts. The file tests put their own opener at the front of PATH, and reach the modal save
 * chooser through a timer. The service and PATH are shared by the whole process, so they are put
 * back afterwards.
 */
#include "displaydialog.h"
#include "taskdialog.h"
#include "widgetpresenter.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

class TaskDialogTest : public WidgetTest
{
protected:
    // The dialog service is a single shared instance, so a presenter or a quiet entry left in it
    // would leak into the next test. The presenters' hooks also capture locals of the test body,
    // which are gone by then.
    void TearDown() override
    {
        DialogService::instance().setPresenter(nullptr);
        DialogService::instance().quiet().clear();
        ParentWin = nullptr;
        WidgetTest::TearDown();
    }
    static QString text(TaskDialog &dialog, const char *name)
    {
        auto *label = dialog.findChild<QLabel *>(name);
        // isHidden() is used rather than isVisible() because the hook runs before the dialog is
        // shown, when isVisible() is false for every label. A missing label and a hidden one give
        // the same text.
        return label && !label->isHidden() ? label->text() : QStringLiteral("<hidden>");
    }
};

DialogRequest everyPart()
{
    return DialogService::msgDialogVerifyRequest(
        "Compare Failed",
        "Footer text for the curious??Remember my choice<<The comparison stopped##"
        "Table dbo.Orders could not be read.<br>Check the connection.|Timeout expired after 30 seconds",
        ebOkCancel, itError, QString(), QString());
}

TEST_F(TaskDialogTest, ShowsThePartsAndAnswersTheButtonClicked)
{
    const auto presenter = std::make_shared<WidgetPresenter>();
    DialogService::instance().setPresenter(presenter);

    struct Row
    {
        const char *name;
        int click;
        bool tick;
        int answer;
    } rows[] = {
        {"OK", IdOK, false, IdOK},
        {"Cancel with the box ticked", IdCancel, true, IdCancel},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Counts the calls of the hook. Without it, a hook that was never called would skip its
        // checks unnoticed.
        int shown = 0;
        // The hook ends the dialog itself by clicking, so the presenter returns the answer without
        // running exec(). An ASSERT in here leaves just the lambda, not the test.
        presenter->OnShow = [&](TaskDialog &dialog) {
            ++shown;
            EXPECT_EQ(dialog.windowTitle(), "SQL Tamzo");
            EXPECT_EQ(text(dialog, "instruction"), "The comparison stopped");
            EXPECT_EQ(text(dialog, "content"), "Table dbo.Orders could not be read.\r\nCheck the connection.");
            EXPECT_EQ(text(dialog, "footer"), "Footer text for the curious");
            EXPECT_NE(dialog.findChild<QLabel *>("icon"), nullptr);
            auto *box = dialog.findChild<QCheckBox *>("checkBox");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Remember my choice");
            box->setChecked(row.tick);
            auto *ok = qobject_cast<QPushButton *>(dialog.Button(IdOK));
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isDefault());
            ASSERT_NE(dialog.Button(row.click), nullptr);
            dialog.Button(row.click)->click();
        };
        // Starts as the opposite of the expected value, so the test passes only if the call writes
        // it. The second row shows that the tick is reported for Cancel too.
        bool checked = !row.tick;
        EXPECT_EQ(BaseDialogVerify(nullptr, "Compare Failed", "Footer text for the curious??Remember my choice<<"
                                                              "The comparison stopped##Table dbo.Orders could not be "
                                                              "read.<br>Check the connection.|Timeout",
                                   ebOkCancel, itError, "", "", checked),
                  row.answer);
        EXPECT_EQ(checked, row.tick);
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(TaskDialogTest, TheExpanderSwitchesItsText)
{
    struct Row
    {
        const char *name;
        DialogRequest request;
        // The closed text is the same for both kinds of dialog, but the open text differs: "Less"
        // for a message and "Hide" for a response.
        QString closed, open;
    } rows[] = {
        {"message dialog", DialogService::msgDialogRequest("T", "Head##Body|Details here", ebOk, itInformation, ""),
         "More", "Less"},
        {"response dialog", DialogService::respMsgDialogRequest("T", "I", "Body|Details here", "", "", "0", 4, 0),
         "More", "Hide"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TaskDialog dialog(row.request);
        // The dialog has to be on screen first, since isVisible() on the details label depends on
        // its parents being visible.
        ShowAndWait(&dialog);
        auto *expander = dialog.findChild<QToolButton *>("expander");
        ASSERT_NE(expander, nullptr);
        auto *details = dialog.findChild<QLabel *>("details");
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(expander->text(), row.closed);
        EXPECT_FALSE(details->isVisible());
        expander->click();
        EXPECT_EQ(expander->text(), row.open);
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(details->text(), "Details here");
        // The second click has to restore both the text and the hidden state, so the expander is a
        // true toggle.
        expander->click();
        EXPECT_EQ(expander->text(), row.closed);
        EXPECT_FALSE(details->isVisible());
        dialog.reject();
    }
    // No details: no expander.
    TaskDialog plain(DialogService::msgDialogRequest("T", "Body", ebOk, itInformation, ""));
    EXPECT_EQ(plain.findChild<QToolButton *>("expander"), nullptr);
}

TEST_F(TaskDialogTest, CustomButtonsWithNotesAndTheDefaultRule)
{
    struct Row
    {
        const char *name;
        int style;
    } rows[] = {{"plain buttons", 0}, {"command links", 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The button list is split at "|", and the buttons are numbered from 100 in order: Retry
        // is 100, Skip 101 and Cancel 102. The "\\n" reaches the dialog as a backslash and an n,
        // and the dialog turns it into the break between a caption and its note.
        TaskDialog dialog(DialogService::respMsgDialogRequest(
            "Data Compare", "Row read failed", "The next row of dbo.T could not be read.", "", "Perform the same for all",
            "Retry dbo.T\\nReload the data and try again|Skip dbo.T\\nContinue to the next object|Cancel", 1,
            row.style));
        auto *retry = dialog.Button(100);
        ASSERT_NE(retry, nullptr);
        ASSERT_NE(dialog.Button(102), nullptr);
        // A request with its own buttons gets no OK button added.
        EXPECT_EQ(dialog.Button(IdOK), nullptr);
        if (row.style == 1) {
            // In the command link style the part before the break becomes the link's text and the
            // rest its description; a plain button keeps both in one text of two lines.
            auto *link = qobject_cast<QCommandLinkButton *>(retry);
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->text(), "Retry dbo.T");
            EXPECT_EQ(link->description(), "Reload the data and try again");
        } else {
            EXPECT_EQ(retry->text(), "Retry dbo.T\nReload the data and try again");
            EXPECT_EQ(dialog.Button(102)->text(), "Cancel");
        }
        // The cast works for both styles because QCommandLinkButton derives from QPushButton.
        EXPECT_TRUE(qobject_cast<QPushButton *>(retry)->isDefault()) << "the first custom button";
        dialog.Button(101)->click();
        EXPECT_EQ(dialog.Answer().Button, 101);
    }

    // Escape: the request's escape answer, else Cancel when offered, Close,
    // OK alone; otherwise the dialog stays.
    struct EscapeRow
    {
        QList<int> common;
        QStringList custom;
        int answer;
        // IdNone as the escape answer means that the request names none, so the dialog falls back
        // on its common buttons. The last two rows have the same buttons and differ just in this
        // value: 102 is answered where it is given, and nothing where it is not.
        int escape = IdNone;
    } escapes[] = {
        {{IdOK, IdCancel}, {}, IdCancel}, {{IdClose}, {}, IdClose}, {{IdOK}, {}, IdOK}, {{IdYes, IdNo}, {}, IdNone},
        {{}, {"Drop", "Keep"}, IdNone}, {{}, {"Drop", "Keep"}, 102, 102},
    };
    for (const EscapeRow &row : escapes) {
        DialogRequest request;
        request.Content = "x";
        request.CommonButtons = row.common;
        request.CustomButtons = row.custom;
        request.EscapeButton = row.escape;
        TaskDialog dialog(request);
        // reject() is the path under test here, so the dialog need not be shown. In the IdNone
        // rows it must leave the dialog unanswered.
        dialog.reject();
        EXPECT_EQ(dialog.ClickedButton(), row.answer);
    }
    // The key and the window's close box of a shown dialog both answer it.
    DialogRequest request;
    request.Content = "x";
    request.CustomButtons = {"Drop", "Keep"};
    request.EscapeButton = 102;
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Escape");
        TaskDialog dialog(request);
        // A key press needs a window on screen, and the visibility check after it would prove
        // nothing for a dialog that was not shown.
        ASSERT_TRUE(ShowAndWait(&dialog));
        if (closeBox)
            dialog.close();
        else
            KeyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.ClickedButton(), 102);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(TaskDialogTest, Screenshots)
{
    TaskDialog message(everyPart());
    // Expanded before it is shown, so that the picture includes the details.
    message.SetExpanded(true);
    ShowAndWait(&message);
    SaveScreenshot(&message, "msgdialog");
    message.reject();

    TaskDialog response(DialogService::respMsgDialogRequest(
        "Data Compare", "The compare of dbo.Orders was cancelled", "What should happen next?",
        "Skipped tables are listed in the log", "Perform the same for all",
        "Skip dbo.Orders\\nContinue to the next object|Cancel the compare process\\nStop comparing data now", 2, 1));
    ShowAndWait(&response);
    SaveScreenshot(&response, "respdialog");
    // 101 is the second custom button, the one that cancels the compare process.
    response.Button(101)->click();
    EXPECT_EQ(response.ClickedButton(), 101);
}

// A saved file goes to the desktop's opener, which says whether a program
// took it: an opener that fails (no program opens such files) answers
// false, so the caller can say so; one that succeeds answers true.
TEST_F(TaskDialogTest, AFileNoProgramOpensIsNotTakenForOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("script.sql"));
    QFile script(file);
    // The file has to exist, because OpenDocument treats a location that does not exist as a web
    // address and would not run the opener.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("SELECT 1\n");
    script.close();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    // Kept so that each pass builds its PATH from the original value, and so that it can be put
    // back at the end.
    const QByteArray path = qgetenv("PATH");
    for (const int exitCode : {3, 0}) {
        SCOPED_TRACE(exitCode);
        QFile opener(dir.filePath(QStringLiteral("bin/xdg-open")));
        // The same script is rewritten in each pass, so the old content is cut off first.
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write("#!/bin/sh\nexit " + QByteArray::number(exitCode) + "\n");
        opener.close();
        // QStandardPaths::findExecutable accepts only files that may be executed, so without this
        // the script would be passed over.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test's folder goes in front so that its xdg-open is found before an installed one.
        qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))) + ":" + path);
        WidgetPresenter presenter;
        // Exit code 3 must give false and 0 must give true.
        EXPECT_EQ(presenter.OpenDocument(file), exitCode == 0);
    }
    qputenv("PATH", path);
}

TEST_F(TaskDialogTest, TheSaveChooserOffersTheEncodings)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WidgetPresenter presenter;
    SaveFileRequest request;
    request.Title = "Save Script";
    request.Folder = folder.path();
    request.FileName = "changes.sql";
    request.DefaultSuffix = "sql";
    request.Filters = {"SQL Files (*.sql)", "All Files (*)"};
    request.Encodings = {"ANSI", "Unicode"};
    request.EncodingIndex = 1;

    struct Row
    {
        const char *name;
        bool accept;
        int encoding;
    } rows[] = {{"chosen", true, 0}, {"cancelled", false, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Stays at -1 if the timer's code stops early at an ASSERT, which leaves just the lambda;
        // the check for 1 after the call then fails.
        int offered = -1;
        // AskSaveFile blocks in its own event loop, so the timer is set before the call and fires
        // once that loop runs.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *encodings = dialog->findChild<QComboBox *>("encodings");
            ASSERT_NE(encodings, nullptr);
            // Read before anything is changed, to see that the request's index 1 was preselected.
            offered = encodings->currentIndex();
            // The caption's "&" is the combo box's key, not a character.
            QLabel *caption = nullptr;
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text() == QStringLiteral("&Encoding:"))
                    caption = label;
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->buddy(), encodings);
            // A shortcut is delivered only in the active window, so the dialog is activated and
            // pending events are handled before the key press.
            dialog->activateWindow();
            tamzo::testing::ProcessEvents();
            tamzo::testing::KeyClick(dialog, Qt::Key_E, Qt::AltModifier);
            EXPECT_TRUE(encodings->hasFocus());
            encodings->setCurrentIndex(row.encoding);
            // QFileDialog makes accept() protected, while it is public in QDialog; the call
            // through the base class still reaches the file dialog's override.
            if (row.accept)
                static_cast<QDialog *>(dialog)->accept(); // the file dialog's own check runs
            else
                dialog->reject();
        });
        const SaveFileAnswer answer = presenter.AskSaveFile(request);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(answer.Accepted, row.accept);
        // A cancelled chooser gives back the index from the request, not a new choice.
        EXPECT_EQ(answer.EncodingIndex, row.accept ? 0 : 1);
        if (row.accept) {
            EXPECT_EQ(answer.FileName, QDir(folder.path()).filePath("changes.sql"));
            EXPECT_EQ(answer.FilterIndex, 0);
        }
    }
}

} // namespace
