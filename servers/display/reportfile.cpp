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
        for (qsizetype i = 0; i < Text.size(); ++i)
            units[i] = qToLittleEndian(units[i]);
    }
    return bytes;
}

void ReportRow::next()
{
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

namespace {

// Rows are gathered up to this many bytes before they go to the file.
constexpr qsizetype kPendingBytes = 64 * 1024;

} // namespace

ReportFile::ReportFile(const QString &Folder, const QString &Name, QChar Separator, const QStringList &Fields)
    : m_file(createReportFile(Folder, Name)), m_path(AddBackslash(Folder) + Name), m_separator(Separator),
      m_fields(int(Fields.size()))
{
    m_pending.reserve(kPendingBytes + 4096);
    m_pending.append("\xFF\xFE", 2);
    writeLine(Fields.join(Separator));
}

ReportFile::~ReportFile()
{
    if (!m_file->isOpen())
        return;
    QString ignored;
    AppendChecked(*m_file, m_pending, &ignored);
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
    m_pending += utf16LittleEndian(Line + QStringLiteral("\r\n"));
    if (m_pending.size() >= kPendingBytes)
        writePending();
}

void ReportFile::writePending()
{
    QString error;
    const bool written = AppendChecked(*m_file, m_pending, &error);
    m_pending.clear();
    if (!written) {
        m_file->close();
        throw ReportFileError(QStringLiteral("Cannot write the report file \"%1\": %2").arg(m_path, error));
    }
}

void ReportFile::close()
{
    if (!m_file->isOpen())
        return;
    writePending();
    m_file->close();
}

} // namespace tamzo::display
