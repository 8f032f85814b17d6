#pragma once
// The options dialog without its window: what every control shows, read
// from an options object when the dialog opens, written back on OK, and
// reset page by page by Restore Defaults.
//
// One table (optionControlRows) names every control that shows an option:
// its object name, the option's identifier (the property name), the page
// and option group it belongs to, whether the box shows the opposite of
// the option, and the typed setter through which OK writes it. Load reads
// by identifier (GetColumnBoolValue, GetColumnValue, GetColumnIntValue);
// the column sort list alone is read through its group. Restore Defaults
// resets the page's group (LoadDefaults) and reloads the rows of that
// group, so the table decides what each page shows and restores.
//
// The window copies its controls into this object before OK and shows the
// values again after a load or a reset (Checked, ListIndex, Text, the owner
// page's editor).
//
// Lists: a stored value that is not one of the list's item indexes shows
// item 0 but is written back unchanged on OK unless the user picks an item
// of that list (ChooseListItem), so an untouched OK keeps every option as
// it was.
//
// Every message goes through the message dialogs (displaydialog.h), every
// failure to the events object (StoreErrorDetails).
//
// Main thread only.

#include "ioptions.h"
#include "ownermapping.h"

#include "events/ievents.h"

#include "com/unknown.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <span>

namespace tamzo {

struct IOptions;

// The pages of the dialog, by index.
enum class OptionPage : int {
    Objects = 0,
    Tables = 1,
    Structure = 2,
    Data = 3,
    Owners = 4,
    OwnerFilter = 5, // kept, never shown
    General = 6,
};
constexpr int OptionPageCount = 7;

// The option group a row belongs to (whose LoadDefaults gives its default).
enum class OptionGroup : int { ObjectFilters, TableCompare, DefinitionCompare, DataCompare, General };

enum class OptionControlKind : int {
    Check,    // a check box: the option's Boolean (or its opposite)
    List,     // a drop-down list: the option is the item index
    Memo,     // a script header: the whole text, written with the boxes
    Number,   // a number edit: written when its text is an integer
    Text,     // a text edit written as it stands
    Location, // a folder edit: written by OK's folder steps only
};

struct OptionControlRow
{
    const char *Control;    // the control's object name
    const char *Identifier; // the option's property (its identifier in lower case)
    OptionPage Page;
    OptionGroup Group;
    OptionControlKind Kind;
    bool Inverted;     // a box ticked when the option is False
    int ItemCount;     // a list's items
    int LoadStep;      // the load step (1, 2, 3, 4, 6) that fills it
    bool ReadByGroup;  // read through the typed group instead of by identifier
    // Writes a check box (0/1), a list index or a number through the typed
    // group; null for text rows.
    void (*WriteInt)(IOptions *Options, int Value);
    // Writes a text row through the typed group; null for the others.
    void (*WriteText)(IOptions *Options, const QString &Value);
    // Reads the row through the typed group (ReadByGroup rows only).
    int (*ReadInt)(IOptions *Options);
};

// Every control of the dialog that shows an option, page by page.
std::span<const OptionControlRow> optionControlRows();
// The row of a control (null when none).
const OptionControlRow *findOptionControl(const QString &Control);

// The texts of the load steps' failure reports ("Options cannot be set -
// part 1" ... "part 6", there is no part 5).
QString optionsLoadStepText(int Step);

class TOptionsLogic
{
public:
    TOptionsLogic();

    // The options edited, the events object of the failure reports and the
    // window the messages are modal to.
    void Setup(IOptions *Options, IEvents *Events, QObject *Owner, bool Global);
    IOptions *Options() const { return m_options.get(); }
    bool Global() const { return m_global; }

    // Fills every control from the options, in five guarded steps: the
    // object boxes; the table page with the sort list; the structure and
    // data pages with both headers; the owners page; the general options.
    // A step that raises is reported as its text immediately followed by
    // the message, with code -200, and the next steps still run.
    void Load();

    // OK: the low-colour notice, every control written, the numbers and the
    // proxy, the project list location (with its question), the temporary
    // data location. True when the dialog may close; a failure is reported
    // as "Error in Options ok Click: " (code 0), what was written stays
    // and the answer is false.
    bool Ok();

    // Restore Defaults on a page: its group reset in the options object at
    // once and the group's controls loaded again (the general page keeps
    // the project list location; the owners page starts a fresh edit).
    // Failures: "Error in Options restore: " (code 0).
    void RestoreDefaults(int Page);

    // On leaving a timeout edit: marked in error unless its text is an
    // integer.
    void LeaveNumberEdit(const QString &Control);
    bool InError(const QString &Control) const { return m_inError.contains(Control); }

    // ---- control values ----
    bool Checked(const QString &Control) const { return m_values.value(Control) != 0; }
    void SetChecked(const QString &Control, bool Checked);
    int ListIndex(const QString &Control) const { return m_values.value(Control); }
    // The user picks an item of a list: OK writes this index.
    void ChooseListItem(const QString &Control, int Index);
    QString Text(const QString &Control) const { return m_texts.value(Control); }
    // The user edits a text; editing the temporary data folder shows the
    // restart line.
    void SetText(const QString &Control, const QString &Text);
    bool RestartShown() const { return m_restartShown; }

    OwnerMappingEditor &Owners() { return m_owners; }
    const OwnerMappingEditor &Owners() const { return m_owners; }

    // A folder with one trailing separator ("" stays "").
    static QString WithTrailingSeparator(const QString &Folder);
    // The temporary data folder proposed for an empty edit: TEMP when it
    // names a folder, else the system's temporary folder, with a trailing
    // separator.
    static QString DefaultTempFolder();

private:
    void LoadStep(int Step);
    void LoadRow(const OptionControlRow &Row);
    void WriteRow(const OptionControlRow &Row);
    void SaveProjectLocation();
    void SaveTempLocation();

    com::ComPtr<IOptions> m_options;
    com::ComPtr<IEvents> m_events;
    QPointer<QObject> m_owner;
    bool m_global = true;
    QHash<QString, int> m_values;    // boxes (0/1) and list indexes
    QHash<QString, int> m_stored;    // each list's option as loaded
    QSet<QString> m_chosen;          // lists the user picked an item in
    QHash<QString, QString> m_texts; // edits and memos
    QSet<QString> m_inError;
    bool m_restartShown = false;
    OwnerMappingEditor m_owners;
};

} // namespace tamzo
