/*
 * Turns the compared rows of one table into a delimited text file. Small lookup functions map
 * option codes and update kinds to delimiters, engine modes and file suffixes, and a format struct
 * carries the choices into ExportData. That function collects the select columns, points the
 * comparison engine at the item's data file, reads row after row into one reused line and encodes
 * it into a byte buffer that is passed on to a SaveFile. Committing the file is the last step; a
 * std::exception on the way cancels it and comes back as a Failed outcome.
 */
#include "dataexport.h"

#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "irowcompare.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "dataaccess/datatypes.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "files/savefile.h"

#include <QSysInfo>

#include <exception>
#include <stdexcept>
#include <vector>

namespace tamzo::dialogs {

QString dataExportRowDelimiter(int Option)
{
    switch (Option) {
    case 0:
        return QStringLiteral("\r\n");
    case 1:
        return QStringLiteral("\r");
    case 2:
        return QStringLiteral("\n");
    case 3:
        return QStringLiteral(";");
    case 4:
        return QStringLiteral(",");
    case 5:
        return QStringLiteral("\t");
    default:
        return QStringLiteral("|");
    }
}

QString dataExportColumnDelimiter(int Option)
{
    switch (Option) {
    case 0:
        return QStringLiteral(",");
    case 1:
        return QStringLiteral(";");
    case 2:
        return QStringLiteral("\t");
    default:
        return QStringLiteral("|");
    }
}

QChar dataExportQualifier(int Option)
{
    return Option == 0 ? u'"' : u'\'';
}

// Options must not be null, as it is read without a test. The keys spelled "Deliminiter" are
// lookup names and have to match the stored option names letter for letter.
DataExportFormat dataExportFormat(IOptions *Options, bool Unicode)
{
    DataExportFormat format;
    format.rowDelimiter = dataExportRowDelimiter(Options->GetColumnIntValue(QStringLiteral("RowDeliminiter")));
    format.columnDelimiter = dataExportColumnDelimiter(Options->GetColumnIntValue(QStringLiteral("ColumnDeliminiter")));
    format.qualifier = dataExportQualifier(Options->GetColumnIntValue(QStringLiteral("TextQualifier")));
    format.unicode = Unicode;
    return format;
}

// ExportData passes the number straight to GetFileRow. A new update kind needs a case here and in
// dataExportSuffix, or it exports as mode 0 into an "_All.csv" file.
int dataExportFileMode(int UpdateType)
{
    switch (UpdateType) {
    case utModified:
        return 2;
    case utMissing:
        return 3;
    case utAdded:
        return 4;
    default:
        return 0;
    }
}

bool dataExportBareField(int FieldType)
{
    switch (FieldType) {
    case data::adSmallInt:
    case data::adInteger:
    case data::adTinyInt:
    case data::adUnsignedTinyInt:
    case data::adUnsignedSmallInt:
    case data::adUnsignedInt:
    case data::adBigInt:
    case data::adUnsignedBigInt:
    case data::adSingle:
    case data::adDouble:
    case data::adCurrency:
    case data::adDecimal:
    case data::adNumeric:
        return true;
    default:
        return false;
    }
}

QString dataExportSuffix(int UpdateType)
{
    switch (UpdateType) {
    case utModified:
        return QStringLiteral("_Modified.csv");
    case utMissing:
        return QStringLiteral("_Missing.csv");
    case utAdded:
        return QStringLiteral("_Added.csv");
    default:
        return QStringLiteral("_All.csv");
    }
}

QString dataExportFileName(const QString &Folder, const QString &DisplayName, int UpdateType)
{
    QString name = DisplayName;
    // A slash in a table's name would otherwise act as a folder separator: "A/B" for utAdded
    // becomes "A-B_Added.csv" within Folder.
    name.replace(u'/', u'-');
    return Folder + name + dataExportSuffix(UpdateType);
}

void dataExportAppendQualified(QString &Line, QStringView Value, QChar Qualifier)
{
    Line += Qualifier;
    qsizetype from = 0;
    // Copies the value in runs that end with a qualifier and adds the second one after each run.
    // For it's with the single quote as qualifier, the first run is it', a quote follows, from
    // becomes 3 and the rest, s, is added after the loop, giving 'it''s'. An empty value gives
    // just the two outer qualifiers.
    for (qsizetype quote = Value.indexOf(Qualifier); quote >= 0; quote = Value.indexOf(Qualifier, from)) {
        Line += Value.sliced(from, quote + 1 - from);
        Line += Qualifier;
        from = quote + 1;
    }
    Line += Value.sliced(from);
    Line += Qualifier;
}

void dataExportAppendEncoded(QByteArray &Bytes, const QString &Text, bool Unicode)
{
    // QString holds UTF-16 in the machine's byte order, so on a little-endian machine its units
    // already are the file's bytes and can be copied in one piece.
    if (Unicode && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        Bytes.append(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
        return;
    }
    if (Unicode) {
        const qsizetype at = Bytes.size();
        Bytes.resize(at + Text.size() * 2);
        char *out = Bytes.data() + at;
        for (const QChar c : Text) {
            // The low byte goes first whatever the machine's order: U+20AC is written as AC 20.
            const char16_t u = c.unicode();
            *out++ = char(u & 0xFF);
            *out++ = char(u >> 8);
        }
        return;
    }
    const qsizetype at = Bytes.size();
    Bytes.resize(at + Text.size());
    char *out = Bytes.data() + at;
    // One byte per UTF-16 unit keeps the size reserved above exact; a character stored as a
    // surrogate pair therefore comes out as two question marks.
    for (const QChar c : Text)
        *out++ = c.unicode() < 0x80 ? char(c.unicode()) : '?';
}

namespace {

// What the row loop needs to know of a select column, worked out once with the header. The index
// is the field's place in the row's field list, not the column's place in the output.
struct ExportColumn
{
    int index;
    bool bare;
};

// Points the engine at no file when the export ends, however it ends.
struct DataFileClosing
{
    IDataCompare *compare;
    ~DataFileClosing()
    {
        // A destructor that lets an exception out ends the program, and this one also runs while
        // another exception is unwinding.
        try {
            compare->SetDataFileName(QString());
        } catch (const std::exception &) {
            // Closing a data file that failed to open is no further news.
        }
    }
};

} // namespace

DataExportOutcome ExportData(IEvents *Events, IDataCompare *DataCompare, IDataExportItem *Item, int UpdateType,
                             const QString &FileName, const DataExportFormat &Format,
                             const std::function<bool()> &Stop)
{
    DataExportOutcome outcome;
    SaveFile file(FileName);
    // A file that cannot be written is named with the system's reason.
    const auto cannotWrite = [&file, &FileName] {
        return std::runtime_error(
            (QStringLiteral("Cannot write ") + FileName + QStringLiteral(": ") + file.errorString()).toStdString());
    };
    try {
        // The components are checked before the file is opened, so a missing one fails without the
        // file having been opened.
        if (!DataCompare || !Item)
            throw com::ComError(com::E_Pointer, QStringLiteral("No data comparison or export item"));
        const com::ComPtr<IDataCompareItem> table = Item->DataCompareItem().query<IDataCompareItem>();
        if (!table)
            throw com::ComError(com::E_Pointer, QStringLiteral("The export item has no data comparison item"));
        const com::ComPtr<IColumnList> columns = table->SelectCols();
        if (!columns)
            throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison item has no select columns"));
        if (!file.open(QIODevice::WriteOnly))
            throw cannotWrite();

        QByteArray bytes;
        if (Format.unicode)
            bytes.append("\xFF\xFE", 2);
        std::vector<ExportColumn> order;
        QString line;
        // The header and order grow together, so order[c] describes the column under header c. A
        // pair without a usable left column adds an empty name but keeps its delimiter, so the
        // rows still line up.
        for (int c = 0, n = columns->Count(); c < n; ++c) {
            com::ComPtr<com::IDispatch> entry;
            columns->GetItem(c, entry);
            const com::ComPtr<IColumnListItem> pair = entry ? entry.query<IColumnListItem>() : nullptr;
            if (!pair)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Select column %1 is no column pair").arg(c));
            const com::ComPtr<com::IDispatch> left = pair->LeftColumn();
            const com::ComPtr<IColumn> column = left ? left.query<IColumn>() : nullptr;
            if (c > 0)
                line += Format.columnDelimiter;
            line += column ? column->ColName() : QString();
            order.push_back({pair->FieldIndex(), dataExportBareField(pair->FieldType())});
        }
        line += Format.rowDelimiter;
        dataExportAppendEncoded(bytes, line, Format.unicode);

        DataCompare->SetDataFileName(Item->Filename());
        // Destroyed when the try block is left, so on a failure the engine is reset before the
        // handler cancels the output file.
        const DataFileClosing closing{DataCompare};
        const com::ComPtr<IFieldList> fields = CoFieldList::Create<IFieldList>();
        fields->Initialise(Events);
        const int mode = dataExportFileMode(UpdateType);
        const QString qualifier(Format.qualifier);
        const QString null = qualifier + QStringLiteral("(Null)") + qualifier;
        // The loop does not change position itself; moving on to the next row is left to
        // GetFileRow.
        int position = 0;
        for (;;) {
            const int read = DataCompare->GetFileRow(mode, position, fields.get());
            if (read == 0 && DataCompare->ReadFailed())
                // A damaged index is no end of the rows: no cut-off file
                // passes for the whole table.
                throw std::runtime_error((QStringLiteral("The compared rows of ") + Item->DisplayName() +
                                          QStringLiteral(" could not all be read from ") + Item->Filename() +
                                          QStringLiteral(", so ") + FileName +
                                          QStringLiteral(" was not written. Re-run the comparison."))
                                             .toStdString());
            // Result 1 brings a row to write, 3 writes nothing but goes on, and any other ends the
            // loop. The buffer check and Stop run after a 3 too, so a long stretch of skipped rows
            // can be stopped.
            if (read != 1 && read != 3)
                break;
            if (read == 1) {
                line.resize(0); // keeps the buffer for the next row
                for (std::size_t c = 0; c < order.size(); ++c) {
                    if (c > 0)
                        line += Format.columnDelimiter;
                    com::ComPtr<com::IDispatch> entry;
                    const com::ComPtr<IFieldListItem> field =
                        fields->GetItem(order[c].index, entry) && entry ? entry.query<IFieldListItem>() : nullptr;
                    if (!field)
                        throw com::ComError(com::E_InvalidArg,
                                            QStringLiteral("The row holds no value for column %1").arg(c + 1));
                    if (field->IsNull()) {
                        line += null;
                        continue;
                    }
                    const QString value = field->Value();
                    if (order[c].bare && !value.contains(Format.qualifier))
                        line += value;
                    else
                        dataExportAppendQualified(line, value, Format.qualifier);
                }
                line += Format.rowDelimiter;
                dataExportAppendEncoded(bytes, line, Format.unicode);
                ++outcome.rows;
            }
            // The limit is 65536 bytes, tested after a whole row, so the buffer exceeds it by less
            // than one row and memory use does not grow with the number of rows.
            if (bytes.size() >= 1 << 16) {
                if (file.write(bytes) != bytes.size())
                    throw cannotWrite();
                bytes.clear();
            }
            // Asked once the current row is in the buffer. The break leads to the same final write
            // and commit as a normal end, which is how a stopped file keeps its rows.
            if (Stop && Stop()) {
                outcome.result = DataExportOutcome::Stopped;
                break;
            }
        }
        fields->Clear();
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw cannotWrite();
        return outcome;
    } catch (const std::exception &e) {
        file.cancelWriting();
        outcome.result = DataExportOutcome::Failed;
        outcome.error = QString::fromUtf8(e.what());
        return outcome;
    }
}

} // namespace tamzo::dialogs
