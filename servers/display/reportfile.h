#pragma once
// One delimited report data file, as the report tools read them through
// their text driver: UTF-16 little-endian, FF FE first, a header line of
// field names, then one line per row; every line (the last included)
// ended by CR LF; the fields of a line joined by the separator, which
// never follows the last field.
//
//   ReportFile file(folder, "TamzoObjects.txt", u',', {"OID", "Name", "Modified"});
//   file.write(file.row().number(oid).quoted(name).plain(modified));
//   file.close();
//
// A field takes one of four forms: Number (the decimal digits), Quoted
// text (in double quotes, double quotes inside doubled: DblQuoteStr; a
// separator or a line break inside stays as it is), Plain text (as it is)
// or Empty (nothing). Rows are gathered in a buffer of 64 KiB that goes to
// the file whenever it fills and at close(); no file is held in memory
// whole.
//
// The file is made in Folder through createReportFile (core/reportfolder.h:
// exclusively, mode 0600, never through a link), so Folder is an answer of
// privateReportFolder. Failures raise a std::runtime_error (a
// ReportFolderError when the file cannot be made, a ReportFileError when it
// cannot be written, in the system's words, or a row does not match the
// header). A file that could not be written is closed and raises on every
// further write.
// One thread at a time.

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace tamzo {
class CheckedFileWriter;
}

namespace tamzo::display {

class ReportFileError : public std::runtime_error
{
public:
    explicit ReportFileError(const QString &Message);
};

// One line of fields, joined as it is made.
class ReportRow
{
public:
    explicit ReportRow(QChar Separator) : m_separator(Separator) {}

    ReportRow &number(qlonglong Value);
    // The digits of a number already in text form (an OID as text).
    ReportRow &number(const QString &Digits);
    ReportRow &quoted(const QString &Text);
    ReportRow &plain(const QString &Text);
    ReportRow &empty();

    int fieldCount() const { return m_fields; }
    const QString &text() const { return m_text; }

private:
    void next();

    QChar m_separator;
    QString m_text;
    int m_fields = 0;
};

class ReportFile
{
public:
    // Makes Name in Folder and writes FF FE and the header line.
    ReportFile(const QString &Folder, const QString &Name, QChar Separator, const QStringList &Fields);
    ~ReportFile(); // writes the rest and closes quietly when close() was not called
    ReportFile(const ReportFile &) = delete;
    ReportFile &operator=(const ReportFile &) = delete;

    QChar separator() const { return m_separator; }
    QString path() const;
    // An empty row for this file's separator.
    ReportRow row() const { return ReportRow(m_separator); }
    // Writes the row and CR LF; a row whose field count differs from the
    // header's raises.
    void write(const ReportRow &Row);
    // Flushes and closes; raises when the file cannot be written.
    void close();

private:
    void writeLine(const QString &Line);

    std::unique_ptr<QFile> m_file;
    QString m_path;
    std::unique_ptr<CheckedFileWriter> m_out; // rows on their way to m_file
    QChar m_separator;
    int m_fields;
};

// The bytes of Text in UTF-16 little-endian, two a code unit, no
// byte-order mark.
QByteArray utf16LittleEndian(const QString &Text);

} // namespace tamzo::display
