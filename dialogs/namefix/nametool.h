#pragma once
// What the three name-fixing tools do without a window: the rows of one
// database's found objects (a tool list), the kind filter, the ticks, the
// fix script of a row for the preview, and the commands Run, Save, Copy
// and Close. The unqualified-names and star-view windows hold one tool;
// the incorrect-names window one per database, each with its definition
// editor (DefinitionEdit).
//
// Rows are the tool list's items by index. Run, Save and Copy act on the
// eligible rows: the visible ones, in order, whose item is Selected and
// not Fixed. Every message goes through DialogService.
//
// Main thread only.

#include "fixscriptrun.h"

#include "com/unknown.h"

#include <QList>
#include <QString>

#include <functional>

namespace tamzo {

struct IBaseObject;
struct IEvents;
struct ILoad;
struct IOptions;
struct ISchema;
struct IScripter;
struct IToolList;
struct IToolListItem;

namespace dialogs {

// How a row is painted.
enum class RowShade { Window, Fixed, Uncorrected };

class NameFixTool
{
public:
    struct Setup
    {
        IEvents *Events = nullptr;
        IOptions *Options = nullptr;
        ISchema *Schema = nullptr;
        IToolList *Items = nullptr;
        IScripter *Scripter = nullptr;
        FixKind Kind = FixKind::QualifyName;
    };

    explicit NameFixTool(const Setup &Values);

    FixKind Kind() const { return m_kind; }
    IEvents *Events() const { return m_events.get(); }
    IOptions *Options() const { return m_options.get(); }
    ISchema *Schema() const { return m_schema.get(); }
    IToolList *Items() const { return m_items.get(); }
    IScripter *Scripter() const { return m_scripter.get(); }
    // The schema's loader (null when it has none).
    com::ComPtr<ILoad> Load() const;
    QString DisplayName() const;

    // ---- rows ----
    int Count() const;
    com::ComPtr<IToolListItem> Item(int Row) const;
    com::ComPtr<IBaseObject> Object(int Row) const;
    int ObjectType(int Row) const;
    bool Visible(int Row) const { return m_visible.value(Row, false); }
    QList<int> VisibleRows() const;
    QList<int> EligibleRows() const;
    RowShade Shade(int Row) const;

    // ---- the kind filter ----
    // "," and then each shown kind's number and a comma, in the order of
    // Kinds: with views (1) and triggers (3) shown ",1,3,".
    static QString FilterText(const QList<int> &ShownKinds);
    // Makes a row visible exactly when ",<its kind>," occurs in Text.
    void ApplyFilter(const QString &Text);
    // Every row visible (the star views, which have no filter).
    void ShowAll();

    // ---- ticks ----
    // Only corrected items can be ticked (the incorrect-names tool).
    bool CorrectedOnly() const { return m_kind == FixKind::IncorrectName; }
    // Whether Row's item can be ticked now.
    bool Selectable(int Row) const;
    // The hint of Row's tick box: what to do before it can be ticked, empty
    // when it can be.
    QString SelectHint(int Row) const;
    // Ticks every visible row that can be ticked; answers how many visible,
    // unticked rows could not be (uncorrected ones).
    int SelectAll();
    void SelectNone();
    void ToggleSelected(int Row);

    // ---- scripts ----
    // The fix script of Row; false when the scripter fails.
    bool Script(int Row, QString &Text) const;
    // The preview of Row: its script, empty when the scripter fails.
    QString Preview(int Row) const;

    // ---- commands ----
    // "No Updates Selected" without eligible rows; "Live Database
    // Required" (nothing run) when the schema was loaded from a snapshot;
    // then the backup question
    // (OK goes on); then ShowUpdate with the eligible rows' order. True
    // when ShowUpdate was called.
    bool Run(const std::function<void(const QList<int> &VisibleOrder)> &ShowUpdate);
    // Asks for the file through the save chooser, then SaveTo.
    bool Save();
    // Writes the eligible rows' scripts to FileName in the encoding of
    // SaveFormat (ScriptFile: the file is put in place only when whole).
    // A scripter failure or a write failure leaves an earlier file as it
    // was and reports "Script Save Failed". True when written.
    bool SaveTo(const QString &FileName, int SaveFormat);
    // The Copy text: the eligible rows' scripts joined by CR LF CR LF.
    // False, with "Script Copy Failed" reported, when a script cannot be
    // made (the clipboard is then left alone).
    bool CopyText(QString &Text);
    // The "Refresh After Update" box writes the option at once.
    void SetRefreshAfterUpdate(bool On);
    bool RefreshAfterUpdate() const;
    // Closing: asks the main window to compare again after a run when the
    // option is on.
    void Close();
    bool RefreshResults = false;

    // Reports "No Updates Selected" when there is no eligible row.
    bool HasEligibleRows() const;

private:
    QString objectName(int Row) const;

    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    com::ComPtr<ISchema> m_schema;
    com::ComPtr<IToolList> m_items;
    com::ComPtr<IScripter> m_scripter;
    FixKind m_kind;
    QList<bool> m_visible;
};

// The definition editor of one side of the incorrect-names tool: which row
// it shows and whether the text was edited since.
class DefinitionEdit
{
public:
    explicit DefinitionEdit(NameFixTool &Tool) : m_tool(Tool) {}

    int CurrentRow() const { return m_current; }
    // Save Changes and Cancel are enabled.
    bool Edited() const { return m_edited; }
    // The editor's text changed.
    void TextChanged() { m_edited = true; }

    // The stored definition of Row (empty for none).
    QString DefinitionOf(int Row) const;
    // Moving to NewRow (-1: none) with EditorText in the editor. With
    // unsaved edits asks "Object Definition Changed"; Yes saves, and a
    // failing save refuses the move (false). On a move the editor is to
    // show the answer of DefinitionOf(NewRow).
    bool FocusChanging(int NewRow, const QString &EditorText);
    // Save Changes: the scripter checks Text and stores it as the
    // definition; the item becomes corrected and ticked. False (with
    // "Correct Name Not Found") when the CREATE statement does not name the
    // object.
    bool SaveChanges(const QString &Text);
    // Cancel: the stored text back, the buttons disabled.
    QString Cancel();

private:
    NameFixTool &m_tool;
    int m_current = -1;
    bool m_edited = false;
};

// Which pages the incorrect-names window shows.
struct IncorrectNamePages
{
    bool ShowA = false, ShowB = false;
    QString CaptionA, CaptionB;
    int ActivePage = 0;
};
// Both lists with items: "&A: " and "&B: " before the display names, page
// 0; only A's: A's bare name, page 0; otherwise B's bare name, page 1.
IncorrectNamePages IncorrectNamePagesOf(const QString &DisplayNameA, int CountA, const QString &DisplayNameB,
                                        int CountB);

} // namespace dialogs
} // namespace tamzo
