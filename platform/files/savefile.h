#pragma once
// The one way this system replaces or creates a file it writes whole.
//
// SaveFile writes to a temporary file in the target's own folder and puts
// it in the target's place only in commit(), once every byte has reached
// the disk: each write is checked to its last byte, the last buffered piece
// is written and checked, the file is synced and closed, both checked,
// and only then renamed over the target. Any failure on the way (a full
// disk, a file size limit, a folder that cannot be written) makes commit()
// answer false with the system's own words in errorString(); the temporary
// file is removed and an earlier file of the name stays byte for byte as
// it was. A SaveFile destroyed or cancelled without commit() leaves
// nothing behind.
//
// Qt's QSaveFile is not used for this: its commit() puts the file in
// place and answers true even when flushing its last buffered write
// failed, which empties an earlier file on a full disk, and its temporary
// name (the name plus ".XXXXXX") passes the 255-byte limit of a name for
// names near that limit. The temporary name here is always short
// (".tamzo-" and eight random characters), hidden, and made with O_EXCL
// so it never reuses another file.
//
// A file that exists keeps its permission bits; a new one gets 0666 less
// the process's umask, unless setPermissions() says otherwise. A target
// that is a symbolic link is written through: the file the link names is
// replaced and the link stays. Only a regular file is replaced: a name
// that stands for a folder, a device, a named pipe or a socket is refused
// by open() (and again by commit(), should one appear meanwhile), saying
// what stands there, and is left as it is; nothing is opened through it,
// so a named pipe without a reader never blocks.
//
// Threading: one SaveFile belongs to one thread.

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

namespace tamzo {

class SaveFile : public QIODevice
{
public:
    explicit SaveFile(const QString &FileName);
    ~SaveFile() override;
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // The name the file is written under (as given).
    QString fileName() const { return m_fileName; }

    // Creates the temporary file; only WriteOnly (with Text or Unbuffered,
    // which change nothing) is accepted. False, with the reason in
    // errorString(), when the folder is missing, cannot be written, or the
    // name is a file that cannot be written or no regular file at all.
    bool open(OpenMode Mode) override;

    // Writes the rest, syncs, closes and renames over the target. True
    // only when all of that succeeded. After any write failure, commit()
    // fails too and the target is untouched.
    bool commit();

    // Drops what was written; the target stays as it was.
    void cancelWriting();

    // Permission bits the finished file gets (owner, group and other bits;
    // the user bits are taken as the owner's). False when the open file's
    // mode cannot be changed.
    bool setPermissions(QFileDevice::Permissions Permissions);

    // True after a write failed; commit() will fail.
    bool hasFailed() const { return m_failed; }

    bool isSequential() const override { return false; }
    bool seek(qint64 Pos) override;
    qint64 size() const override;
    void close() override; // same as cancelWriting()

protected:
    qint64 readData(char *Data, qint64 MaxSize) override;
    qint64 writeData(const char *Data, qint64 Size) override;

private:
    bool flushBuffer();
    bool writeAll(const char *Data, qint64 Size);
    void fail(const QString &What, int Error);
    void discard();

    QString m_fileName;
    QByteArray m_target;    // the encoded name the rename replaces
    QByteArray m_temporary; // the encoded temporary name
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_failed = false;
};

// Writes Bytes whole to FileName through a SaveFile. False, with the
// system's reason in Error (when given), when any step failed; the earlier
// file then stays as it was.
bool WriteFileWhole(const QString &FileName, const QByteArray &Bytes, QString *Error = nullptr);

// The system's words for an errno value ("No space left on device").
QString SystemErrorText(int Error);

// A write past the process's file size limit (ulimit -f, a service's
// file size limit) then fails with "File too large", which every writer
// here reports and cleans up after, instead of ending the process with
// SIGXFSZ (that signal's default) mid-write: a half-written temporary file
// left, and nothing said. Each program calls it first thing; programs it
// starts inherit the setting.
void ReportFileSizeLimitAsError();

// Makes a new file in Folder (an encoded path) under a short random
// hidden name that fits beside a name of any length: ".tamzo-" and eight
// random characters, made with O_EXCL and never through a link, with the
// permission bits Mode less the umask. Answers its open descriptor (write
// only, closed on exec) and sets Name to its path; -1 with errno set when
// no such file can be made. SaveFile makes its temporary file this way.
int CreateTemporaryFile(const QByteArray &Folder, unsigned Mode, QByteArray &Name);

// Adds Bytes at the end of an open file, every byte or none reported: a
// short write is written on, a failed one gives false and the system's
// reason in Error. Used for logs that grow line by line, where a lost line
// must not pass unnoticed.
bool AppendChecked(QFileDevice &File, const QByteArray &Bytes, QString *Error = nullptr);

// A writing device over an open file that gathers what it is given and
// adds it to File in pieces of 64 KiB through AppendChecked, so that no
// write a full disk cuts short passes unnoticed (QFile alone buffers, and
// names no reason for a write cut short). finish() adds what is still
// gathered. After a failure every write fails and errorString() gives the
// system's reason. File stays open; its owner closes it.
class CheckedFileWriter final : public QIODevice
{
public:
    explicit CheckedFileWriter(QFileDevice &File);
    // Adds what is still gathered; false after any failure.
    bool finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *Data, qint64 Size) override;

private:
    bool put();

    QFileDevice &m_file;
    QByteArray m_pending;
    bool m_failed = false;
};

} // namespace tamzo
