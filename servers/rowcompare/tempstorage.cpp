/*
 * Answers questions about folders, free space and files from the real file system through Qt, and
 * offers one shared instance and a helper that ends a path in a slash.
 */
#include "tempstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace tamzo::rowcompare {

QString TempStorage::tempFolder() const
{
    return QDir::tempPath();
}

QString TempStorage::homeFolder() const
{
    return QDir::homePath();
}

qint64 TempStorage::availableBytes(const QString &Folder) const
{
    const QStorageInfo volume(Folder);
    if (!volume.isValid() || !volume.isReady())
        return 0;
    // Qt can answer a negative number when it cannot tell, and callers are promised 0 then.
    return std::max<qint64>(volume.bytesAvailable(), 0);
}

bool TempStorage::folderExists(const QString &Path) const
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

bool TempStorage::fileExists(const QString &Path) const
{
    return QFileInfo::exists(Path);
}

std::unique_ptr<QIODevice> TempStorage::openFile(const QString &Name, bool Exclusive, QString &Error) const
{
    auto file = std::make_unique<QFile>(Name);
    // NewOnly tests for the file and creates it in one step, so no separate check is needed
    // beforehand.
    const QIODevice::OpenMode mode =
        QIODevice::ReadWrite | (Exclusive ? QIODevice::NewOnly : QIODevice::Truncate);
    if (!file->open(mode)) {
        Error = file->errorString();
        return nullptr;
    }
    return file;
}

void TempStorage::removeFile(const QString &Name) const
{
    QFile::remove(Name);
}

std::shared_ptr<TempStorage> TempStorage::system()
{
    // Made on the first call and shared by later callers.
    static const std::shared_ptr<TempStorage> storage = std::make_shared<TempStorage>();
    return storage;
}

QString withDelimiter(const QString &Path)
{
    if (Path.isEmpty() || Path.endsWith(u'/'))
        return Path;
    return Path + u'/';
}

} // namespace tamzo::rowcompare
