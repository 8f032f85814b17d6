#pragma once
// What the data script manager and the data update results window do
// without a window.
//
// DataScriptSet makes the components that turn a data comparison into the
// data script items of both sides: four item lists (per side one for the
// tree, whose selection drives save and run, and one for the preview
// scripts), the dependency engine of the newer server version, the data
// order list, one warnings list shared by both scripters, and a scripter
// per side by that side's own version (core/versionchoice.h).
//
// DataPreviewFiles keeps the preview scripts of one window: one file per
// table and kind of rows, made exclusively under a unique name in this
// user's private folder inside "TempLocation" (core/reportfolder.h), so
// tables whose names map alike, two windows and two users never meet;
// all of them go when the window closes or the row limit is switched.
//
// Main thread, as the components.

#include "structurescriptset.h"

#include "com/unknown.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tamzo {

struct ICompareSettings;
struct IConverter;
struct IDataCompare;
struct IDataCompareDisplay;
struct IDataOrderList;
struct IDependencyEngine;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;
struct IScripter;
struct IWarnings;

namespace dialogs {

// The rows of a preview script unless "No Limit Script" is pressed.
inline constexpr int kDataPreviewRowLimit = 712;

// Images of the shared 16-pixel list (the ticks are the wizard's,
// datawizardlogic.h).
inline constexpr int kImagePlus = 37;
inline constexpr int kImageMinus = 38;
inline constexpr int kImageUpdate = 42;

// The image of a kind of rows (RecordType 0 modified, 1 only in A, 2 only
// in B) when database A (SideB false) or database B is changed: 42 for
// updated rows, 38 for deleted ones, 37 for inserted ones; -1 for another
// kind. The script manager's trees (side A, side B) and the update
// results (mvLeft, mvRight) show the same image.
int dataKindImage(int RecordType, bool SideB);

// The filter buttons of a side's tool bar.
enum class DataKindFilter { Modified, Deleted, Added };
// The kind of rows a filter hides: on side A "Deleted Objects" are rows
// only in A (1) and "Added Objects" rows only in B (2); on side B the
// other way round; "Modified Objects" kind 0 on both.
int dataFilterKind(DataKindFilter Filter, bool SideB);

// The tab captions, their marks and the close rule are the structure
// script manager's (scriptmgrlogic.h: PagesFor, WithPageMark,
// PageUnhandled).

// The text of an issue: its message after the first "|" (everything up to
// and including it dropped).
QString dataIssueText(const QString &Message);
// How many row heights an issue row needs: its text width divided by the
// grid's width, rounded down, plus one.
int dataIssueRowLines(int TextWidth, int GridWidth);

// The proposed file of a side's data script, in Folder: the side's display
// name without the characters a file name cannot hold, then ".data.sql".
QString ProposedDataScriptName(const QString &DisplayName, const QString &Folder);

// The text of a script file as the scripters write it: UTF-16 or UTF-8
// after their byte-order mark, else the locale's 8-bit text. False when the
// file cannot be read.
bool ReadScriptText(const QString &FileName, QString &Text);

// What a preview shows when its script cannot be read.
inline const QString kPreviewNotLoaded = QStringLiteral("\r\n\r\n\r\nThe script cannot be loaded at this time.");

// The texts of the data script manager's questions.
// (The backup, already executed and completed texts are the structure
// manager's, scriptmgrlogic.h, with "data".)
QString DataNotExecutedCloseText();
// The reset failure of the preview and the run (Save false), or of a save.
QString DataItemResetFailureText(bool Save);

class DataScriptSet
{
public:
    DataScriptSet() = default;
    ~DataScriptSet();
    DataScriptSet(const DataScriptSet &) = delete;
    DataScriptSet &operator=(const DataScriptSet &) = delete;

    com::ComPtr<IDisplayList> GridA, ViewGridA, GridB, ViewGridB;
    com::ComPtr<IDependencyEngine> DependencyEngine;
    com::ComPtr<IDataOrderList> DataOrder;
    com::ComPtr<IWarnings> Warnings;
    com::ComPtr<IScripter> ScripterA, ScripterB;

    // Makes and initialises every component in this order: the four
    // lists, the dependency engine, the order list, the warnings list,
    // scripter A, scripter B. The first failure ends the creations and
    // answers false; FailedInterface names the interface being made then
    // ("IDisplayList", "ISQL2008DependencyEngine", "IDataOrderList",
    // "IWarnings", "ISQL2005Scripter", ...), FailureMessage the error.
    // Inputs' SchemaCompare is not used.
    bool Create(const StructureScriptInputs &Inputs);
    QString FailedInterface;
    QString FailureMessage;
    // The failure was a class nobody registered.
    bool RegistrationFailed() const;

    // Empties the lists and has the dependency engine order DataCompare's
    // tables. False when the engine answered false (it reported why).
    bool Order(IDataCompare *DataCompare);
    // Has Display fill the tree lists and then the preview lists from the
    // order, and clears Selected on every preview item. False when the
    // display answered false.
    bool DisplayItems(IDataCompareDisplay *Display);

    // Empties and lets go of every component that exists: the tree lists,
    // the preview lists, the dependency engine, the warnings list
    // (ClearList), both scripters, the order list (Clear).
    void Release();
};

// The preview files of one window.
class DataPreviewFiles
{
public:
    explicit DataPreviewFiles(QString TempLocation) : m_location(std::move(TempLocation)) {}
    ~DataPreviewFiles() { Clear(); }
    DataPreviewFiles(const DataPreviewFiles &) = delete;
    DataPreviewFiles &operator=(const DataPreviewFiles &) = delete;

    // The file of a table (the compare item's DisplayName) and kind of rows
    // when one was made already, else "".
    QString Existing(int RecordType, const QString &DisplayName) const;
    // Makes the empty file of the table and kind: named "Mod_", "Mis_" or
    // "Add_" + DisplayName with "/" as "_" + a unique tail, in the private
    // folder; raises ReportFolderError when it cannot be made.
    QString Create(int RecordType, const QString &DisplayName);
    // Removes the file of the table and kind (a script that failed) so the
    // next preview makes it again.
    void Forget(int RecordType, const QString &DisplayName);
    // Removes every file made here (silently passing over those that
    // cannot go) and forgets them.
    void Clear();
    int Count() const { return int(m_files.size()); }

private:
    QString m_location;
    QHash<QString, QString> m_files;
};

} // namespace dialogs
} // namespace tamzo
