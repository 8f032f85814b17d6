/*
 * Proposes a name for a structure script and writes the script through a SaveFile that replaces
 * the target only on commit. WriteJoinedScript drives the whole path: Open, then one Write for
 * each piece the joiner emits, then Commit if the join ended Done.
 */
#include "scriptfile.h"

#include "texthelpers.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace tamzo::dialogs {

QString ScriptSaveFolder(const QString &SaveDirectory, const QString &DocumentsFolder)
{
    if (!SaveDirectory.isEmpty() && QFileInfo(SaveDirectory).isDir())
        return SaveDirectory;
    return DocumentsFolder;
}

QString ProposedStructureScriptName(const QString &DisplayName, const QString &Folder)
{
    QString name = DisplayName;
    const qsizetype saved = name.indexOf(QStringLiteral(" saved "));
    if (saved >= 0)
        name.truncate(saved);
    // Done before FixFileName, so that the parts stay apart: "HOST\Sales saved today" is cut to
    // "HOST\Sales" and becomes "HOST.Sales".
    name.replace(u'\\', u'.');
    return AddBackslash(Folder) + FixFileName(name, QString()) + QStringLiteral(".structure.sql");
}

bool ScriptFile::Open(const QString &FileName, int SaveFormat)
{
    m_unicode = IsUnicodeFormat(SaveFormat);
    m_file = std::make_unique<tamzo::SaveFile>(FileName);
    if (!m_file->open(QIODevice::WriteOnly))
        return false;
    if (m_unicode) {
        static const char bom[] = {char(0xFF), char(0xFE)};
        if (m_file->write(bom, 2) != 2)
            return false;
    }
    return true;
}

bool ScriptFile::Write(const QString &Text)
{
    // Once a write has failed, later pieces are refused, so no text can follow a gap.
    if (!m_file || !m_file->isOpen() || m_file->hasFailed())
        return false;
    if (Text.isEmpty())
        return true;
    try {
        WriteToStream(*m_file, Text, m_unicode);
    } catch (const std::exception &) {
        return false;
    }
    return !m_file->hasFailed();
}

bool ScriptFile::Commit()
{
    if (!m_file || !m_file->isOpen())
        return false;
    const bool ok = m_file->commit();
    // The file object is dropped only on success. After a failure it stays, because ErrorString
    // reads the reason from it.
    if (ok)
        m_file.reset();
    return ok;
}

void ScriptFile::Cancel()
{
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
    m_file.reset();
}

QString ScriptFile::ErrorString() const
{
    return m_file ? m_file->errorString() : QString();
}

JoinResult WriteJoinedScript(const QString &FileName, int SaveFormat, ScriptJoiner &Joiner, const JoinSource &Source,
                             QString &FileError)
{
    FileError.clear();
    JoinResult result;
    // A local object: when the join is cancelled, fails or throws, it goes out of scope without
    // Commit.
    ScriptFile file;
    if (!file.Open(FileName, SaveFormat)) {
        result.End = JoinEnd::WriteFailed;
        FileError = file.ErrorString();
        return result;
    }
    result = Joiner.Join(Source, [&file](const QString &Piece) { return file.Write(Piece); });
    if (result.End == JoinEnd::WriteFailed) {
        FileError = file.ErrorString();
    } else if (result.End == JoinEnd::Done && !file.Commit()) {
        result.End = JoinEnd::WriteFailed;
        // Pass 0 tells the caller that no single object was at fault, as the passes of the join
        // count from 1.
        result.FailedPass = 0;
        FileError = file.ErrorString();
    }
    return result;
}

} // namespace tamzo::dialogs
