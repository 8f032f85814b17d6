#pragma once
// The project document: reads a project file into plain records, keeps
// them while the project manager or the main program edits or runs them,
// and writes them back.
//
// File layout: root element "Project" holding "Version", "Comment",
// "StartUp" and, when set, "SOUND" and "ERRORSOUND" (the run's success and
// error sounds; read at any depth), then the sections "Connections",
// "Options", "Structure", "Data", "Reports" and "Emails". Values follow the
// conventions of xml/xmlnodes.h. Passwords are written in the stored form
// only (passwords.h). The generated-file-name elements "RANDOMFILE" and
// "CFGRANDOMFILE" are read, never written: a save writes the names in
// force.
//
// Used from one thread at a time; no locking.

#include "project/projectrecords.h"

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <array>
#include <memory>
#include <stdexcept>

namespace tamzo {

// Raised when a project file cannot be read or written.
class EXMLComponentError : public std::runtime_error
{
public:
    explicit EXMLComponentError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The comma text of a list: entries joined by commas; an entry holding a
// blank, a control character, a comma or a double quote is put in double
// quotes with its inner quotes doubled. Read back with CommaTextToList.
QString commaText(const QStringList &List);

class TXMLComponent
{
public:
    TXMLComponent();
    virtual ~TXMLComponent();
    TXMLComponent(const TXMLComponent &) = delete;
    TXMLComponent &operator=(const TXMLComponent &) = delete;

    // The "Version" element as loaded; "1.0" when it is missing or empty.
    QString Version;
    QString Comment;
    int StartUp = 0;
    // Sound played at the end of a successful unattended run ("SOUND").
    QString PlayNode;
    TTamzoOptions TamzoOptions;
    // Sound played at the end of a failed unattended run ("ERRORSOUND").
    QString ErrorPlay;
    // The file last loaded (set when LoadFile starts) or saved (set when
    // SaveFile succeeds); "" for a document never read or written.
    QString FileName;
    // The caller's default project folder, set before loading; the folder
    // of generated file names whose configuration names none.
    QString DefaultPath;
    // Generated file names by index; kept for the component's whole life
    // (neither ClearAll nor LoadFile empties them).
    std::array<QString, 10> RFileNames;
    TOwnedList<TConnectionItem> ConnectionItems;
    std::unique_ptr<TStructureComparison> StructureComparison; // null when none
    std::unique_ptr<TData> Data;                               // null when none
    TOwnedList<TReport> ReportItems;
    TOwnedList<TEmail> EmailItems;
    // The loading step last begun: 0 activate, 1 Version, 2 Comment,
    // 3 StartUp, 4 SOUND, 5 ERRORSOUND, 6 connections, 7 options,
    // 8 structure, 9 data, 10 reports, 11 e-mails, 12 finished.
    int LoadPosition = 0;

    // The parsed document while loading; the document last written after
    // SaveFile.
    pugi::xml_document Document;

    // Clears the records and reads the project file. Raises
    // EXMLComponentError on failure (the records read so far stay and
    // LoadPosition names the failed step); answers true otherwise.
    bool LoadFile(const QString &Value);
    // Reads every section from the parsed Document without clearing first.
    void LoadFileData();
    // Writes the records to the file (replacing it). Raises
    // EXMLComponentError on failure, also when a password cannot be put in
    // its stored form; the file is only replaced at the end.
    bool SaveFile(const QString &Value);

    // A file name held by the element Key below Node, or the generated name
    // that its "RANDOMFILE" child asks for; "" otherwise.
    QString CvtRandomFile(pugi::xml_node Node, const QString &Key);
    // Generates (and remembers in RFileNames) the file name for the index
    // text Key from the matching "CFGRANDOMFILE" element of Document.
    QString CfgRandomFile(pugi::xml_node Node, const QString &Key);

    // ---- Records ----
    void ClearAll();
    void AddConnectionItem(const QString &Side, const QString &Connect, const QString &ServerName,
                           const QString &User, const QString &Password, const QString &Database,
                           const QString &Offline, int ServerType, int Port, int AuthMode, int CompatabilityLevel,
                           const QString &UseAs);
    void RemoveConnectionItem(const QString &Side);
    // The last item of side "A" and of side "B" (null when none); true.
    bool GetConnections(TConnectionItem *&ConA, TConnectionItem *&ConB) const;

    void AddStructureComparison(const QString &SchemaA, const QString &SchemaB, const QString &Filename,
                                const QString &FilenameAlt, const QString &Direction, bool Execute,
                                bool ExecuteAlt, bool SelectAll, bool SelectModified, bool SelectMissing,
                                bool SelectAdded);
    void RemoveStructureComparison();
    void AddStructureItem(const QString &Name, bool Update, const QString &Direction);
    void RemoveStructureItem(const QString &Name);
    bool GetStructureComparison(TStructureComparison *&Structure) const;

    void AddRowComparison(bool StoreIdentical, bool StoreModified, bool StoreMissing, bool StoreAdded,
                          const QString &Filename, const QString &FilenameAlt, const QString &Direction,
                          bool Execute, bool ExecuteAlt, bool SelectAll, bool DisableForeignKeys,
                          bool DisableTriggers, bool DisableIndexesAndConstraints, int ErrorMode);
    void RemoveRowComparison();
    void ClearDataSelected();
    // Compare is accepted and not stored.
    void AddDataItem(const QString &LeftItemName, const QString &RightItemName, bool Compare, const QString &Key,
                     const QString &Columns, const QString &SelectedColumns, bool AllColumnsSelected,
                     bool InsertAll, const QString &FilterA, const QString &FilterB, const QString &Direction,
                     bool Update, bool UpdateModified, bool UpdateMissing, bool UpdateAdded,
                     bool DisableForeignKeys, bool DisableTriggers, bool DisableIndexesAndConstraints);
    void RemoveDataItem(const QString &LeftItemName, const QString &RightItemName);
    bool GetRowComparison(TData *&RowComparison) const;

    // A new report (empty texts, no blocks) / e-mail item (no files) for
    // the caller to fill and append; released by destroying it.
    static std::unique_ptr<TReport> CreateReport();
    static std::unique_ptr<TEmail> CreateEmail();

    // ---- Options ----
    static QString DefaultScriptHeader();
    static QString DefaultDataScriptHeader();
    // Loading step 7: every option to its default (DisplayFilters kept),
    // then the values of the first "Options" element; an empty header
    // element is an empty header. Errors end the options reading silently.
    void LoadOptions();
    void SaveOptions(pugi::xml_node ProjectNode);

    // ---- Sections ----
    void LoadConnections();
    void LoadStructureDetails();
    void LoadDataDetails();
    void LoadReportData();
    void LoadEmailData();
    void SaveConnections(pugi::xml_node ProjectNode);
    void SaveStructureDetails(pugi::xml_node ProjectNode);
    void SaveDataDetails(pugi::xml_node ProjectNode);
    void SaveReportData(pugi::xml_node ProjectNode);
    void SaveEmailData(pugi::xml_node ProjectNode);

private:
    pugi::xml_node root() const;
};

} // namespace tamzo
