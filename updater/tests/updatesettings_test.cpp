// The update program's settings and installed editions over fixture
// stores: the edition keys, the stored folders and their searches, the
// default download folder, saving and the last check.

#include "updatertestsupport.h"

#include "automationdate.h"
#include "testsupport/handmadeelf.h"

#include <QFileInfo>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;
using platform::RegRoot;

namespace tamzo::updatertest {

class UpdateSettingsTest : public UpdaterTest
{
protected:
    // Settings whose searches look only inside the test's folder.
    UpdateSettings settings()
    {
        // Every place the searches look in is replaced, so that a real installation on the machine
        // cannot change a result.
        UpdateSettings made;
        made.Places.ProgramFolder = folder(QStringLiteral("bin"));
        made.Places.PluginFolder = folder(QStringLiteral("bin/plugins"));
        // The downloads and desktop folders are named but not made, unlike the ones from folder();
        // tests rely on the download folder not existing yet.
        made.Places.DownloadsFolder = path(QStringLiteral("home/Downloads"));
        made.Places.DesktopFolder = path(QStringLiteral("home/Desktop"));
        made.Places.ProgramFilesFolder = folder(QStringLiteral("opt"));
        made.Places.RootFolder = folder(QStringLiteral("root"));
        return made;
    }

    // The key alone marks an edition as installed; no value is needed. openKey creates it, and the
    // returned object closes at once.
    void installEdition(const QString &Key) { openKey(Key); }
};

} // namespace tamzo::updatertest

TEST_F(UpdateSettingsTest, EditionsFromTheirKeys)
{
    struct Row
    {
        QStringList keys;
        bool pvrs, kwb, qmv;
        int productType;
    };
    // The SQL Server edition gives product type 1, the Oracle edition 2 and both together 0. QMV
    // does not take part: alone it leaves 1, and beside Oracle the type stays 2. A key ending in "
    // CLV" counts like the plain one.
    const Row rows[] = {
        {{SqlEditionKey}, true, false, false, 1},
        {{SqlEditionKey + QStringLiteral(" CLV")}, true, false, false, 1},
        {{OracleEditionKey}, false, true, false, 2},
        {{SqlEditionKey, OracleEditionKey + QStringLiteral(" CLV")}, true, true, false, 0},
        {{QmvEditionKey + QStringLiteral(" CLV")}, false, false, true, 1},
        {{QmvEditionKey, OracleEditionKey}, false, true, true, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.keys.join(u',')));
        // A store of its own for each row, because an edition key left by the row before would
        // change the flags and the product type.
        tamzo::testing::ScopedRegistryFile store;
        for (const QString &key : row.keys)
            installEdition(key);
        UpdateSettings s = settings();
        ASSERT_EQ(s.Load(), UpdateSettings::LoadOutcome::Ready);
        EXPECT_EQ(s.HasPVRS, row.pvrs);
        EXPECT_EQ(s.HasKWB, row.kwb);
        EXPECT_EQ(s.HasQMV, row.qmv);
        EXPECT_EQ(s.TheProductType, row.productType);
    }
    // Checked before the case without an edition, which does show a box.
    EXPECT_TRUE(quiet().records().isEmpty());

    // A store without any edition key: loading stops with its own outcome and tells the user to
    // run the main program first.
    tamzo::testing::ScopedRegistryFile empty;
    UpdateSettings none = settings();
    EXPECT_EQ(none.Load(), UpdateSettings::LoadOutcome::NoEdition);
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Please run SQL Tamzo before running Check for Updates.")});
}

TEST_F(UpdateSettingsTest, StoredValues)
{
    installEdition(SqlEditionKey);
    {
        // The block closes the key before the settings are loaded.
        const auto reg = openKey(UpdaterKey);
        // Stored without a slash at the end; loading adds it, so "dl" is read as "dl/". "PVRSPath"
        // below is stored with one and does not get a second.
        reg->writeString(QStringLiteral("DownloadFolder"), path(QStringLiteral("dl")));
        reg->writeInteger(QStringLiteral("AlwaysCheck"), 0);
        // This folder is named but never made: stored folders are taken as they are, without
        // checking that they exist.
        reg->writeString(QStringLiteral("CommonPath"), path(QStringLiteral("common")));
        reg->writeString(QStringLiteral("PVRSPath"), folder(QStringLiteral("program")));
        // The blanks around the token are removed when it is loaded.
        reg->writeString(QStringLiteral("AlertToken"), QStringLiteral(" 12345678 "));
        reg->writeString(QStringLiteral("PVRSProductCode"), QStringLiteral("0A1B2C3D-0000-1111-2222-333344445555"));
    }
    UpdateSettings s = settings();
    ASSERT_EQ(s.Load(), UpdateSettings::LoadOutcome::Ready);
    EXPECT_EQ(s.DownloadFolder, path(QStringLiteral("dl/")));
    EXPECT_FALSE(s.FirstDownloadSet);
    EXPECT_FALSE(s.AlwaysCheck);
    // The notice depends on the disk at the time of the call: once the manifest file is written,
    // the same object answers differently without loading again.
    EXPECT_TRUE(s.ManifestNoticeNeeded()); // no web check and no manifest
    writeFile(path(QStringLiteral("dl/Manifest.txt")), "x");
    EXPECT_FALSE(s.ManifestNoticeNeeded());
    EXPECT_EQ(s.CommonPath, path(QStringLiteral("common/")));
    EXPECT_EQ(s.PVRSPath, path(QStringLiteral("program/")));
    EXPECT_EQ(s.KWBPath, "");
    // Both stored paths are there, so no search runs and the user need not be asked for the
    // folder.
    EXPECT_FALSE(s.LocateAppNeeded);
    EXPECT_EQ(s.AlertToken, "12345678");
    EXPECT_EQ(s.PVRSProductCode, "0A1B2C3D-0000-1111-2222-333344445555");
    EXPECT_FALSE(s.DownloadsWaiting());
    // An empty file is enough, since its presence is what counts.
    writeFile(path(QStringLiteral("dl/Active.Txt")), "");
    EXPECT_TRUE(s.DownloadsWaiting());

    // Missing: AlwaysCheck counts as ticked, the download folder is proposed.
    tamzo::testing::ScopedRegistryFile fresh;
    // The new store holds the edition key and nothing else, so the values read below are the
    // defaults.
    installEdition(SqlEditionKey);
    UpdateSettings first = settings();
    ASSERT_EQ(first.Load(), UpdateSettings::LoadOutcome::Ready);
    EXPECT_TRUE(first.AlwaysCheck);
    // Tells that the folder was proposed and not read from the store, and the settings then have
    // to be confirmed.
    EXPECT_TRUE(first.FirstDownloadSet);
    EXPECT_TRUE(first.SettingsNeeded());
    // The user's download folder, even before it exists (saving makes it).
    EXPECT_EQ(first.DownloadFolder, path(QStringLiteral("home/Downloads/SQLTamzo/")));
}

// The folders of the editions when "CommonPath" is not stored: the
// uninstall entries, the update program's own folder, the installation
// folder; LocateAppNeeded from the last search.
TEST_F(UpdateSettingsTest, EditionFolderSearches)
{
    // The same folder that settings() gives as the update program's own, so a file written here
    // lies beside the update program.
    const QString bin = folder(QStringLiteral("bin"));
    const QString plugins = folder(QStringLiteral("bin/plugins"));
    const QString installed = folder(QStringLiteral("installed"));
    const QString code = QStringLiteral("11111111-2222-3333-4444-555555555555");
    struct Row
    {
        const char *name;
        bool sqlEdition, oracleEdition;
        bool programBeside;  // "sqltamzo" in the update program's folder
        bool oracleBeside;   // "KWB" there
        const char *displayName; // of the SQL Server edition's uninstall entry; null: none
        bool storedCommonOnly;
        QString pvrs, kwb, common;
        bool locate;
    };
    const QString opt = path(QStringLiteral("opt/SQL Tamzo/"));
    // An edition found nowhere still gets a path, the one below "opt", and the user is asked to
    // locate it. With both editions the Oracle search runs last and sets the result: if it finds
    // "KWB", no question is needed although the SQL Server path is just the fallback, and if it
    // does not, the question comes although the other program was found. The plugins folder
    // follows the same search.
    const Row rows[] = {
        {"beside the update program", true, false, true, false, nullptr, false, bin, "", plugins, false},
        {"nowhere: the installation folder", true, false, false, false, nullptr, false, opt,
         "", opt + QStringLiteral("plugins/"), true},
        {"the uninstall entry", false, false, false, false, "SQL Tamzo for SQL Server", false, installed, "",
         installed + QStringLiteral("plugins/"), false},
        {"an uninstall entry of another product", true, false, true, false, "Other", false, bin, "", plugins,
         false},
        {"a stored common path alone", true, false, true, false, nullptr, true, bin, "", plugins, false},
        // Both searched: the Oracle edition's result decides alone.
        {"both searched, only the Oracle program found", true, true, false, true, nullptr, false, opt, bin, plugins,
         false},
        {"both searched, only the SQL Server program found", true, true, true, false, nullptr, false, bin,
         opt + QStringLiteral("KWB/"), opt + QStringLiteral("plugins/"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        tamzo::testing::ScopedRegistryFile store;
        // The stores are new for each row but the temporary folder is shared, so program files
        // from the row before are removed. Removing a file that is not there does no harm.
        QFile::remove(bin + MainProgramName);
        QFile::remove(bin + OracleProgramName);
        if (row.programBeside)
            writeFile(bin + MainProgramName, "program");
        if (row.oracleBeside)
            writeFile(bin + OracleProgramName, "program");
        if (row.sqlEdition)
            installEdition(SqlEditionKey);
        if (row.oracleEdition)
            installEdition(OracleEditionKey);
        // Loading needs some edition key to get as far as the searches. QMV serves for this, as it
        // leaves the SQL Server edition to be found through its uninstall entry.
        if (!row.sqlEdition && !row.oracleEdition)
            installEdition(QmvEditionKey);
        {
            const auto reg = openKey(UpdaterKey);
            // The product code is stored for every row, also where no uninstall entry exists for
            // it, so a code without an entry must lead on to the next search.
            reg->writeString(QStringLiteral("PVRSProductCode"), code);
            // A common path without "PVRSPath" does not stop the searches.
            if (row.storedCommonOnly)
                reg->writeString(QStringLiteral("CommonPath"), QStringLiteral("/somewhere/common"));
        }
        if (row.displayName) {
            // Uninstall entries are written under the local machine root, unlike the program's own
            // keys, which are under the current user.
            const auto entry = openKey(UninstallKey + code, RegRoot::LocalMachine);
            entry->writeString(QStringLiteral("DisplayName"), QString::fromLatin1(row.displayName));
            // Written without a slash at the end, while the expected path has one.
            entry->writeString(QStringLiteral("InstallLocation"), path(QStringLiteral("installed")));
        }
        UpdateSettings s = settings();
        ASSERT_EQ(s.Load(), UpdateSettings::LoadOutcome::Ready);
        EXPECT_EQ(s.PVRSPath, row.pvrs);
        EXPECT_EQ(s.KWBPath, row.kwb);
        EXPECT_EQ(s.CommonPath, row.common); // a stored one gives way to the search's
        EXPECT_EQ(s.LocateAppNeeded, row.locate);
        // The entry alone makes the edition count as installed, although its own key is not in the
        // store.
        if (row.displayName && QLatin1String(row.displayName) == QLatin1String("SQL Tamzo for SQL Server")) {
            EXPECT_TRUE(s.HasPVRS);
        }
    }
}

TEST_F(UpdateSettingsTest, DefaultDownloadFolder)
{
    struct Row
    {
        const char *name;
        const char *downloads; // the user's download folder; null: none known
        const char *desktop;
        QStringList folders; // made before the search
        const char *expected; // relative to the test folder
    };
    // Without a known download folder, the word "desktop" in the desktop path is replaced:
    // "home/Desktop" leads to "home/Downloads". A path without the word gets the folder added
    // instead, as in "home/work/Downloads". These must exist to be chosen. On the root, "download"
    // is tried before "downloads", and if neither is there the root itself is returned, without
    // "SQLTamzo".
    const Row rows[] = {
        // The user's download folder wins, made or not, wherever it is.
        {"the user's download folder", "home/Fetched", "home/Desktop", {"home/Downloads"}, "home/Fetched/SQLTamzo/"},
        {"the user's download folder not made yet", "home/Downloads", "home/Desktop", {},
         "home/Downloads/SQLTamzo/"},
        // Without one, the search from the desktop.
        {"the profile's Downloads", nullptr, "home/Desktop", {"home/Downloads"}, "home/Downloads/SQLTamzo/"},
        {"any letter case of desktop", nullptr, "home/DeskTop", {"home/Downloads"}, "home/Downloads/SQLTamzo/"},
        {"a desktop path without the word", nullptr, "home/work", {"home/work/Downloads"},
         "home/work/Downloads/SQLTamzo/"},
        {"download on the root", nullptr, "home/Desktop", {"root/download", "root/downloads"},
         "root/download/SQLTamzo/"},
        {"downloads on the root", nullptr, "home/Desktop", {"root/downloads"}, "root/downloads/SQLTamzo/"},
        {"the root alone", nullptr, "home/Desktop", {}, "root/"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets an empty place, since the search depends on which folders exist.
        QTemporaryDir place;
        for (const QString &made : row.folders)
            QDir().mkpath(place.filePath(made));
        // Made directly and not by settings(), because the row sets the three places that matter
        // here, and one of them may be unknown.
        UpdateSettings s;
        s.Places.DownloadsFolder = row.downloads ? place.filePath(QString::fromLatin1(row.downloads)) : QString();
        s.Places.DesktopFolder = place.filePath(QString::fromLatin1(row.desktop));
        s.Places.RootFolder = place.filePath(QStringLiteral("root"));
        EXPECT_EQ(s.DefaultDownloadFolder(), place.filePath(QString::fromLatin1(row.expected)));
    }
}

TEST_F(UpdateSettingsTest, SavingMakesAPrivateDownloadFolder)
{
    installEdition(SqlEditionKey);
    const QString existing = folder(QStringLiteral("existing"));
    // Others may read and enter this folder, so a later change of its permissions would be
    // noticed.
    QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                        QFile::ExeOther);
    // With the program beside the updater the search succeeds, and saving needs no folders located
    // by the user.
    writeFile(path(QStringLiteral("bin/")) + MainProgramName, "program");
    UpdateSettings s = settings();
    ASSERT_EQ(s.Load(), UpdateSettings::LoadOutcome::Ready);
    ASSERT_FALSE(s.LocateAppNeeded);
    // Two levels that do not exist yet, because the private permissions must be on both and not
    // just on the last one.
    s.DownloadFolder = existing + QStringLiteral("a/b");
    s.AlwaysCheck = false;
    ASSERT_EQ(s.SaveSettings(), UpdateSettings::SaveOutcome::Saved);
    EXPECT_TRUE(quiet().records().isEmpty());
    const auto privateOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &made : {existing + QStringLiteral("a"), existing + QStringLiteral("a/b")}) {
        SCOPED_TRACE(qPrintable(made));
        ASSERT_TRUE(QFileInfo(made).isDir());
        // On Unix the owner's permissions may be reported twice, as Owner and as User flags. The
        // User flags are taken out first: 0x7700 becomes 0x7000, which is the three Owner flags,
        // and any group or other flag left over fails the comparison.
        EXPECT_EQ(QFileInfo(made).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  privateOnly);
    }
    EXPECT_TRUE(QFileInfo(existing).permissions().testFlag(QFile::ReadOther)); // not made here: unchanged
    {
        platform::Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(UpdaterKey));
        // Saved with a slash at the end, although it was set without one.
        EXPECT_EQ(reg.readString(QStringLiteral("DownloadFolder")), existing + QStringLiteral("a/b/"));
        EXPECT_EQ(reg.readInteger(QStringLiteral("AlwaysCheck")), 0);
    }

    // An empty download folder is refused; AlwaysCheck is still written.
    s.DownloadFolder.clear();
    s.AlwaysCheck = true;
    // The outcome is still Saved when the empty folder is refused; the box is what tells the user.
    EXPECT_EQ(s.SaveSettings(), UpdateSettings::SaveOutcome::Saved);
    EXPECT_EQ(askedTexts(),
              QStringList{QStringLiteral("The downloads folder cannot be empty. This has not been saved.")});
    platform::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(UpdaterKey));
    EXPECT_EQ(reg.readInteger(QStringLiteral("AlwaysCheck")), 1);
    // The folder saved before stays in the store and is not overwritten by the empty one.
    EXPECT_EQ(reg.readString(QStringLiteral("DownloadFolder")), existing + QStringLiteral("a/b/"));
}

TEST_F(UpdateSettingsTest, LocatedFoldersMustExist)
{
    installEdition(SqlEditionKey);
    installEdition(OracleEditionKey);
    UpdateSettings s = settings();
    ASSERT_EQ(s.Load(), UpdateSettings::LoadOutcome::Ready);
    // Neither program is beside the updater, so the searches fail and saving needs folders from
    // the user.
    ASSERT_TRUE(s.LocateAppNeeded);
    s.DownloadFolder = path(QStringLiteral("dl"));
    const QString program = folder(QStringLiteral("program"));
    const QString common = folder(QStringLiteral("common"));

    // The Oracle edition's folder does not exist: nothing is saved.
    EXPECT_EQ(s.SaveSettings({common, program, path(QStringLiteral("nowhere"))}),
              UpdateSettings::SaveOutcome::FolderMissing);
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("The Updater will not run until you locate the SQL Tamzo "
                                                       "folder in ProgramFiles or where ever SQL Tamzo was installed")});
    // The located folders are checked before anything else happens: the download folder has not
    // been made, and its value has not been written.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dl"))));
    platform::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(UpdaterKey));
    EXPECT_FALSE(reg.valueExists(QStringLiteral("DownloadFolder")));

    // Found: used for this run, never stored.
    const QString oracle = folder(QStringLiteral("oracle"));
    EXPECT_EQ(s.SaveSettings({common, program, oracle}), UpdateSettings::SaveOutcome::Saved);
    // The order of the three folders given is common, SQL Server edition, Oracle edition.
    EXPECT_EQ(s.PVRSPath, program);
    EXPECT_EQ(s.KWBPath, oracle);
    EXPECT_EQ(s.CommonPath, common);
    // Opened again after the second save, so that the checks read what that save left.
    reg.openKeyReadOnly(UpdaterKey);
    EXPECT_FALSE(reg.valueExists(QStringLiteral("PVRSPath")));
    EXPECT_FALSE(reg.valueExists(QStringLiteral("CommonPath")));
    EXPECT_TRUE(reg.valueExists(QStringLiteral("DownloadFolder")));
}

TEST_F(UpdateSettingsTest, LastCheckIsADayAfterTheCheck)
{
    // The value written is one day later than the time given, with the time of day kept.
    UpdateSettings::WriteLastCheck(QDateTime(QDate(2011, 3, 4), QTime(18, 0)));
    EXPECT_EQ(readLastCheck(), QDate(2011, 3, 5));
    platform::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(UpdaterKey));
    EXPECT_EQ(reg.getDataType(QStringLiteral("Last Check")), platform::RegDataType::Binary);
    const QByteArray bytes = reg.readBinary(QStringLiteral("Last Check"));
    ASSERT_EQ(bytes.size(), 8);
    // Automation dates count days from 30 December 1899: 4 March 2011 is 40606, the added day
    // makes 40607, and 18:00 is 0.75 of a day. The value is stored as the 8 bytes of a double.
    EXPECT_EQ(toAutomationDate(automationDateFromBytes(bytes)), 40607.75);
}

// The folder a shared library is installed into is the one the edition's
// program loads it from: of its RUNPATH (RPATH only without one), the
// first entry relative to the program that holds the library, else the
// first such entry that exists; an absolute entry is never the
// installation's, even when it holds the library.
TEST_F(UpdateSettingsTest, LibraryFolderFollowsTheProgramsSearchPath)
{
    using testsupport::ElfDynamicEntry;
    // Entries in the program file are bytes and not text, so the folder is encoded as the file
    // system has it. The library really is placed there, so a search that followed absolute
    // entries would find it and fail the row.
    const QByteArray outside = QFile::encodeName(folder(QStringLiteral("outside/lib")));
    writeFile(path(QStringLiteral("outside/lib/libTamzoLib.so")), "elsewhere");
    struct Row
    {
        const char *what;
        std::vector<ElfDynamicEntry> entries;
        QStringList folders;  // made in the edition folder
        QStringList holding;  // of those, the folders holding the library
        QString expected;     // relative to the edition folder
    };
    // Both spellings, "$ORIGIN" and "${ORIGIN}", stand for the program's folder, but "$ORIGINAL"
    // must not match by its beginning. When RUNPATH is present, RPATH is ignored even if it holds
    // the library. With no usable entry the result is the edition folder itself, which is the
    // empty expected value.
    const Row rows[] = {
        {"the first entry holds it", {{DT_RUNPATH, "$ORIGIN/lib:$ORIGIN/lib2"}}, {"lib", "lib2"}, {"lib", "lib2"}, "lib/"},
        {"only the second entry holds it", {{DT_RUNPATH, "$ORIGIN/lib:${ORIGIN}/lib2"}}, {"lib", "lib2"}, {"lib2"},
         "lib2/"},
        {"none holds it: the first that exists", {{DT_RUNPATH, "$ORIGIN/missing:$ORIGIN/lib"}}, {"lib"}, {}, "lib/"},
        {"an absolute entry holding it comes first", {{DT_RUNPATH, outside + ":$ORIGIN/lib"}}, {"lib"}, {}, "lib/"},
        {"only absolute entries", {{DT_RUNPATH, outside}}, {}, {}, ""},
        {"RPATH holds it, RUNPATH does not", {{DT_RPATH, "$ORIGIN/old"}, {DT_RUNPATH, "$ORIGIN/lib"}},
         {"old", "lib"}, {"old"}, "lib/"},
        {"RPATH alone", {{DT_RPATH, "$ORIGIN/old"}}, {"old"}, {"old"}, "old/"},
        {"not $ORIGIN itself", {{DT_RUNPATH, "$ORIGINAL/lib:$ORIGIN/lib"}}, {"lib"}, {}, "lib/"},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A new folder for each row, so that no library or folder from an earlier row can be
        // found.
        const QString edition = folder(QStringLiteral("edition%1").arg(++n));
        // A small ELF file with these dynamic entries takes the place of the edition's program, as
        // the search path is read from the file itself.
        ASSERT_TRUE(testsupport::WriteHandMadeElf(edition + MainProgramName, row.entries));
        for (const QString &made : row.folders)
            QDir().mkpath(edition + made);
        for (const QString &holder : row.holding)
            writeFile(edition + holder + QStringLiteral("/libTamzoLib.so"), "library");
        EXPECT_EQ(UpdateSettings::LibraryFolder(edition, MainProgramName, QStringLiteral("libTamzoLib.so")),
                  edition + row.expected);
    }
}
