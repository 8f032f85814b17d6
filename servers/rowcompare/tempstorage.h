#pragma once
// The file system as the data comparison run sees it: the fall-back
// folders, the free space of a folder's volume, and the files it creates.
// The run asks every question through one TempStorage, so that tests can
// put a probe of their own in its place (other folders, another amount of
// free space, devices that fail).
//
// Threading: the thread of the run.

#include <QIODevice>
#include <QString>

#include <memory>

namespace tamzo::rowcompare {

class TempStorage
{
public:
    virtual ~TempStorage() = default;

    // The "TEMP" folder: the system's temporary folder (QDir::tempPath()).
    virtual QString tempFolder() const;
    // The "HOMEPATH" folder: the user's home folder (QDir::homePath()).
    virtual QString homeFolder() const;
    // Bytes available to this user on the volume of Folder; 0 when the
    // volume cannot be asked. May raise.
    virtual qint64 availableBytes(const QString &Folder) const;
    // Whether Path names an existing folder, or an existing file.
    virtual bool folderExists(const QString &Path) const;
    virtual bool fileExists(const QString &Path) const;
    // The file Name opened for reading and writing: Exclusive creates it
    // and fails when it exists already; otherwise it is created or
    // emptied. Null with the reason in Error when it cannot be opened.
    virtual std::unique_ptr<QIODevice> openFile(const QString &Name, bool Exclusive, QString &Error) const;
    // Removes a file the run created and gave up.
    virtual void removeFile(const QString &Name) const;

    // The storage the runs use unless told otherwise.
    static std::shared_ptr<TempStorage> system();
};

// Path with "/" at its end (an empty path stays empty).
QString withDelimiter(const QString &Path);

} // namespace tamzo::rowcompare
