#pragma once
// The structure report data files of one database: nine delimited files
// (reportfile.h) in the private report folder (core/reportfolder.h) that
// the printed structure report reads by field name and joins on OID.
//
//   TamzoObjects.txt         one row per object of every enabled kind
//   TamzoColumns.txt         a table's columns
//   TamzoIndexes.txt         a table's or view's indexes (statistics left
//                            out under "IgnoreStatistics")
//   TamzoConstraints.txt     a table's check and key constraints
//   TamzoForeignKeys.txt     a table's foreign keys whose referenced table
//                            is loaded
//   TamzoProperties.txt      extended property statements, a line a row
//   TamzoPermissions.txt     GRANT and DENY statements, a line a row
//   TamzoDefinitions.txt     definitions, a line a row
//   TamzoFullTextIndexes.txt a table's full-text index, a row per column
//
// OID counts the object rows from 0 without gaps; every detail row carries
// its object's OID. A kind is written when its report option answers true
// ("displaytables" ...), each detail of an object when its own option does
// (read anew per object); the database's extended properties make one
// pseudo object (Type 10, "Database Properties") when there are any.
// Property and permission rows are the lines of the statements the
// definition texts write (definitionstatements.h), definition rows the
// lines of the stored text (splitLines), roles followed by their member
// statements (the server version's StructureReportForm says whether an
// empty role definition gives an empty row), catalogs and diagrams by
// their statement and value lines.
//
// Everything read that fails raises; the caller's operation frame reports
// it. Main thread.

#include "reportfile.h"
#include "reportitemkinds.h"

#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "events/ievents.h"

#include <QString>
#include <QStringList>

namespace tamzo::display {

// The nine file names in the order they are made (and deleted).
const QStringList &structureReportFileNames();

class StructureReportFiles
{
public:
    StructureReportFiles(IOptions *Options, IEvents *Events, const StructureReportForm &Form)
        : FOptions(Options), FEvents(Events), FForm(Form)
    {
    }

    // Writes the nine files of Schema into Folder (an answer of
    // privateReportFolder) with Separator between fields.
    void write(ISchema *Schema, const QString &Folder, QChar Separator);

    // The row writers: each appends the rows of one object to File.
    void WriteObjectRow(ReportFile &File, const QString &OID, IBaseObject *Object);
    void WriteColumnRows(ReportFile &File, const QString &OID, IPropertyList *Columns);
    void WriteIndexRows(ReportFile &File, const QString &OID, IPropertyList *Indexes);
    void WriteConstraintRows(ReportFile &File, const QString &OID, IPropertyList *Constraints);
    void WriteForeignKeyRows(ReportFile &File, const QString &OID, IPropertyList *Keys);
    void WriteFullTextRows(ReportFile &File, const QString &OID, IFullTextIndex *Index);
    void WriteDefinitionRows(ReportFile &File, const QString &OID, const QStringList &Lines);
    void WritePropertyRows(ReportFile &File, const QString &OID, IPropertyList *Properties);
    void WritePermissionRows(ReportFile &File, const QString &OID, IPropertyList *Permissions, const QString &Name,
                             const QString &Owner);

private:
    bool option(const char *Id) const;

    IOptions *FOptions;
    IEvents *FEvents;
    const StructureReportForm &FForm;
};

} // namespace tamzo::display
