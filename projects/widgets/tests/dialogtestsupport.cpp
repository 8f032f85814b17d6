/*
 * Prepares the recorded state the database dialog tests start from and gives them a way to act
 * inside a modal dialog. A test queues its step with WhenShown and then calls the function that
 * runs the dialog; the step looks up the widgets by object name through the control getters. What
 * the dialog did is read afterwards from the recorded loader and from messages(). The message
 * records belong to a shared service, so they are cleared before and after each test.
 */
#include "dialogtestsupport.h"

#include <QTimer>

#include <pugixml.hpp>

namespace tamzo::projects::testing {

void DatabaseDialogTest::SetUp()
{
    DialogService::instance().setPresenter(nullptr);
    reset();
}

void DatabaseDialogTest::reset()
{
    DialogService::instance().quiet().clear();
    // Replaces the loader, so answers and failures set on the old one are gone. Set them again
    // after this call.
    load = com::makeObject<RecordedLoad>();
}

void DatabaseDialogTest::TearDown()
{
    DialogService::instance().quiet().clear();
    load = nullptr;
    WidgetTest::TearDown();
}

QStringList DatabaseDialogTest::messages() const
{
    QStringList Shown;
    for (const QuietPresenter::Record &Record : DialogService::instance().quiet().records())
        Shown << Record.Request.Instruction + QStringLiteral(": ") + Record.Request.Content;
    return Shown;
}

void WhenShown(std::function<void()> Step)
{
    // A zero timer fires when an event loop next runs, which is normally the dialog's own modal
    // loop. Queue the step before opening the dialog; if none opens, the step stays pending until
    // events are processed.
    QTimer::singleShot(0, std::move(Step));
}

namespace {
template <class T> T *control(QWidget *form, const char *name)
{
    // A missing form or control records a failure and gives null without stopping the test, so a
    // caller that uses the pointer must expect null.
    T *found = form ? form->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        ADD_FAILURE() << "no control " << name;
    return found;
}
} // namespace

DatabaseNameControls nameControls(QWidget *form)
{
    return {control<QLineEdit>(form, "eName"), control<QPushButton>(form, "bOk")};
}

RestoreControls restoreControls(QWidget *form)
{
    return {control<QComboBox>(form, "cbDatabase"),     control<QLineEdit>(form, "eFilename"),
            control<QToolButton>(form, "bFilename"),    control<QCheckBox>(form, "cbForceRestore"),
            control<QTableWidget>(form, "grid"),        control<QPushButton>(form, "bOK1")};
}

LocatorControls locatorControls(QWidget *form)
{
    return {control<QTreeWidget>(form, "tv"), control<QLineEdit>(form, "eName"), control<QLabel>(form, "lSelectedFile"),
            control<QPushButton>(form, "bOk")};
}

QStringList sampleDatabases()
{
    QStringList Names;
    for (const char *File : {"wholesale-v1.xml", "wholesale-v2.xml"}) {
        pugi::xml_document Doc;
        // A file that cannot be loaded is left out, which makes the list shorter instead of adding
        // an empty name.
        if (Doc.load_file(tamzo::testing::SamplePath(QString::fromLatin1(File)).toLocal8Bit().constData()))
            Names << QString::fromUtf8(Doc.child("Data").child("Details").child("Database").text().get());
    }
    return Names;
}

} // namespace tamzo::projects::testing
