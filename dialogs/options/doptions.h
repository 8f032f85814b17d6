#pragma once
// The options dialog: seven pages of check boxes, lists and edits over one
// options object, for the global options or a project's own.
//
//   if (ShowOptions(this, options, events, /*Global*/ true))
//       options->SaveOptions(key);
//
// The form comes from doptions.ui; what the controls mean, load, OK and
// Restore Defaults live in TOptionsLogic (optionslogic.h), which this
// window feeds with its controls' values and shows again. The "Owner
// &Filter" page keeps its place but its tab is hidden: nothing reaches it
// and nothing loads or saves it.
//
// Global mode: caption "Global SQL Tamzo Options", the global picture, the
// folder panel pLocs shown, the two script-header memos and their labels
// hidden (OK still writes back what they loaded). Project mode: "Current
// Project Options", the project picture, the memos shown, pLocs hidden.
//
// Main thread only.

#include "optionslogic.h"

#include <QDialog>
#include <QHash>

#include <memory>

namespace Ui {
class TfOptions;
}

namespace tamzo {

struct IOptions;
struct IEvents;

class TfOptions : public QDialog
{
    Q_OBJECT

public:
    TfOptions(IOptions *Options, IEvents *Events, bool Global, QWidget *Parent = nullptr);
    ~TfOptions() override;

    TOptionsLogic &Logic() { return m_logic; }
    Ui::TfOptions &Form() { return *m_ui; }

    // Loads every control from the options.
    void SetOptions();
    // Whether the screen has at least 120 logical pixels per inch.
    bool LargeFontsOn() const;

    // The handlers.
    void bOkClick();
    void bCancelClick();
    void bRestoreDefaultsClick();
    // The help pages (their index); off without them.
    void bHelpClick();
    void pagerChange(int Page);
    void eNumberExit(const QString &Control);
    void eTempDataChange();
    // The owners page.
    void cbCompareOwnersChange();
    void eOwnerChange();
    void gridOwnersRowChanging(int Row);
    void bNewClick();
    void bSaveClick();
    void bDeleteClick();

    // The information line of a page.
    static QString PageInfo(int Page);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void SetMode(bool Global);
    void PullControls();
    void PushControls();
    void PushOwners();
    void SetOwnerMappingVisibility(bool On);

    std::unique_ptr<Ui::TfOptions> m_ui;
    TOptionsLogic m_logic;
    bool m_pushing = false;
    QHash<QString, QString> m_memoShown; // each memo's text as last shown
};

// Opens the dialog modally on Options; true when it closed with OK. A
// widget Owner is the dialog's parent: the dialog opens over it, on its
// screen. A failure is reported as "Error occurred while displaying
// Options Screen: " (code 0) and answers false.
bool ShowOptions(QObject *Owner, IOptions *Options, IEvents *Events, bool Global);

} // namespace tamzo
