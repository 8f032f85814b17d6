/*
 * Sets up by hand the state a check would leave, so that downloading and installing can be tested
 * without asking a server first. Rows go straight into the manifest, and a row can also get its
 * compressed file on disk and the ready status. The downloader and the installer are built from
 * the same settings, manifest, service, commands and hooks, and SetUp fills in the folders and
 * hooks afterwards. Tests then compare row statuses, the files under a folder and the recorded
 * repaints.
 */
#pragma once
// A download folder, an installation in temporary folders and the rows of
// a check, with the window's hooks recording what the window would show:
// shared by the tests of the download, the installation and the window.

#include "downloader.h"
#include "gzipfile.h"
#include "installer.h"
#include "manifest.h"

#include "updatertestsupport.h"

#include "uikit/hecmgr.h"

#include <QDirIterator>
#include <QMap>

namespace tamzo::updatertest {

inline QString digestOf(const QByteArray &Bytes)
{
    THashManager manager;
    // The hash is chosen by name before the buffer is hashed; addRow stores the result as the
    // row's Hash.
    manager.SetDefaultHashStr(QStringLiteral("RipeMD256"));
    manager.CalcBuffer(Bytes.constData(), int(Bytes.size()));
    return manager.GetDigestString(3);
}

inline QByteArray readBytes(const QString &Path)
{
    QFile file(Path);
    // A marker instead of empty bytes, so that a comparison tells a missing file from an empty
    // one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

class UpdateRunTest : public UpdaterTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it checks the temporary folder that folder() writes into below.
        UpdaterTest::SetUp();
        settings.CommonPath = folder(QStringLiteral("install/plugins"));
        settings.PVRSPath = folder(QStringLiteral("install"));
        settings.KWBPath.clear();
        settings.DownloadFolder = folder(QStringLiteral("download"));
        hooks.RepaintRow = [this](int Row) { repainted << Row; };
        hooks.ShowOptionsPage = [this] { ++optionsShown; };
        // OnFocus is looked up when the hook runs, so a test may set it after SetUp or leave it
        // empty.
        hooks.FocusRow = [this](int Row) {
            if (OnFocus)
                OnFocus(Row);
        };
    }

    // A row of the list (as a check makes it).
    tamzo::updater::TFileDetails &addRow(const QString &Filename, int InstallType, const QByteArray &Content,
                                         int PrID = 0)
    {
        // The row lives on the heap, so the returned reference stays valid when later rows make
        // the list grow.
        auto row = std::make_unique<tamzo::updater::TFileDetails>();
        row->Appname = Filename;
        row->Filename = Filename;
        row->InstallType = InstallType;
        row->Hash = digestOf(Content);
        row->ZipFile = tamzo::updater::DownloadName(Filename);
        row->PrID = PrID;
        manifest.Files.push_back(std::move(row));
        manifest.Manifest << Filename + QStringLiteral(",line");
        return *manifest.Files.back();
    }

    // A downloaded row: its compressed file in the download folder.
    tamzo::updater::TFileDetails &readyRow(const QString &Filename, int InstallType, const QByteArray &Content,
                                           const QByteArray &Served = QByteArray())
    {
        tamzo::updater::TFileDetails &row = addRow(Filename, InstallType, Content);
        // Null and empty differ here: without Served the file is the gzip of Content, while a
        // non-null empty Served writes an empty file. The row's Hash stays that of Content either
        // way.
        writeFile(settings.DownloadFolder + tamzo::updater::DownloadName(Filename),
                  Served.isNull() ? tamzo::updater::GzipBytes(Content) : Served);
        row.Status = tamzo::updater::StatusReadyToInstall;
        return row;
    }

    QStringList statuses() const
    {
        QStringList list;
        for (const auto &row : manifest.Files)
            list << row->Status;
        return list;
    }

    // Every file under a folder with its content (names relative).
    static QMap<QString, QByteArray> tree(const QString &Folder)
    {
        // A sorted map, so that comparing two trees does not depend on the order in which the
        // folder is walked.
        QMap<QString, QByteArray> files;
        QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            files.insert(QDir(Folder).relativeFilePath(name), readBytes(name));
        }
        return files;
    }

    tamzo::updater::UpdateSettings settings;
    // Made from a default configuration, not from the store.
    tamzo::updater::UpdateService service{tamzo::updater::UpdateServiceConfig{}};
    // The order of these members matters: they are constructed from top to bottom, and the
    // manifest, the downloader and the installer take earlier ones as arguments.
    tamzo::updater::UpdateManifest manifest{settings, service};
    tamzo::updater::UpdateCommands commands;
    tamzo::updater::UpdateWindowHooks hooks;
    tamzo::updater::Downloader downloader{settings, manifest, service, commands, hooks};
    tamzo::updater::Installer installer{settings, manifest, service, commands, hooks, downloader};
    std::function<void(int Row)> OnFocus;
    QList<int> repainted;
    int optionsShown = 0;
};

} // namespace tamzo::updatertest
