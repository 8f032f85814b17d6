#pragma once
// What the database dialog tests share: a fixture with its own registry
// file and a recording events object, the messages the dialogs asked the
// dialog service, and a way to act inside a modal dialog.

#include "recordedload.h"

#include "dialogservice.h"

#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace tamzo::projects::testing {

class DatabaseDialogTest : public tamzo::testing::WidgetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh loader and no messages (for each row of a table).
    void reset();
    // "title: text" of each message shown since the test began.
    QStringList messages() const;

    tamzo::testing::ScopedRegistryFile registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events = tamzo::testing::RecordingEvents::create();
    com::ComPtr<RecordedLoad> load;
};

// Runs Step once the next modal dialog is up (Step finds it through the
// dialog's global reference).
void WhenShown(std::function<void()> Step);

// The controls of each dialog, found by their form names.
struct DatabaseNameControls
{
    QLineEdit *eName;
    QPushButton *bOk;
};
struct RestoreControls
{
    QComboBox *cbDatabase;
    QLineEdit *eFilename;
    QToolButton *bFilename;
    QCheckBox *cbForceRestore;
    QTableWidget *grid;
    QPushButton *bOK1;
};
struct LocatorControls
{
    QTreeWidget *tv;
    QLineEdit *eName;
    QLabel *lSelectedFile;
    QPushButton *bOk;
};
DatabaseNameControls nameControls(QWidget *form);
RestoreControls restoreControls(QWidget *form);
LocatorControls locatorControls(QWidget *form);

// The database names of the bundled sample snapshots.
QStringList sampleDatabases();

} // namespace tamzo::projects::testing
