// The options object: every identifier with its type and both defaults,
// storage in the registry, and the members with behaviour of their own.

#include "optionidentifiers.h"
#include "optionsfixture.h"

#include "com/errors.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QtEndian>

#include <bit>
#include <cstring>

using namespace tamzo;
using namespace tamzo::options::testing;
using tamzo::platform::RegDataType;
using tamzo::platform::Registry;

namespace {

// Drives the options object through its interfaces and compares it with kExpectedOptions, a table
// holding a row per option with its kind, its storage and two defaults. For a row, expectedDefault
// and distinctValue produce a value, expectAnswers checks it through the lookups, and expectStored
// checks it in the registry. The two tests over the whole table chain these helpers, and the later
// tests take up single members. Registry values are written and read directly around loads and
// saves, so an error shared by loading and saving cannot cancel itself out.
const QString kScriptHeader = QStringLiteral(
    " \r\n"
    "Script to %Action% %ObjectName% in %ApplyServer%.%ApplyDatabase% \r\n"
    "Generated %TimeStamp% \r\n"
    " \r\n"
    "Please backup %ApplyServer%.%ApplyDatabase% before executing this script\r\n"
    " \r\n");
const QString kDataScriptHeader = QStringLiteral(
    " \r\n"
    "Script to %Action% in %ApplyServer%.%ApplyDatabase% \r\n"
    "Generated %TimeStamp% \r\n"
    " \r\n"
    "Please backup %ApplyServer%.%ApplyDatabase% before executing this script\r\n"
    " \r\n");

// Midnight matters here: the text lookup then answers with the short date alone, and the stored
// number of days has no fraction.
QDateTime todayLess300() { return QDateTime(QDate::currentDate().addDays(-300), QTime(0, 0)); }

// Counts whole days from 30 December 1899 and adds the time as a fraction of a day: noon on 1
// January 2000 gives 36526 + 0.5 = 36526.5. The sum holds for dates from that first day on.
double automationDate(const QDateTime &value)
{
    return double(QDate(1899, 12, 30).daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray dateBytes(const QDateTime &value)
{
    QByteArray bytes(8, '\0');
    // The bits of the double are written in little-endian order whatever the byte order of the
    // machine, since stored values are compared byte for byte.
    qToLittleEndian(std::bit_cast<quint64>(automationDate(value)), bytes.data());
    return bytes;
}

// The "c" form of a date at midnight: the short date alone.
QString shortDate(const QDateTime &value) { return QLocale::system().toString(value.date(), QLocale::ShortFormat); }

class OptionsTest : public OptionsFixture
{
protected:
    // Turns a symbolic default into a value of the type the option must answer with. The number
    // counts only for Default::Number, and the caller passes the one that belongs to the default
    // it chose, ownNumber or registryNumber.
    QVariant expectedDefault(const ExpectedOption &e, Default d, int number)
    {
        switch (d) {
        case Default::True: return true;
        case Default::False:
        case Default::ImplementerChoice: return false;
        case Default::Number: return number;
        case Default::Empty: return QString();
        // Two options have a template as default, and the group of the row tells which text is
        // meant.
        case Default::Template:
            return e.group == Group::DefinitionCompareOptions ? kScriptHeader : kDataScriptHeader;
        case Default::LastCheckDefault: return todayLess300();
        case Default::ProjectFolder: return productFolder();
        case Default::TempFolder: return QDir::tempPath() + QLatin1Char('/');
        case Default::NotStored: return {};
        }
        return {};
    }

    // Every lookup form of the option's identifier against `value` (a bool,
    // int, QString or QDateTime); the forms that do not answer it give "",
    // 0, false and Null.
    static void expectAnswers(IOptions *options, const ExpectedOption &e, const QVariant &value)
    {
        SCOPED_TRACE(e.property);
        // Callers leave out the row without an identifier; its null pointer would turn into an
        // empty identifier here.
        const QString id = QString::fromLatin1(e.identifier);
        const QString forms = QString::fromLatin1(e.lookups);

        // A flag reads as -1 or 0 in text. A date with a time is checked only up to the blank
        // after the short date, because the form of the time depends on the system's locale.
        const QString text = options->GetColumnValue(id);
        if (!forms.contains(QLatin1Char('V')))
            EXPECT_EQ(text, QString());
        else if (e.kind == Kind::Flag)
            EXPECT_EQ(text, value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
        else if (e.kind == Kind::Int || e.kind == Kind::Byte)
            EXPECT_EQ(text, QString::number(value.toInt()));
        else if (e.kind == Kind::Text)
            EXPECT_EQ(text, value.toString());
        else if (value.toDateTime().time() == QTime(0, 0))
            EXPECT_EQ(text, shortDate(value.toDateTime()));
        else
            EXPECT_TRUE(text.startsWith(shortDate(value.toDateTime()) + QLatin1Char(' '))) << text.toStdString();

        EXPECT_EQ(options->GetColumnIntValue(id), forms.contains(QLatin1Char('I')) ? value.toInt() : 0);
        EXPECT_EQ(options->GetColumnBoolValue(id),
                  forms.contains(QLatin1Char('B')) && value.toBool() ? com::WordTrue : com::WordFalse);

        const QVariant variant = options->GetColumnVariantValue(id);
        if (!forms.contains(QLatin1Char('R'))) {
            EXPECT_FALSE(variant.isValid());
        } else if (id == QLatin1String("sortcolsby")) {
            // This one number comes back from the variant lookup as text, so 5 is answered as the
            // string "5".
            EXPECT_EQ(variant.typeId(), QMetaType::QString);
            EXPECT_EQ(variant.toString(), QString::number(value.toInt()));
        } else {
            const int type = e.kind == Kind::Flag ? QMetaType::Bool
                : e.kind == Kind::Text          ? QMetaType::QString
                : e.kind == Kind::Date          ? QMetaType::QDateTime
                                                : QMetaType::Int;
            // The type is compared by itself, because QVariant can find values of different number
            // types equal, and a flag answered as the integer 1 could then pass for true.
            EXPECT_EQ(variant.typeId(), type);
            EXPECT_EQ(variant, value);
        }

        // The identifier is matched after lower-casing; blanks count.
        EXPECT_EQ(options->GetColumnBoolValue(id.toUpper()), options->GetColumnBoolValue(id));
        EXPECT_EQ(options->GetColumnValue(id.toUpper()), text);
        // A blank at the end makes the identifier an unknown one, which answers with empty text.
        EXPECT_EQ(options->GetColumnValue(id + QLatin1Char(' ')), QString());
    }

    // The value of the option in the registry, as it must stand there.
    static void expectStored(const ExpectedOption &e, const QVariant &value, const QString &key = kOptionsKey)
    {
        SCOPED_TRACE(e.property);
        Registry reg;
        // The report filters are kept in a subkey of their own; the other groups share the main
        // key.
        ASSERT_TRUE(reg.openKeyReadOnly(e.group == Group::ReportFilters ? key + QStringLiteral("\\ReportFilters") : key));
        if (e.storage == Storage::NotStored) {
            EXPECT_FALSE(reg.valueExists(QString::fromLatin1(e.property)));
            return;
        }
        // The name in the registry can differ from the identifier: lastupdatecheck is stored as
        // LastChecked.
        const QString name = QString::fromLatin1(e.valueName);
        switch (e.kind) {
        case Kind::Flag:
            // The type is asserted before the read, so a value of another type ends the check here
            // and is not read as a number.
            ASSERT_EQ(reg.getDataType(name), RegDataType::Integer);
            // The registry holds 1 for true, while the text lookup answers -1 for the same flag.
            EXPECT_EQ(reg.readInteger(name), value.toBool() ? 1 : 0);
            break;
        case Kind::Int:
        case Kind::Byte:
            ASSERT_EQ(reg.getDataType(name), RegDataType::Integer);
            EXPECT_EQ(reg.readInteger(name), value.toInt());
            break;
        case Kind::Text:
            ASSERT_EQ(reg.getDataType(name), RegDataType::String);
            EXPECT_EQ(reg.readString(name), value.toString());
            break;
        case Kind::Date:
            ASSERT_EQ(reg.getDataType(name), RegDataType::Binary);
            EXPECT_EQ(reg.readBinary(name), dateBytes(value.toDateTime()));
            break;
        }
    }

    // A value other than the option's defaults.
    static QVariant distinctValue(const ExpectedOption &e, int i)
    {
        // The argument i is the row's position counted from 1, and each loop must count alike to
        // get the same value again. Row 7 gives 1007 as an integer and 2 + 7 % 5 = 4 as a byte.
        // Bytes stay between 2 and 6, so they fit their range, and neighbouring rows differ.
        switch (e.kind) {
        case Kind::Flag: return e.registry != Default::True;
        case Kind::Int: return 1000 + i;
        case Kind::Byte: return 2 + i % 5;
        // The owner mapping gets text already in its written form, so that it reads back
        // unchanged. Other texts carry a comma, quotes and a letter outside ASCII, which storing
        // and copying have to keep.
        case Kind::Text:
            if (QLatin1String(e.property) == QLatin1String("OwnerMapping"))
                return QStringLiteral(R"("""Sales Team"",dbo","Ab,cD")");
            return QStringLiteral("Text %1, \"quoted\" \u00fc").arg(i);
        // A time other than midnight gives the stored double a fraction, so a load or save that
        // dropped the time would be noticed.
        case Kind::Date: return QDateTime(QDate(2021, 3, 14), QTime(15, 9, 26));
        }
        return {};
    }
};

// Every identifier answers with its type, first with its group's own
// defaults, then after the first load on an empty store with its registry
// default, which the load also leaves in the registry.
TEST_F(OptionsTest, EveryIdentifierAnswersWithItsTypeAndBothDefaults)
{
    // Starts at 1 because this identifier has no row in the table. One row, that of ADODriverID,
    // has no identifier, so 209 rows and this one make 210, the same as the number of rows.
    int identifiers = 1; // "comparingudts"
    for (const ExpectedOption &e : kExpectedOptions)
        identifiers += e.identifier ? 1 : 0;
    EXPECT_EQ(identifiers, 210);
    EXPECT_EQ(std::size(kExpectedOptions), 210u);

    const com::ComPtr<IOptions> options = newOptions();
    // Used twice, before the load and again after LoadDefaults, because the latter must bring back
    // the groups' own defaults and not those of the registry.
    auto expectOwnDefaults = [&] {
        for (const ExpectedOption &e : kExpectedOptions)
            if (e.identifier)
                expectAnswers(options.get(), e, expectedDefault(e, e.own, e.ownNumber));
        EXPECT_EQ(options->GetColumnValue(QStringLiteral("comparingudts")), QStringLiteral("0"));
        EXPECT_EQ(options->GeneralOptions()->ADODriverID(), 0);
    };
    expectOwnDefaults();

    ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
    for (const ExpectedOption &e : kExpectedOptions) {
        const bool stored = e.storage != Storage::NotStored;
        // An option that is not stored has no registry default to take, so it must still answer
        // with its own default after the load.
        const QVariant value = expectedDefault(e, stored ? e.registry : e.own, stored ? e.registryNumber : e.ownNumber);
        if (e.identifier)
            expectAnswers(options.get(), e, value);
        // Runs for each row, including the one without an identifier. For options that are not
        // stored it checks that the load wrote no value.
        expectStored(e, value);
    }
    // Loading creates the product folder, not just the setting that points to it.
    EXPECT_TRUE(QDir(productFolder()).exists());

    ASSERT_TRUE(options->LoadDefaults());
    expectOwnDefaults();
}

// Every stored option goes from the registry into the options and back, a
// copy of the options answers the same, and an option read but never
// written back ("DisplayExtendedHelp") has its registry default again in a
// key that the options were saved to.
TEST_F(OptionsTest, EveryStoredOptionRoundTripsThroughTheRegistryAndCopies)
{
    const QString savedKey = QStringLiteral("\\Software\\SQL Tamzo V4\\Saved");
    {
        const auto main = openKey(kOptionsKey);
        const auto report = openKey(kOptionsKey + QStringLiteral("\\ReportFilters"));
        main->writeInteger(QStringLiteral("SaveFormatFix"), 2);
        int i = 0;
        for (const ExpectedOption &e : kExpectedOptions) {
            // Counted before the continue below, so that a skipped row still uses up its number
            // and the values match those of the later loops.
            ++i;
            if (e.storage == Storage::NotStored)
                continue;
            Registry &reg = e.group == Group::ReportFilters ? *report : *main;
            const QString name = QString::fromLatin1(e.valueName);
            const QVariant value = distinctValue(e, i);
            switch (e.kind) {
            // Any number but 0 has to read as true, so true is written as 1 in odd rows and as 7
            // in even ones. The save further down must turn the 7 into 1.
            case Kind::Flag: reg.writeInteger(name, value.toBool() ? (i % 2 ? 1 : 7) : 0); break;
            case Kind::Int:
            case Kind::Byte: reg.writeInteger(name, value.toInt()); break;
            case Kind::Text:
                // An expandable string is read as it stands.
                if (i % 3)
                    reg.writeString(name, value.toString());
                else
                    reg.writeExpandString(name, value.toString());
                break;
            case Kind::Date: reg.writeBinary(name, dateBytes(value.toDateTime())); break;
            }
        }
    }

    const com::ComPtr<IOptions> loaded = newOptions();
    ASSERT_TRUE(loaded->LoadOptions(kOptionsKey, QString()));
    // Three uses with different expectations: the freshly loaded object, one loaded again from the
    // saved key, and a copy. The two flags select the exceptions to the row's distinct value.
    auto expectDistinct = [&](IOptions *options, bool afterSave, bool copied) {
        int i = 0;
        for (const ExpectedOption &e : kExpectedOptions) {
            ++i;
            // An option that is not stored keeps its own default after a load, while a copy must
            // repeat what the source answers. A read-only option falls back to its registry
            // default once the values have gone through a save, because the save left it out.
            QVariant value = distinctValue(e, i);
            if (e.storage == Storage::NotStored && !copied)
                value = expectedDefault(e, e.own, e.ownNumber);
            if (e.storage == Storage::NotStored && copied)
                value = loaded->GetColumnVariantValue(QString::fromLatin1(e.identifier));
            if (e.storage == Storage::ReadOnly && afterSave)
                value = expectedDefault(e, e.registry, e.registryNumber);
            // The row without an identifier can only be checked through its getter.
            if (e.identifier)
                expectAnswers(options, e, value);
            else
                EXPECT_EQ(options->GeneralOptions()->ADODriverID(), value.toInt());
        }
    };
    expectDistinct(loaded.get(), false, false);

    // Saving under a second key shows what the save writes by itself, with none of the values the
    // test put into the first key.
    ASSERT_TRUE(loaded->SaveOptions(savedKey));
    int i = 0;
    for (const ExpectedOption &e : kExpectedOptions) {
        ++i;
        if (e.storage == Storage::ReadOnly) {
            Registry reg;
            ASSERT_TRUE(reg.openKeyReadOnly(savedKey));
            EXPECT_FALSE(reg.valueExists(QString::fromLatin1(e.valueName)));
            continue;
        }
        // For options that are not stored this checks their absence, so the value passed for them
        // is not looked at.
        expectStored(e, distinctValue(e, i), savedKey);
    }
    {
        Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(savedKey));
        // Saving alone does not write this marker into a key that options were never loaded from.
        EXPECT_FALSE(reg.valueExists(QStringLiteral("SaveFormatFix")));
    }

    // A key that options were loaded from holds "SaveFormatFix"; without
    // it the load would take "SaveFormat" for one of an older version.
    openKey(savedKey)->writeInteger(QStringLiteral("SaveFormatFix"), 2);
    const com::ComPtr<IOptions> reloaded = newOptions();
    ASSERT_TRUE(reloaded->LoadOptions(savedKey, QString()));
    expectDistinct(reloaded.get(), true, false);

    const com::ComPtr<IOptions> copy = newOptions();
    // The flag is raised on both sides before the copy, so its false afterwards shows that copying
    // clears it in the target. It is neither carried over nor left alone, and the source keeps its
    // own.
    loaded->SetComparingUDTs(com::WordTrue);
    copy->SetComparingUDTs(com::WordTrue);
    ASSERT_TRUE(copy->CopyOptions(loaded.get()));
    expectDistinct(copy.get(), false, true);
    EXPECT_EQ(copy->ComparingUDTs(), com::WordFalse);
    EXPECT_EQ(loaded->ComparingUDTs(), com::WordTrue);
}

// One value of the wrong type costs only itself: it gets its registry
// default (written in its place), and the user's other values stay, so
// that the next save keeps them.
TEST_F(OptionsTest, AValueOfTheWrongTypeFallsBackAlone)
{
    struct Case
    {
        const char *value;
        // Puts the unsuitable value into the open key, over the good one that the setup has just
        // saved.
        std::function<void(Registry &)> write;
        const char *identifier;
        QString expectedText;
        RegDataType repairedType;
    };
    // LastChecked differs from the others: its type is right, but it has 4 bytes where a date
    // takes 8. It must be replaced all the same, although its type is Binary before and after.
    const Case cases[] = {
        {"CompareViews", [](Registry &r) { r.writeString(QStringLiteral("CompareViews"), QStringLiteral("1")); },
         "compareviews", QStringLiteral("-1"), RegDataType::Integer},
        {"RowDeliminiter", [](Registry &r) { r.writeString(QStringLiteral("RowDeliminiter"), QStringLiteral("x")); },
         "rowdeliminiter", QStringLiteral("0"), RegDataType::Integer},
        {"OwnerMapping", [](Registry &r) { r.writeInteger(QStringLiteral("OwnerMapping"), 5); }, "ownermapping",
         QString(), RegDataType::String},
        {"LastChecked", [](Registry &r) { r.writeBinary(QStringLiteral("LastChecked"), QByteArray(4, '\1')); },
         "lastupdatecheck", shortDate(todayLess300()), RegDataType::Binary},
        {"SaveFormat", [](Registry &r) { r.writeString(QStringLiteral("SaveFormat"), QStringLiteral("0")); },
         "saveformat", QStringLiteral("1"), RegDataType::Integer},
        {"ConnectionTimeout", [](Registry &r) { r.writeBinary(QStringLiteral("ConnectionTimeout"), "\x01"); },
         "connectiontimeout", QStringLiteral("60"), RegDataType::Integer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        {
            const com::ComPtr<IOptions> setup = newOptions();
            // The first load fills the key with a full set of values. Two of them are then changed
            // and saved as the user's own, and only after that is one other value spoilt.
            ASSERT_TRUE(setup->LoadOptions(kOptionsKey, QString()));
            setup->ObjectFilters()->SetCompareTables(com::WordFalse);
            setup->GeneralOptions()->SetCommandTimeout(99);
            ASSERT_TRUE(setup->SaveOptions(kOptionsKey));
            c.write(*openKey(kOptionsKey));
        }
        const com::ComPtr<IOptions> options = newOptions();
        ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
        EXPECT_EQ(options->GetColumnValue(QString::fromLatin1(c.identifier)), c.expectedText);
        // These two would be back at their defaults if the load gave up at the unsuitable value or
        // reset the key as a whole.
        EXPECT_EQ(options->GetColumnValue(QStringLiteral("comparetables")), QStringLiteral("0"));
        EXPECT_EQ(options->GetColumnIntValue(QStringLiteral("commandtimeout")), 99);
        // Nothing has been saved since the value was spoilt, so the right type found here shows
        // that the load itself wrote the replacement.
        EXPECT_EQ(openKey(kOptionsKey)->getDataType(QString::fromLatin1(c.value)), c.repairedType);
    }
}

TEST_F(OptionsTest, SaveFormatIsResetOnceForKeysOfOlderVersions)
{
    // A new key starts settled.
    {
        const com::ComPtr<IOptions> options = newOptions();
        ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
        EXPECT_EQ(openKey(kOptionsKey)->readInteger(QStringLiteral("SaveFormat")), 1);
        EXPECT_EQ(openKey(kOptionsKey)->readInteger(QStringLiteral("SaveFormatFix")), 2);
    }
    // A key with "SaveFormat" but no "SaveFormatFix".
    const QString older = QStringLiteral("\\Software\\SQL Tamzo V4\\Older");
    // The key has a format but no marker, so the load sets the format from 0 to 1 and writes the
    // marker as 1.
    openKey(older)->writeInteger(QStringLiteral("SaveFormat"), 0);
    const com::ComPtr<IOptions> options = newOptions();
    ASSERT_TRUE(options->LoadOptions(older, QString()));
    EXPECT_EQ(options->GetColumnIntValue(QStringLiteral("saveformat")), 1);
    EXPECT_EQ(openKey(older)->readInteger(QStringLiteral("SaveFormatFix")), 1);

    // With the marker present, a 0 chosen afterwards must survive the next load. The marker has
    // reached 2 by then, the value a new key starts with.
    options->GeneralOptions()->SetSaveFormat(0);
    ASSERT_TRUE(options->SaveOptions(older));
    ASSERT_TRUE(options->LoadOptions(older, QString()));
    EXPECT_EQ(options->GetColumnIntValue(QStringLiteral("saveformat")), 0);
    EXPECT_EQ(openKey(older)->readInteger(QStringLiteral("SaveFormatFix")), 2);
}

TEST_F(OptionsTest, ProjectListFolderDefaultAndItsChangeFlag)
{
    struct Case
    {
        const char *name;
        bool olderKey;        // the options were stored before, without the folder
        const char *listFile; // a project list already in the default folder
        bool changed;
    };
    // The flag is raised only when the key held options before and the default folder has no
    // project list. A new account or a list already in place leaves nothing to report.
    const Case cases[] = {
        {"new account", false, nullptr, false},
        {"older key, no project list", true, nullptr, true},
        {"older key with a project list", true, "Projectlist.xml", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one registry key and one folder, so both are emptied first; a list file
        // or value of an earlier case would change the outcome.
        QDir(productFolder()).removeRecursively();
        const auto reg = openKey(kOptionsKey);
        for (const QString &name : reg->getValueNames())
            reg->deleteValue(name);
        if (c.olderKey)
            reg->writeInteger(QStringLiteral("IgnoreObjectNameCase"), 0);
        if (c.listFile) {
            QDir().mkpath(productFolder());
            QFile file(productFolder() + QString::fromLatin1(c.listFile));
            // The file stays empty: its presence decides the case, not its contents.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        reg->closeKey();

        const com::ComPtr<IOptions> options = newOptions();
        // Raised beforehand, so that a false after the load shows that the load cleared the flag
        // and did not merely leave it alone.
        options->GeneralOptions()->SetProjLocationChanged(com::WordTrue);
        ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
        EXPECT_EQ(options->GetColumnValue(QStringLiteral("projectlistlocation")), productFolder());
        EXPECT_EQ(options->GetColumnBoolValue(QStringLiteral("projlocationchanged")),
                  c.changed ? com::WordTrue : com::WordFalse);
        EXPECT_TRUE(QDir(productFolder()).exists());
    }
}

// The folder for temporary files is never empty and never the root.
TEST_F(OptionsTest, TemporaryFilesFolder)
{
    const QString systemTemp = QDir::tempPath() + QLatin1Char('/');
    struct Case
    {
        const char *name;
        // No value at all and an empty string are separate cases, and both must end at the
        // system's folder.
        std::optional<QString> stored;
        QString expected;
    };
    const Case cases[] = {
        {"missing", std::nullopt, systemTemp},
        {"empty", QString(), systemTemp},
        {"a folder of the user's", QStringLiteral("/data/tamzo/"), QStringLiteral("/data/tamzo/")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto reg = openKey(kOptionsKey);
            // Removes what the case before left behind; without this the missing case could not be
            // told from a stored one.
            reg->deleteValue(QStringLiteral("TempLocation"));
            if (c.stored)
                reg->writeString(QStringLiteral("TempLocation"), *c.stored);
        }
        const com::ComPtr<IOptions> options = newOptions();
        ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
        EXPECT_EQ(options->GetColumnValue(QStringLiteral("templocation")), c.expected);
        // The folder put in place of a missing or empty one is also written back by the load,
        // without a save.
        EXPECT_EQ(openKey(kOptionsKey)->readString(QStringLiteral("TempLocation")), c.expected);
    }
}

TEST_F(OptionsTest, LastCheckedIsAnEightByteAutomationDate)
{
    const QDateTime noonOf2000(QDate(2000, 1, 1), QTime(12, 0));
    QByteArray expected(8, '\0');
    // Day 36526 is 1 January 2000 and the half is noon. The number is written out by hand, so the
    // assertion below tests dateBytes itself before other checks lean on it.
    const double days = 36526.5;
    std::memcpy(expected.data(), &days, 8); // the build machine is little-endian
    ASSERT_EQ(dateBytes(noonOf2000), expected);

    openKey(kOptionsKey)->writeBinary(QStringLiteral("LastChecked"), expected);
    const com::ComPtr<IOptions> options = newOptions();
    ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
    EXPECT_EQ(options->GetColumnVariantValue(QStringLiteral("lastupdatecheck")).toDateTime(), noonOf2000);
    const QString text = options->GetColumnValue(QStringLiteral("LastUpdateCheck"));
    EXPECT_TRUE(text.startsWith(shortDate(noonOf2000) + QLatin1Char(' '))) << text.toStdString();
    // Noon is written with 12 in both the 12-hour and the 24-hour clock, so the check does not
    // depend on the locale's form of the time.
    EXPECT_TRUE(text.contains(QStringLiteral("12"))) << text.toStdString();

    options->GeneralOptions()->SetLastUpdateCheck(QDateTime(QDate(1999, 12, 31), QTime(18, 0)));
    ASSERT_TRUE(options->SaveOptions(kOptionsKey));
    // One day earlier than 36526, with 18 of 24 hours as 0.75.
    const double evening = 36525.75;
    std::memcpy(expected.data(), &evening, 8);
    EXPECT_EQ(openKey(kOptionsKey)->readBinary(QStringLiteral("LastChecked")), expected);
}

TEST_F(OptionsTest, ValuesAreStoredAsPut)
{
    const com::ComPtr<IOptions> options = newOptions();
    const com::ComPtr<IGeneralOptions> general = options->GeneralOptions();
    struct Case
    {
        int put;
        int got;
    };
    // Only the low byte is kept: 258 is 256 + 2 and gives 2, -1 gives 255, and 6 fits and stays.
    for (const Case &c : {Case{258, 2}, Case{-1, 255}, Case{6, 6}}) {
        general->SetRowDeliminiter(c.put);
        EXPECT_EQ(general->RowDeliminiter(), c.got);
        EXPECT_EQ(options->GetColumnIntValue(QStringLiteral("rowdeliminiter")), c.got);
    }
    // The same cut applies to a number that comes from the registry: 513 is 2 * 256 + 1 and loads
    // as 1.
    openKey(kOptionsKey)->writeInteger(QStringLiteral("TextQualifier"), 513);
    ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
    EXPECT_EQ(general->TextQualifier(), 1);

    // A flag put as 1 stays 1, reads as true, and is stored as 1.
    options->ObjectFilters()->SetCompareTables(1);
    EXPECT_EQ(options->ObjectFilters()->CompareTables(), 1);
    EXPECT_EQ(options->GetColumnValue(QStringLiteral("comparetables")), QStringLiteral("-1"));
    // The boolean lookup hands out the 1 as it was put, whereas the text lookup above turns it
    // into -1. Code that compares a flag with WordTrue has to allow for this.
    EXPECT_EQ(options->GetColumnBoolValue(QStringLiteral("comparetables")), 1);
    options->TableCompareOptions()->SetSortColsBy(5);
    EXPECT_EQ(options->GetColumnIntValue(QStringLiteral("SortColsBy")), 5);
    EXPECT_EQ(options->GetColumnVariantValue(QStringLiteral("sortcolsby")), QVariant(QStringLiteral("5")));
    ASSERT_TRUE(options->SaveOptions(kOptionsKey));
    EXPECT_EQ(openKey(kOptionsKey)->readInteger(QStringLiteral("CompareTables")), 1);
}

TEST_F(OptionsTest, LookupOfUnknownIdentifiersAndTheTransientFlag)
{
    const com::ComPtr<IOptions> options = newOptions();
    // The first is an option with a getter but no identifier; others are near misses by a letter
    // or a blank. None of them throws, each lookup gives its empty answer.
    for (const char *id : {"adodriverid", "displaytable", " displaytables", "display tables", "", "schemaselectionlist"}) {
        SCOPED_TRACE(id);
        const QString text = QString::fromLatin1(id);
        EXPECT_EQ(options->GetColumnValue(text), QString());
        EXPECT_EQ(options->GetColumnIntValue(text), 0);
        EXPECT_EQ(options->GetColumnBoolValue(text), com::WordFalse);
        EXPECT_FALSE(options->GetColumnVariantValue(text).isValid());
    }

    options->SetComparingUDTs(com::WordTrue);
    EXPECT_EQ(options->GetColumnValue(QStringLiteral("ComparingUDTs")), QStringLiteral("-1"));
    EXPECT_EQ(options->GetColumnBoolValue(QStringLiteral("comparingudts")), com::WordTrue);
    EXPECT_EQ(options->GetColumnVariantValue(QStringLiteral("comparingudts")), QVariant(true));
    // The flag lives in the object alone: a save leaves it out of the registry, and LoadDefaults
    // clears it.
    ASSERT_TRUE(options->SaveOptions(kOptionsKey));
    EXPECT_FALSE(openKey(kOptionsKey)->valueExists(QStringLiteral("ComparingUDTs")));
    ASSERT_TRUE(options->LoadDefaults());
    EXPECT_EQ(options->ComparingUDTs(), com::WordFalse);
}

TEST_F(OptionsTest, BeforeInitialiseNothingAnswers)
{
    const com::ComPtr<IOptions> options = CoOptions::Create();
    EXPECT_FALSE(options->ObjectFilters());
    EXPECT_FALSE(options->ReportFilters());
    // A known identifier needs its group, which does not exist before Initialise, so the lookup
    // throws. An unknown one needs no group and gives empty text even now.
    EXPECT_THROW(options->GetColumnValue(QStringLiteral("comparetables")), com::ComError);
    EXPECT_EQ(options->GetColumnValue(QStringLiteral("unknown")), QString());
    EXPECT_FALSE(options->LoadOptions(kOptionsKey, QString()));
    EXPECT_FALSE(options->SaveOptions(kOptionsKey));
    EXPECT_FALSE(options->LoadDefaults());

    // A second Initialise starts over with new groups at their own defaults.
    ASSERT_TRUE(options->Initialise(nullptr));
    // Holding on to the first group keeps it alive through the second Initialise, so the new group
    // cannot turn up at the same address and be taken for the old one.
    const com::ComPtr<IViewFilters> first = options->ViewFilters();
    first->SetViewTables(com::WordFalse);
    ASSERT_TRUE(options->Initialise(nullptr));
    EXPECT_FALSE(com::sameObject(first.get(), options->ViewFilters().get()));
    EXPECT_EQ(options->GetColumnBoolValue(QStringLiteral("viewtables")), com::WordTrue);
}

TEST_F(OptionsTest, SnapshotFolder)
{
    const com::ComPtr<IOptions> options = newOptions();
    EXPECT_EQ(options->GetMyDocumentsFolder(), documentsFolder());
    struct Case
    {
        QString saveDirectory;
        QString expected;
    };
    // A slash is added only where it is missing, and an empty directory falls back to the
    // documents folder.
    for (const Case &c : {Case{QStringLiteral("/snapshots"), QStringLiteral("/snapshots/")},
                          Case{QStringLiteral("/snapshots/"), QStringLiteral("/snapshots/")},
                          Case{QString(), documentsFolder()}}) {
        options->GeneralOptions()->SetSaveDirectory(c.saveDirectory);
        EXPECT_EQ(options->GetSnapDocLocation(), c.expected);
    }
}

// The text driver's format lives in this system's own store alone.
TEST_F(OptionsTest, DelimiterOfReportDataFiles)
{
    const QString jetKey = QStringLiteral("\\Software\\Microsoft\\Jet\\4.0\\Engines\\Text");
    const com::ComPtr<IOptions> options = newOptions();
    // Both variables start with a text that no answer contains, to show that the call sets them
    // even when no format is stored.
    QString delim = QStringLiteral("?");
    QString format = QStringLiteral("?");
    ASSERT_TRUE(options->GetDelimChar(delim, format));
    EXPECT_EQ(delim, QStringLiteral(","));
    EXPECT_EQ(format, QString());

    struct Case
    {
        QString stored;
        QString delim;
        QString format;
        QString storedAfter;
    };
    // Blanks and tabs around a name are ignored for the answer but stay in the store. Delimited(;)
    // and tabdelimited have twelve characters and give the eleventh, a semicolon and an e; the
    // exact names give comma and tab, and the shorter texts a comma. FixedLength is the one format
    // whose stored value is replaced, by CSVDelimited.
    const Case cases[] = {
        {QStringLiteral("CSVDelimited"), QStringLiteral(","), QStringLiteral("CSVDelimited"), QStringLiteral("CSVDelimited")},
        {QStringLiteral(" TABDelimited\t"), QStringLiteral("\t"), QStringLiteral("TABDelimited"), QStringLiteral(" TABDelimited\t")},
        {QStringLiteral("Delimited(;)"), QStringLiteral(";"), QStringLiteral("Delimited(;)"), QStringLiteral("Delimited(;)")},
        {QStringLiteral("Delimited()"), QStringLiteral(","), QStringLiteral("Delimited()"), QStringLiteral("Delimited()")},
        {QStringLiteral("tabdelimited"), QStringLiteral("e"), QStringLiteral("tabdelimited"), QStringLiteral("tabdelimited")},
        {QStringLiteral("TabDelim"), QStringLiteral(","), QStringLiteral("TabDelim"), QStringLiteral("TabDelim")},
        {QStringLiteral("FixedLength"), QStringLiteral(","), QStringLiteral("FixedLength"), QStringLiteral("CSVDelimited")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        {
            Registry machine(platform::RegRoot::LocalMachine);
            ASSERT_TRUE(machine.openKey(jetKey, true));
            machine.writeString(QStringLiteral("Format"), c.stored);
        }
        // The format returned here is the text found before any replacement, and ResetDelimChar
        // below needs it to put FixedLength back.
        ASSERT_TRUE(options->GetDelimChar(delim, format));
        EXPECT_EQ(delim, c.delim);
        EXPECT_EQ(format, c.format);
        Registry machine(platform::RegRoot::LocalMachine);
        ASSERT_TRUE(machine.openKey(jetKey, false));
        EXPECT_EQ(machine.readString(QStringLiteral("Format")), c.storedAfter);

        // Only "FixedLength" is put back.
        ASSERT_TRUE(options->ResetDelimChar(format));
        EXPECT_EQ(machine.readString(QStringLiteral("Format")),
                  format == QLatin1String("FixedLength") ? format : c.storedAfter);
    }
}

// The plug-in serves the nine classes; an options object made through it
// works like one made in process.
TEST_F(OptionsTest, PluginServesTheClasses)
{
    const QString plugin = com::pluginFolder() + QStringLiteral("/CompareOptions.so");
    ASSERT_TRUE(QFile::exists(plugin)) << plugin.toStdString();
    // With the in-process registration gone, creating an options object can only succeed through
    // the plug-in registered below.
    com::revokeClassesInProcess(options::optionsClasses());
    // The destructor restores the registration even when an ASSERT leaves the test early; tests
    // that run later in the same process depend on it.
    struct Restore
    {
        ~Restore() { com::registerClassesInProcess(options::optionsClasses()); }
    } restore;
    ASSERT_EQ(com::registerServer(plugin), com::S_Ok);
    for (const com::ServerClass &c : options::optionsClasses())
        EXPECT_FALSE(com::registeredServer(c.classId).isEmpty()) << c.name;

    // From here the object comes out of the plug-in. A load, a lookup and a call on one of its
    // groups show that it works across that border.
    const com::ComPtr<IOptions> options = newOptions();
    ASSERT_TRUE(options->LoadOptions(kOptionsKey, QString()));
    EXPECT_EQ(options->GetColumnBoolValue(QStringLiteral("ignoredatacase")), com::WordTrue);
    EXPECT_EQ(options->DefinitionCompareOptions()->ScriptHeader().size(), 174);
}

} // namespace
