/*
 * Writes a report data file of delimited UTF-16 lines, from rows that callers build field by
 * field. A ReportRow puts the separators in as fields arrive and counts them. ReportFile checks
 * that count against its header, turns the line into bytes and passes them through a buffering
 * writer to the file. The open state of the file is the only record of success or failure, so once
 * it is closed each further write raises.
 */
#include "reportfile.h"

#include "reportfolder.h"
#include "texthelpers.h"

#include "files/savefile.h"

#include <QtEndian>

#include <bit>

namespace tamzo::display {

ReportFileError::ReportFileError(const QString &Message) : std::runtime_error(Message.toStdString()) {}

QByteArray utf16LittleEndian(const QString &Text)
{
    QByteArray bytes(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    if constexpr (std::endian::native != std::endian::little) {
        auto *units = reinterpret_cast<char16_t *>(bytes.data());
        // Reached only on a big-endian host, where each code unit has its two bytes swapped in
        // place.
        for (qsizetype i = 0; i < Text.size(); ++i)
            units[i] = qToLittleEndian(units[i]);
    }
    return bytes;
}

void ReportRow::next()
{
    // The separator goes before each field but the first, and an empty field still counts: with
    // ',', number(5).empty().plain("x") gives "5,,x" and a count of 3.
    if (m_fields++ > 0)
        m_text += m_separator;
}

ReportRow &ReportRow::number(qlonglong Value)
{
    next();
    m_text += QString::number(Value);
    return *this;
}

ReportRow &ReportRow::number(const QString &Digits)
{
    next();
    m_text += Digits;
    return *this;
}

ReportRow &ReportRow::quoted(const QString &Text)
{
    next();
    m_text += u'"' + DblQuoteStr(Text) + u'"';
    return *this;
}

ReportRow &ReportRow::plain(const QString &Text)
{
    next();
    m_text += Text;
    return *this;
}

ReportRow &ReportRow::empty()
{
    next();
    return *this;
}

ReportFile::ReportFile(const QString &Folder, const QString &Name, QChar Separator, const QStringList &Fields)
    : m_file(createReportFile(Folder, Name)), m_path(AddBackslash(Folder) + Name),
      m_out(std::make_unique<CheckedFileWriter>(*m_file)), m_separator(Separator), m_fields(int(Fields.size()))
{
    // The mark goes out as raw bytes, since writeLine would convert it and add CR LF.
    m_out->write("\xFF\xFE", 2);
    writeLine(Fields.join(Separator));
}

ReportFile::~ReportFile()
{
    if (!m_file->isOpen())
        return;
    // The result is dropped because a destructor must not throw; call close() to learn of a failed
    // last flush.
    m_out->finish();
    m_file->close();
}

QString ReportFile::path() const
{
    return m_path;
}

void ReportFile::write(const ReportRow &Row)
{
    if (Row.fieldCount() != m_fields)
        throw ReportFileError(QStringLiteral("A row of %1 fields does not fit the report file \"%2\" of %3 fields")
                                  .arg(Row.fieldCount())
                                  .arg(m_path)
                                  .arg(m_fields));
    writeLine(Row.text());
}

void ReportFile::writeLine(const QString &Line)
{
    if (!m_file->isOpen())
        throw ReportFileError(QStringLiteral("Cannot write the report file \"%1\": it is closed").arg(m_path));
    const QByteArray bytes = utf16LittleEndian(Line + QStringLiteral("\r\n"));
    if (m_out->write(bytes) != bytes.size()) {
        // Closing first makes the next writeLine raise and lets close() and the destructor return
        // at once.
        m_file->close();
        throw ReportFileError(
            QStringLiteral("Cannot write the report file \"%1\": %2").arg(m_path, m_out->errorString()));
    }
}

void ReportFile::close()
{
    if (!m_file->isOpen())
        return;
    // The buffer must reach the file before it closes. The error is raised only afterwards, so the
    // file is closed either way.
    const bool written = m_out->finish();
    m_file->close();
    if (!written)
        throw ReportFileError(
            QStringLiteral("Cannot write the report file \"%1\": %2").arg(m_path, m_out->errorString()));
}

} // namespace tamzo::display
