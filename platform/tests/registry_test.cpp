// Tests of the registry store: typed values, case-insensitive names, key
// paths, the text file behind the store, other writers and killed writers.

#include "files/savefile.h"
#include "registry/registry.h"
#include "testsupport/fulldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tamzo::platform::RegDataType;
using tamzo::platform::Registry;
using tamzo::platform::RegistryError;
using tamzo::platform::RegRoot;

namespace {

// The leading backslash makes the path absolute, so openKey() takes it the same way whether or not
// the handle has a key open.
const QString kOptions = QStringLiteral("\\Software\\SQL Tamzo V4\\Options");

// Collects the warnings given while it lives.
class WarningCatcher
{
public:
    // The sink is set before the handler is installed, so that the first warning already has a
    // place to go. Qt takes a plain function pointer, hence a lambda without captures and a static
    // sink. While the catcher lives, no message is passed on to the previous handler, and those
    // that are not warnings are dropped.
    WarningCatcher()
    {
        s_sink = &messages;
        m_old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && s_sink)
                s_sink->append(text);
        });
    }
    // The reverse order of the constructor: the old handler is back before the sink is cleared.
    ~WarningCatcher()
    {
        qInstallMessageHandler(m_old);
        s_sink = nullptr;
    }
    QStringList messages;

private:
    // One pointer for the whole class, so only one catcher may live at a time: the end of an inner
    // one would leave the outer one without a sink.
    static inline QStringList *s_sink = nullptr;
    QtMessageHandler m_old;
};

// Replaces the file at once, as another program writing the store would.
void replaceFile(const QString &path, const QByteArray &text)
{
    QString error;
    // A failed ASSERT leaves only this helper; the calling test goes on after the call.
    ASSERT_TRUE(tamzo::WriteFileWhole(path, text, &error)) << error.toStdString();
}

// Each test gets a registry store of its own.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Remembered apart from the value, because qgetenv() returns an empty array both for an
        // unset variable and for an empty one, and TearDown has to tell them apart.
        m_hadFile = qEnvironmentVariableIsSet("TAMZO_REGISTRY_FILE");
        m_oldFile = qgetenv("TAMZO_REGISTRY_FILE");
        useFile(m_dir.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override
    {
        if (m_hadFile)
            qputenv("TAMZO_REGISTRY_FILE", m_oldFile);
        else
            qunsetenv("TAMZO_REGISTRY_FILE");
        Registry::reloadStore();
    }
    // Points the store at another file. The variable comes first and the reload second, so that
    // the next access reads the file now named.
    void useFile(const QString &path)
    {
        qputenv("TAMZO_REGISTRY_FILE", QFile::encodeName(path));
        Registry::reloadStore();
    }
    QString file() const { return m_dir.filePath(QStringLiteral("registry.ini")); }
    // Reads the file itself and not the store, so tests can tell what is on disk from what is
    // still only in memory. A file that cannot be opened gives an empty text.
    QString fileText() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    bool m_hadFile = false;
    QByteArray m_oldFile;
};

TEST_F(RegistryTest, ValuesKeepTheirTypesThroughTheFile)
{
    // The length is given because the blob begins with a zero byte, at which a plain C string
    // would already end.
    const QByteArray blob("\x00\xff\x10", 3);
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kOptions, true));
        reg.writeString(QStringLiteral("Text"), QStringLiteral("abc"));
        reg.writeExpandString(QStringLiteral("Path"), QStringLiteral("%TEMP%\\x"));
        reg.writeInteger(QStringLiteral("Min"), INT_MIN);
        reg.writeInteger(QStringLiteral("Neg"), -1);
        reg.writeBool(QStringLiteral("On"), true);
        reg.writeBool(QStringLiteral("Off"), false);
        reg.writeBinary(QStringLiteral("Blob"), blob);
        // The empty name is the key's default value, which the file writes as "@".
        reg.writeString(QString(), QStringLiteral("default"));
        reg.writeString(QStringLiteral("Changes"), QStringLiteral("text first"));
        reg.writeInteger(QStringLiteral("Changes"), 7); // a write replaces the type too
    } // the handle writes the store when it goes

    EXPECT_EQ(Registry::storeFile(), file());
    const QString text = fileText();
    // The searched texts begin and end with a line break, so they match whole lines only. It also
    // means that the section cannot stand on the very first line of the file.
    EXPECT_TRUE(text.contains(QStringLiteral("\n[HKEY_CURRENT_USER\\Software\\SQL Tamzo V4\\Options]\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Neg\"=dword:-1\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Blob\"=hex:00,ff,10\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n@=sz:\"default\"\n"))) << qPrintable(text);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    // Only the owner may read and write the store; the mask drops the bits for the kind of file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Drops what is in memory, so that everything checked from here on comes out of the file.
    Registry::reloadStore();
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(kOptions));
    // Text sizes count two bytes for each UTF-16 unit and one unit for the terminator: "abc" gives
    // (3 + 1) * 2 = 8, "%TEMP%\x" gives (8 + 1) * 2 = 18 and "default" gives 16. A missing value
    // has the size -1, which no stored value can have.
    const struct
    {
        const char *name;
        RegDataType type;
        int size;
    } types[] = {
        {"Text", RegDataType::String, 8}, // UTF-16 with the terminator, as the platform counts
        {"Path", RegDataType::ExpandString, 18},
        {"Min", RegDataType::Integer, 4},
        {"Blob", RegDataType::Binary, 3},
        {"", RegDataType::String, 16},
        {"Changes", RegDataType::Integer, 4},
        {"Missing", RegDataType::Unknown, -1},
    };
    for (const auto &t : types) {
        EXPECT_EQ(reg.getDataType(QString::fromLatin1(t.name)), t.type) << t.name;
        EXPECT_EQ(reg.getDataSize(QString::fromLatin1(t.name)), t.size) << t.name;
    }
    EXPECT_EQ(reg.readString(QStringLiteral("Text")), QStringLiteral("abc"));
    // The text comes back as written: reading an expand string does not replace the variable in
    // it.
    EXPECT_EQ(reg.readString(QStringLiteral("Path")), QStringLiteral("%TEMP%\\x"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Min")), INT_MIN);
    EXPECT_EQ(reg.readInteger(QStringLiteral("On")), 1);
    EXPECT_TRUE(reg.readBool(QStringLiteral("On")));
    // Booleans are kept as integers, and a value other than zero reads as true, here -1.
    EXPECT_TRUE(reg.readBool(QStringLiteral("Neg")));
    EXPECT_FALSE(reg.readBool(QStringLiteral("Off")));
    EXPECT_EQ(reg.readBinary(QStringLiteral("Blob")), blob);
    EXPECT_EQ(reg.readString(QString()), QStringLiteral("default"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Changes")), 7);
    // Values are listed in the order of their first writing. "Changes" was written twice and
    // appears once, and the default value takes its place as an empty name.
    EXPECT_EQ(reg.getValueNames(),
              QStringList({QStringLiteral("Text"), QStringLiteral("Path"), QStringLiteral("Min"), QStringLiteral("Neg"),
                           QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("Blob"), QString(),
                           QStringLiteral("Changes")}));
}

TEST_F(RegistryTest, NamesIgnoreCaseButKeepTheirFirstSpelling)
{
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Mixed/Case Key"), true));
        reg.writeInteger(QStringLiteral("Value/One"), 1);
        // Finds the value written just before and changes its data, but not the spelling of its
        // name, as the listing below shows.
        reg.writeInteger(QStringLiteral("VALUE/ONE"), 2);
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\mixed/case KEY\\Sub"), true));
        reg.writeString(QStringLiteral("x"), QStringLiteral("y"));
    }
    for (int pass = 0; pass < 2; ++pass) { // in memory, then read back from the file
        SCOPED_TRACE(pass);
        Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\software")));
        EXPECT_EQ(reg.getKeyNames(), QStringList(QStringLiteral("Mixed/Case Key")));
        EXPECT_FALSE(reg.keyExists(QStringLiteral("Mixed"))); // "/" is part of the name
        // Relative to the open key \software, with a case that matches neither of the spellings
        // used above.
        ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("MIXED/CASE key")));
        EXPECT_EQ(reg.getKeyNames(), QStringList(QStringLiteral("Sub")));
        EXPECT_EQ(reg.getValueNames(), QStringList(QStringLiteral("Value/One")));
        EXPECT_EQ(reg.readInteger(QStringLiteral("value/one")), 2);
        EXPECT_TRUE(reg.valueExists(QStringLiteral("VALUE/one")));
        // The key Sub does hold a value x with the text "y", so taking the backslash as a path
        // would return "y" and not the empty text.
        EXPECT_EQ(reg.readString(QStringLiteral("SUB\\X")), QString()); // a value name, not a path
        Registry::reloadStore();
    }
}

TEST_F(RegistryTest, KeyPathsAreAbsoluteOrRelativeToTheOpenKey)
{
    // A handle made without a root works on HKEY_CURRENT_USER, as the section names in the file
    // show.
    Registry reg;
    // No key open: nothing to read or write, relative paths start at the root.
    EXPECT_THROW(reg.writeInteger(QStringLiteral("X"), 1), RegistryError);
    EXPECT_FALSE(reg.valueExists(QStringLiteral("X")));
    // The second argument decides whether missing keys are created. With false the call only
    // reports that the key is not there; with true the next line creates both levels.
    EXPECT_FALSE(reg.openKey(QStringLiteral("Software\\A"), false));
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\A"), true));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software\\A"));
    ASSERT_TRUE(reg.openKey(QStringLiteral("B"), true));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software\\A\\B"));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\Software\\A\\B")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("B"))); // would be ...\B\B

    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software"), false));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("A\\B")));
    EXPECT_FALSE(reg.openKey(QStringLiteral("Missing"), false));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software")); // a failed open keeps the key
    EXPECT_TRUE(reg.createKey(QStringLiteral("C")));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\Software\\C")));

    ASSERT_TRUE(reg.openKey(QStringLiteral("\\"), false)); // the root itself
    EXPECT_EQ(reg.currentPath(), QString());
    EXPECT_EQ(reg.getKeyNames(), QStringList(QStringLiteral("Software")));

    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\A")));
    // On a handle opened for reading, a write raises, while deleteValue() and renameValue() below
    // just return false.
    EXPECT_THROW(reg.writeString(QStringLiteral("X"), QStringLiteral("y")), RegistryError);
    EXPECT_FALSE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Nope")));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\A"), false));
    // Puts X in place through a writable handle, so that the refusals after the next open come
    // from the read-only handle and not from a missing value.
    reg.writeInteger(QStringLiteral("X"), 1);
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\A")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("X")));
    EXPECT_FALSE(reg.renameValue(QStringLiteral("X"), QStringLiteral("Y")));

    reg.closeKey();
    EXPECT_EQ(reg.currentPath(), QString());
    EXPECT_THROW(reg.writeInteger(QStringLiteral("X"), 1), RegistryError);

    // The roots are separate trees in the same file.
    Registry machine(RegRoot::LocalMachine);
    EXPECT_FALSE(machine.keyExists(QStringLiteral("\\Software\\A")));
    ASSERT_TRUE(machine.openKey(QStringLiteral("\\Software\\A"), true));
    machine.writeInteger(QStringLiteral("X"), 2);
    // Changing the root gives up the open key, as the empty path shows. The same path opened again
    // now leads to the other tree, where X is 1 and not 2.
    machine.setRootKey(RegRoot::CurrentUser);
    EXPECT_EQ(machine.currentPath(), QString());
    ASSERT_TRUE(machine.openKeyReadOnly(QStringLiteral("\\Software\\A")));
    EXPECT_EQ(machine.readInteger(QStringLiteral("X")), 1);
    // Both handles still exist here, so the text cannot come from a destructor: the store was
    // written when machine left its first key.
    EXPECT_TRUE(fileText().contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\A]\n\"X\"=dword:2\n")));
    EXPECT_EQ(tamzo::platform::rootKeyName(RegRoot::ClassesRoot), QStringLiteral("HKEY_CLASSES_ROOT"));
}

TEST_F(RegistryTest, KeysEnumerateAndDeleteWithEverythingBelow)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Tree"), true));
    reg.createKey(QStringLiteral("b"));
    // Creates the levels in between too, so one call makes A, A\x and A\x\y.
    reg.createKey(QStringLiteral("A\\x\\y"));
    reg.createKey(QStringLiteral("c"));
    {
        Registry deep;
        ASSERT_TRUE(deep.openKey(QStringLiteral("\\Software\\Tree\\A\\x"), false));
        deep.writeString(QStringLiteral("v"), QStringLiteral("w"));
    }
    // Keys are listed sorted by name and not in the order of creation, which was b, A, c. Values,
    // in contrast, keep the order in which they were written.
    EXPECT_EQ(reg.getKeyNames(), QStringList({QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(reg.hasSubKeys());

    Registry inside; // a handle whose key goes away
    ASSERT_TRUE(inside.openKey(QStringLiteral("\\Software\\Tree\\A\\x"), false));
    // The key is named in another case than the one it was created with, and two levels below it
    // go with it.
    EXPECT_TRUE(reg.deleteKey(QStringLiteral("a")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("A\\x\\y")));
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("A")));
    EXPECT_EQ(reg.getKeyNames(), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
    // The handle stays usable after its key has been deleted by another one: reads find nothing,
    // and a write raises.
    EXPECT_FALSE(inside.valueExists(QStringLiteral("v")));
    EXPECT_THROW(inside.writeInteger(QStringLiteral("v"), 1), RegistryError);
    EXPECT_FALSE(inside.keyExists(QStringLiteral("\\Software\\Tree\\A"))); // not recreated by the write
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("\\"))); // a root stays

    reg.writeString(QStringLiteral("Old"), QStringLiteral("o"));
    reg.writeString(QStringLiteral("Other"), QStringLiteral("p"));
    EXPECT_TRUE(reg.renameValue(QStringLiteral("old"), QStringLiteral("New")));
    // Refused, since "OTHER" is the existing value "Other" when case is ignored; renaming must not
    // overwrite it.
    EXPECT_FALSE(reg.renameValue(QStringLiteral("New"), QStringLiteral("OTHER")));
    EXPECT_FALSE(reg.renameValue(QStringLiteral("Gone"), QStringLiteral("X")));
    EXPECT_EQ(reg.readString(QStringLiteral("new")), QStringLiteral("o"));
    EXPECT_TRUE(reg.deleteValue(QStringLiteral("other")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("other")));
    EXPECT_EQ(reg.getValueNames(), QStringList(QStringLiteral("New")));

    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software"), false));
    EXPECT_TRUE(reg.deleteKey(QStringLiteral("Tree")));
    reg.closeKey();
    // The handle was closed first, so the deletion has reached the file and must still hold when
    // the store is read anew.
    Registry::reloadStore();
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Software\\Tree")));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\Software")));
}

TEST_F(RegistryTest, MissingValuesAndValuesOfAnotherType)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(kOptions, true));
    reg.writeString(QStringLiteral("S"), QStringLiteral("s"));
    reg.writeExpandString(QStringLiteral("E"), QStringLiteral("e"));
    reg.writeInteger(QStringLiteral("I"), 5);
    reg.writeBinary(QStringLiteral("B"), QByteArray("b"));

    enum Read { String, Integer, Bool, Binary };
    // The values are stored under capital letters. The rows that read them with success use small
    // letters, so they also check that the lookup ignores case; the error texts repeat the name
    // that was asked for.
    const struct
    {
        const char *name;
        Read read;
        const char *error; // nullptr: the read succeeds
    } cases[] = {
        {"Missing", String, nullptr}, // a missing string reads as ""
        {"Missing", Integer, "Failed to get data for 'Missing'"},
        {"Missing", Bool, "Failed to get data for 'Missing'"},
        {"Missing", Binary, "Failed to get data for 'Missing'"},
        {"s", String, nullptr},
        {"e", String, nullptr},
        {"i", Integer, nullptr},
        {"i", Bool, nullptr},
        {"b", Binary, nullptr},
        {"I", String, "Invalid data type for 'I'"},
        {"B", String, "Invalid data type for 'B'"},
        {"S", Integer, "Invalid data type for 'S'"},
        {"E", Integer, "Invalid data type for 'E'"},
        {"B", Integer, "Invalid data type for 'B'"},
        {"S", Bool, "Invalid data type for 'S'"},
        {"S", Binary, "Invalid data type for 'S'"},
        {"I", Binary, "Invalid data type for 'I'"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(std::string(c.name) + " read as " + std::to_string(c.read));
        try {
            switch (c.read) {
            case String: reg.readString(name); break;
            case Integer: reg.readInteger(name); break;
            case Bool: reg.readBool(name); break;
            case Binary: reg.readBinary(name); break;
            }
            // Reached only when the read did not raise, and fails if the row expected an error.
            EXPECT_EQ(c.error, nullptr);
        } catch (const RegistryError &e) {
            // Also covers an unexpected exception: c.error is then null, which EXPECT_STREQ treats
            // as different from a text.
            EXPECT_STREQ(e.what(), c.error);
        }
    }

    // The lenient forms answer only for a value of their own type.
    EXPECT_EQ(reg.tryString(QStringLiteral("E")), QStringLiteral("e"));
    EXPECT_EQ(reg.tryString(QStringLiteral("I")), std::nullopt);
    EXPECT_EQ(reg.tryString(QStringLiteral("Missing")), std::nullopt);
    EXPECT_EQ(reg.tryInteger(QStringLiteral("I")), 5);
    EXPECT_EQ(reg.tryInteger(QStringLiteral("S")), std::nullopt);
    EXPECT_EQ(reg.tryBinary(QStringLiteral("B")), QByteArray("b"));
    EXPECT_EQ(reg.tryBinary(QStringLiteral("I")), std::nullopt);
}

TEST_F(RegistryTest, AwkwardTextsAndBlobsSurviveTheFile)
{
    // Holds the 32 characters from U+0000 to U+001F and U+007F, 33 in all, the line breaks and the
    // terminator of C strings among them.
    QString controls;
    for (char16_t u = 0; u < 0x20; ++u)
        controls.append(QChar(u));
    controls.append(QChar(0x7f));
    const QStringList texts = {
        QString(),
        QStringLiteral("line1\nline2\r\nline3\r"),
        QStringLiteral("quote \" and backslash \\ and \\\\"),
        QStringLiteral("]"),
        QStringLiteral("[HKEY_CURRENT_USER\\Software]"),
        QStringLiteral("="),
        QStringLiteral("\"Name\"=sz:\"x\""),
        QStringLiteral("@"),
        QStringLiteral("; not a comment"),
        QStringLiteral("#"),
        QStringLiteral("%25 %u0041 % %%"),
        QStringLiteral("\\u0041 \\"),
        QStringLiteral("  spaces around  "),
        QStringLiteral("Zürich 東京 😀 \u00a0\u2028\ufeff"),
        controls,
        QString(QChar(0xd800)) + QStringLiteral("lone surrogates") + QChar(0xdc00),
    };
    // Each byte value from 0 to 255 once.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QList<QByteArray> blobs = {QByteArray(), QByteArray(1, '\0'), all};

    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Texts"), true));
        for (const QString &t : texts)
            reg.writeString(t, t); // as name and as data
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Expand"), true));
        for (int i = 0; i < texts.size(); ++i)
            reg.writeExpandString(QString::number(i), texts.at(i));
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Blobs"), true));
        for (int i = 0; i < blobs.size(); ++i)
            reg.writeBinary(QString::number(i), blobs.at(i));
        // A backslash separates key names and an empty text names no key, so such texts are left
        // out here. The level "Below" shows that each remaining text also works in the middle of a
        // path.
        for (const QString &t : texts)
            if (!t.isEmpty() && !t.contains(QLatin1Char('\\')))
                reg.createKey(QStringLiteral("\\Software\\Keys\\") + t + QStringLiteral("\\Below"));
    }

    // In place before the reload, so warnings given while the file is read are caught; the list
    // must still be empty at the end of the test.
    WarningCatcher warnings;
    Registry::reloadStore();
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Texts")));
    EXPECT_EQ(reg.getValueNames(), texts);
    for (const QString &t : texts) {
        EXPECT_EQ(reg.getDataType(t), RegDataType::String) << qPrintable(t);
        EXPECT_EQ(reg.readString(t), t);
    }
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Expand")));
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reg.getDataType(QString::number(i)), RegDataType::ExpandString);
        EXPECT_EQ(reg.readString(QString::number(i)), texts.at(i));
    }
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Blobs")));
    for (int i = 0; i < blobs.size(); ++i)
        EXPECT_EQ(reg.readBinary(QString::number(i)), blobs.at(i)) << i;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Keys")));
    QStringList keyNames;
    for (const QString &t : texts)
        if (!t.isEmpty() && !t.contains(QLatin1Char('\\'))) {
            keyNames.append(t);
            EXPECT_TRUE(reg.keyExists(t + QStringLiteral("\\Below"))) << qPrintable(t);
        }
    // Keys come in the store's order and keyNames in that of the table, so both are sorted before
    // they are compared.
    QStringList listed = reg.getKeyNames();
    std::sort(listed.begin(), listed.end());
    std::sort(keyNames.begin(), keyNames.end());
    EXPECT_EQ(listed, keyNames);
    EXPECT_EQ(warnings.messages, QStringList());
}

TEST_F(RegistryTest, UnreadableLinesAreSkippedAndTheRestLoads)
{
    const struct
    {
        const char *text;
        bool warns;
    } lines[] = {
        {"; a comment", false},
        {"\"Orphan\"=dword:1", true}, // before any key
        {"[HKEY_CURRENT_USER\\Software\\Good]", false},
        {"\"A\"=dword:1", false},
        {"\"B\"=dword:12x", true},
        {"\"C\"=dword:4294967295", true}, // beyond 32 bits
        {"\"D\"=hex:0g", true},
        {"\"E\"=hex:1,2", true},
        {"\"F\"=sz:\"no closing quote", true},
        {"\"G\"=sz:\"unknown \\q escape\"", true},
        {"\"H\"=sz:\"x\" trailing", true},
        {"\"I\"=qword:1", true},
        {"\"J\"", true},
        {"garbage", true},
        {"\"K\"=sz:\"\xff\xfe\"", true}, // not UTF-8
        {"  \"L\" = sz:\"ok\"  ", false},
        {"", false},
        {"[HKEY_NOWHERE\\Software]", true},
        {"\"M\"=dword:1", false}, // skipped with its section
        {"[HKEY_CURRENT_USER\\Software\\Bad%zzName]", true},
        {"\"N\"=dword:1", false},
        {"[HKEY_CURRENT_USER\\Software\\Good]", false},
        {"\"O\"=expand:\"ok\"", false},
        {"@=hex:", false},
        {"# another comment", false},
    };
    QByteArray text;
    // Lines end in CR and LF here, while the store's own lines end in LF, so the reader has to
    // accept both.
    for (const auto &l : lines)
        text += QByteArray(l.text) + "\r\n";
    replaceFile(file(), text);

    // Set up before the first access to the store, because the warnings come when the file is
    // read.
    WarningCatcher warnings;
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Good")));
    // File order again: A and L from the first section of the key, O and the default value from
    // the second.
    EXPECT_EQ(reg.getValueNames(),
              QStringList({QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("O"), QString()}));
    EXPECT_EQ(reg.readString(QStringLiteral("L")), QStringLiteral("ok"));
    // "hex:" without digits is a valid value of no bytes, not a missing one.
    EXPECT_EQ(reg.readBinary(QString()), QByteArray());
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software")));
    // The key with the faulty escape "%zz" must not appear under any spelling.
    EXPECT_EQ(reg.getKeyNames(), QStringList(QStringLiteral("Good")));

    QStringList expected;
    for (int i = 0; i < int(std::size(lines)); ++i)
        if (lines[i].warns)
            expected.append(QStringLiteral("line %1:").arg(i + 1));
    // An ASSERT, because the loop below takes the warnings by index and needs as many as there are
    // expected lines.
    ASSERT_EQ(warnings.messages.size(), expected.size()) << qPrintable(warnings.messages.join(QLatin1Char('\n')));
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(warnings.messages.at(i).contains(expected.at(i))) << qPrintable(warnings.messages.at(i));
        EXPECT_TRUE(warnings.messages.at(i).contains(file())) << qPrintable(warnings.messages.at(i));
    }

    // The next write leaves a clean file.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Good"), false));
    reg.writeInteger(QStringLiteral("A"), 2);
    reg.closeKey();
    // Emptied before the reload, so that only warnings about the newly written file are counted.
    warnings.messages.clear();
    Registry::reloadStore();
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\Software\\Good")));
    EXPECT_EQ(warnings.messages, QStringList());
}

// Key paths stop at the registry's own limits, 512 names deep and 255
// characters a name: every key's section names its whole path, so a deeper
// key would make the file grow with the square of its depth.
TEST_F(RegistryTest, KeysBeyondTheRegistryLimitsAreRefused)
{
    // Joins the given number of levels, each with its backslash: deepPath(2) is "\k\k".
    const auto deepPath = [](int levels, const QString &name = QStringLiteral("k")) {
        QString path;
        for (int i = 0; i < levels; ++i)
            path += QLatin1Char('\\') + name;
        return path;
    };
    Registry reg;
    // The rows stand on both sides of each limit: 512 levels and 513, 255 characters and 256. The
    // refusal counts key names from 1, so the first name of the path is "key name 1".
    const struct
    {
        QString path;
        const char *refusal; // nullptr: accepted
    } cases[] = {
        {deepPath(512), nullptr},
        {deepPath(513), "the key path has 513 levels, more than the 512"},
        {deepPath(3000), "the key path has 3000 levels, more than the 512"},
        {deepPath(2, QString(255, u'n')), nullptr},
        {deepPath(2, QString(256, u'n')), "key name 1 of the path has 256 characters, more than the 255"},
    };
    for (const auto &c : cases) {
        // Traced by length and not by text, as the paths are long: 512 levels of "\k" are 1024
        // characters.
        SCOPED_TRACE(c.path.size());
        if (!c.refusal) {
            EXPECT_TRUE(reg.createKey(c.path));
            EXPECT_TRUE(reg.keyExists(c.path));
            EXPECT_TRUE(reg.openKey(c.path, true));
            continue;
        }
        try {
            reg.createKey(c.path);
            ADD_FAILURE() << "created";
        } catch (const RegistryError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Failed to create key '"))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.refusal))) << e.what();
        }
        // For the same path createKey() raises, while openKey() asked to create it only returns
        // false. Neither may leave a part of the path that makes the whole one exist.
        EXPECT_FALSE(reg.openKey(c.path, true));
        EXPECT_FALSE(reg.keyExists(c.path));
        // Relative to an open key the whole path counts.
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\k"), true));
        // Dropping the first backslash makes the path relative to \k, so 513 levels become 514.
        EXPECT_FALSE(reg.openKey(c.path.mid(1), true));
        reg.closeKey();
    }
}

// A file with a key deeper than the limit loads without it (with a
// warning), so the next write stays as small at any depth.
TEST_F(RegistryTest, DeepKeysInTheFileAreSkippedAndNotWrittenBack)
{
    QList<qint64> written;
    // Both depths are beyond 512, so both deep keys are dropped and the two files written back
    // must have the same size.
    for (int depth : {600, 3000}) {
        SCOPED_TRACE(depth);
        QByteArray text = "[HKEY_CURRENT_USER\\Software\\Kept]\n\"A\"=dword:1\n[HKEY_CURRENT_USER";
        for (int i = 0; i < depth; ++i)
            text += "\\k";
        text += "]\n\"Deep\"=dword:2\n";
        replaceFile(file(), text);
        Registry::reloadStore();

        WarningCatcher warnings;
        {
            Registry reg;
            ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Kept"), false));
            // Without a change there would be nothing to write, and the size measured below would
            // be that of the file put there by the test.
            reg.writeInteger(QStringLiteral("B"), 3); // the store is written when the handle goes
            EXPECT_FALSE(reg.keyExists(QStringLiteral("\\k")));
        }
        ASSERT_EQ(warnings.messages.size(), 1);
        EXPECT_TRUE(warnings.messages[0].contains(QStringLiteral("line 3:"))) << qPrintable(warnings.messages[0]);
        EXPECT_TRUE(warnings.messages[0].contains(QStringLiteral("levels, more than the 512")))
            << qPrintable(warnings.messages[0]);
        written << QFileInfo(file()).size();
        // The search minds the case, so "\Kept" does not match the small "\k" of the deep key.
        EXPECT_FALSE(fileText().contains(QStringLiteral("\\k"))) << depth;
    }
    EXPECT_EQ(written[0], written[1]);
    // Even the smaller depth would exceed this if its key were written back: 600 levels of "\k"
    // alone are 1200 bytes.
    EXPECT_LT(written[1], 1000);

    // Names longer than 255 characters are skipped alike.
    replaceFile(file(), "[HKEY_CURRENT_USER\\" + QByteArray(256, 'n') + "]\n\"V\"=dword:1\n");
    Registry::reloadStore();
    WarningCatcher warnings;
    Registry reg;
    EXPECT_FALSE(reg.keyExists(QLatin1Char('\\') + QString(256, u'n')));
    ASSERT_EQ(warnings.messages.size(), 1);
    EXPECT_TRUE(warnings.messages[0].contains(QStringLiteral("more than the 255"))) << qPrintable(warnings.messages[0]);
}

TEST_F(RegistryTest, SeesWhatOtherWritersLeaveAndKeepsItsOwnChanges)
{
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Shared"), true));
        reg.writeInteger(QStringLiteral("Mine"), 1);
    }
    // Stays open through the whole test, to show that an open handle follows changes of the file
    // without a reload.
    Registry reader;
    ASSERT_TRUE(reader.openKeyReadOnly(QStringLiteral("\\Software\\Shared")));
    EXPECT_EQ(reader.readInteger(QStringLiteral("Mine")), 1);

    replaceFile(file(), "[HKEY_CURRENT_USER\\Software\\Shared]\n\"Theirs\"=dword:2\n");
    // No change of this process is waiting at this point, so the other writer's file counts in
    // full and the value missing from it is gone.
    EXPECT_FALSE(reader.valueExists(QStringLiteral("Mine")));
    EXPECT_EQ(reader.readInteger(QStringLiteral("Theirs")), 2);

    // Changes are written when the handle closes its key; until then they
    // stay on top of whatever another writer leaves.
    Registry writer;
    ASSERT_TRUE(writer.openKey(QStringLiteral("\\Software\\Shared"), false));
    // Waits in memory until closeKey(), which the look at the file two lines below confirms.
    writer.writeInteger(QStringLiteral("Mine"), 3);
    writer.writeInteger(QStringLiteral("Theirs"), 3);
    EXPECT_FALSE(fileText().contains(QStringLiteral("Mine")));
    replaceFile(file(), "[HKEY_CURRENT_USER\\Software\\Shared]\n\"Theirs\"=dword:4\n\"Other\"=sz:\"x\"\n");
    // The waiting changes lie over the new file: Mine is 3 though the file lacks it, Theirs is 3
    // and not the file's 4, and Other, which this process did not touch, comes from the file.
    EXPECT_EQ(reader.readInteger(QStringLiteral("Mine")), 3);
    EXPECT_EQ(reader.readInteger(QStringLiteral("Theirs")), 3);
    EXPECT_EQ(reader.readString(QStringLiteral("Other")), QStringLiteral("x"));
    writer.closeKey();

    // After the reload only the file counts, so the merged state must have been written and not
    // just shown.
    Registry::reloadStore();
    EXPECT_EQ(reader.readInteger(QStringLiteral("Mine")), 3);
    EXPECT_EQ(reader.readInteger(QStringLiteral("Theirs")), 3);
    EXPECT_EQ(reader.readString(QStringLiteral("Other")), QStringLiteral("x"));
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRaisesOnTheNextWrite)
{
    // A plain file stands where a folder is needed. That stops the write whatever rights the user
    // has, which taking away permissions would not.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useFile(blocker.fileName() + QStringLiteral("/registry.ini")); // a folder that cannot be made

    // Declared before the handle and so destroyed after it; a warning given when the handle goes
    // is still caught.
    WarningCatcher warnings;
    Registry reg;
    ASSERT_TRUE(reg.openKey(kOptions, true));
    // The first write changes only the memory and succeeds; the failure shows when closeKey()
    // tries to write the file, and then as a warning.
    reg.writeInteger(QStringLiteral("A"), 1);
    reg.closeKey();
    ASSERT_EQ(warnings.messages.size(), 1);
    EXPECT_TRUE(warnings.messages.first().contains(QStringLiteral("Cannot write the registry file")));

    ASSERT_TRUE(reg.openKey(kOptions, false));
    EXPECT_EQ(reg.readInteger(QStringLiteral("A")), 1); // still there for this process
    // Raises because the change before it could not be stored; reading, one line above, goes on
    // working.
    EXPECT_THROW(reg.writeInteger(QStringLiteral("B"), 2), RegistryError);
}

// A store that stops being written is said once, however often it is
// tried again, with the file and the system's reason; the notice may read
// the store meanwhile. Once a write succeeds the failure is gone, and the
// next one is said again.
TEST_F(RegistryTest, AStoreThatCannotBeWrittenIsSaidOnceUntilItIsWrittenAgain)
{
    QStringList said;
    QStringList readMeanwhile;
    // Returns the notice set before, which the end of the test puts back. The new one opens a
    // handle of its own, so it must be called at a point where the store can be used.
    const Registry::WriteFailureNotice before = Registry::setWriteFailureNotice([&](const QString &Text) {
        said << Text;
        Registry reader;
        readMeanwhile << (reader.openKeyReadOnly(kOptions) ? reader.readString(QStringLiteral("Kept")) : QString());
    });
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kOptions, true));
        reg.writeString(QStringLiteral("Kept"), QStringLiteral("here"));
        reg.closeKey();
    }
    ASSERT_TRUE(said.isEmpty());
    EXPECT_EQ(Registry::writeFailure(), QString());
    {
        // While this object lives no file may grow beyond 0 bytes, so writing the store fails with
        // the system's text "File too large".
        tamzo::testsupport::FileSizeLimit full(0);
        // Attempt 0 goes into memory and fails only on closing. Attempts 1 and 2 raise in
        // writeInteger() and their values are not taken, so the change left waiting is the 0 that
        // the file must show later.
        for (int attempt = 0; attempt < 3; ++attempt) {
            Registry reg;
            ASSERT_TRUE(reg.openKey(kOptions, true));
            try {
                reg.writeInteger(QStringLiteral("Attempt"), attempt);
            } catch (const RegistryError &) {
                // The second and third: the store still cannot be written.
            }
            // Tries again to write the waiting change and fails again, yet the notice is given for
            // the first failure only.
            reg.closeKey();
        }
    }
    const QString failure = QStringLiteral("Cannot write the registry file %1: File too large").arg(file());
    EXPECT_EQ(said, QStringList{failure});
    // One entry, as the notice ran once, and with the stored text, so the store could be read
    // during the notice.
    EXPECT_EQ(readMeanwhile, QStringList{QStringLiteral("here")});
    EXPECT_EQ(Registry::writeFailure(), failure);

    // Room again: the change waiting is written, and the failure is gone.
    {
        Registry reg;
        // This handle changes nothing itself; closing it is enough to write what an earlier handle
        // left waiting.
        ASSERT_TRUE(reg.openKey(kOptions, true));
        reg.closeKey();
    }
    EXPECT_EQ(Registry::writeFailure(), QString());
    EXPECT_TRUE(fileText().contains(QStringLiteral("\"Attempt\"=dword:0")));
    {
        // Declared before the handle, so the limit still holds when the handle is destroyed at the
        // end of the block.
        tamzo::testsupport::FileSizeLimit full(0);
        Registry reg;
        ASSERT_TRUE(reg.openKey(kOptions, true));
        reg.writeInteger(QStringLiteral("Attempt"), 9);
        reg.closeKey();
    }
    // The text is the same both times. It is given again because a write succeeded in between.
    EXPECT_EQ(said, (QStringList{failure, failure}));
    // The notice refers to local lists of this test, so the earlier one is put back before they
    // go.
    Registry::setWriteFailureNotice(before);
}

// Where a full disk stops the write of the store: its first byte, the
// middle of a store larger than a write buffer, and the last buffered
// piece that only the commit writes.
struct RegistryFullDiskCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char *name;
    // The most bytes a file may hold while the disk counts as full.
    qint64 limit;
    int valueBytes; // the size of the value that makes the store grow
};

class RegistryOnAFullDisk : public RegistryTest, public ::testing::WithParamInterface<RegistryFullDiskCase>
{
};

// The earlier store stays byte for byte, a warning names the file with
// the system's words, the next write raises with them, and nothing is left
// beside the store; once there is room again the change is written.
TEST_P(RegistryOnAFullDisk, KeepsTheEarlierStoreAndSaysWhy)
{
    const RegistryFullDiskCase c = GetParam();
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kOptions, true));
        reg.writeString(QStringLiteral("Kept"), QStringLiteral("the earlier value"));
        reg.closeKey();
    }
    QFile stored(file());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray earlier = stored.readAll();
    stored.close();
    // Makes sure that there is something to lose; if nothing had been stored, the later comparison
    // would match an empty file with an empty file.
    ASSERT_TRUE(earlier.contains("the earlier value"));

    WarningCatcher warnings;
    // Lives longer than the limit below, because the same handle must write its waiting change
    // once there is room.
    Registry reg;
    QString raised;
    {
        tamzo::testsupport::FileSizeLimit full(c.limit);
        ASSERT_TRUE(reg.openKey(kOptions, true));
        reg.writeString(QStringLiteral("Big"), QString(c.valueBytes, QLatin1Char('b')));
        // Here the file is written and the limit met; the failure comes out as a warning, not as
        // an exception.
        reg.closeKey();
        // Opening still works, since the key is in memory; only the write after it raises.
        ASSERT_TRUE(reg.openKey(kOptions, true));
        try {
            reg.writeInteger(QStringLiteral("Next"), 1);
        } catch (const RegistryError &e) {
            raised = QString::fromUtf8(e.what());
        }
    }
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll() == earlier) << "the store was changed on a full disk";
    stored.close();
    // Must not be empty, as first() is called on the list next. Only the first warning is
    // compared, since later attempts may add more.
    ASSERT_FALSE(warnings.messages.isEmpty());
    EXPECT_EQ(warnings.messages.first().toStdString(),
              QStringLiteral("Cannot write the registry file %1: File too large").arg(file()).toStdString());
    EXPECT_TRUE(raised.endsWith(QStringLiteral(": File too large"))) << raised.toStdString();
    // The store and its lock file are all that may be there; a temporary file left by the failed
    // write would show up as a third entry.
    EXPECT_EQ(tamzo::testsupport::FolderEntries(m_dir.path()),
              (QStringList{QStringLiteral("registry.ini"), QStringLiteral("registry.ini.lock")}))
        << "no temporary file is left";

    // Does not raise any more, because the limit is gone and the store can be written. The value
    // "Big", waiting since the failure, reaches the file with it.
    reg.writeInteger(QStringLiteral("Next"), 2);
    reg.closeKey();
    Registry::reloadStore();
    ASSERT_TRUE(reg.openKeyReadOnly(kOptions));
    EXPECT_EQ(reg.readString(QStringLiteral("Big")), QString(c.valueBytes, QLatin1Char('b')));
    EXPECT_EQ(reg.readString(QStringLiteral("Kept")), QStringLiteral("the earlier value"));
}

// With the limit of 100000 the value of 300000 bytes is stopped while it is being written. With
// 4000 the value of 10000 bytes is still in the buffer and fails only at the commit.
INSTANTIATE_TEST_SUITE_P(Writes, RegistryOnAFullDisk,
                         ::testing::Values(RegistryFullDiskCase{"AtTheStart", 0, 300000},
                                           RegistryFullDiskCase{"InTheMiddle", 100000, 300000},
                                           RegistryFullDiskCase{"AtCommit", 4000, 10000}),
                         [](const auto &info) { return std::string(info.param.name); });

// A child process rewrites the store in a tight loop and is killed at some
// moment; the store must then hold one whole write of the child.
TEST_F(RegistryTest, AKilledWriterLeavesAWholeStore)
{
    const QString filler(100000, QLatin1Char('x')); // so that a write takes a while
    // One write of the store per call, made when the handle goes. All four values derive from i,
    // with First and Last around the large ones, so a mixture of two rounds would show as a
    // mismatch. The blob takes only the low byte of i: round 300 fills it with 300 - 256 = 44.
    const auto writeRound = [&](int i) {
        Registry reg;
        reg.openKey(QStringLiteral("\\Software\\Crash"), true);
        reg.writeInteger(QStringLiteral("First"), i);
        reg.writeString(QStringLiteral("Text"), QString::number(i) + filler);
        reg.writeBinary(QStringLiteral("Blob"), QByteArray(65536, char(i)));
        reg.writeInteger(QStringLiteral("Last"), i);
    };
    // Gives no value while the key does not exist, as in the first round before the child has
    // written anything.
    const auto lastWritten = [] {
        Registry reg;
        return reg.openKeyReadOnly(QStringLiteral("\\Software\\Crash")) ? reg.tryInteger(QStringLiteral("Last")) : std::nullopt;
    };

    // A fixed seed gives the same delays on each run, though where the kill meets the child still
    // depends on timing.
    std::mt19937 random(12345);
    const pid_t parent = getpid();
    int start = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) { // never back into the test framework
            try {
                // The parent's number was taken before the fork. If the test process dies, the
                // child gets another parent and the loop ends, so no writer runs on alone.
                for (int i = start; getppid() == parent; ++i)
                    writeRound(i);
            } catch (...) {
                _exit(1);
            }
            // Returning from the test body would run the fixture's teardown in the child too and
            // remove the folder that the parent is still using.
            _exit(0);
        }
        // Let it write a few times, then kill it at a random moment.
        bool written = false;
        // Waits for at most 60000 steps of a millisecond or more, about a minute, so a child that
        // does not write cannot hang the test.
        for (int wait = 0; wait < 60000 && !written; ++wait) {
            const std::optional<int> last = lastWritten();
            // The store still holds the previous round's result at first. If that was 9, start is
            // 10 and the wait ends at 13, which only the new child can have written.
            written = last && *last >= start + 3;
            if (!written)
                usleep(1000);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so no write can follow while the store is being
        // checked.
        waitpid(child, &status, 0);
        // Checked only after the kill, so that a failure here leaves no child running.
        ASSERT_TRUE(written) << "the writer never wrote";

        // Caught from before the reload, because a file cut short would show as unreadable lines.
        WarningCatcher warnings;
        Registry::reloadStore();
        Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Crash")));
        const int last = reg.readInteger(QStringLiteral("Last"));
        // At least, not exactly: the child goes on writing between the last look and the kill.
        EXPECT_GE(last, start + 3);
        EXPECT_EQ(reg.readInteger(QStringLiteral("First")), last);
        EXPECT_EQ(reg.readString(QStringLiteral("Text")), QString::number(last) + filler);
        EXPECT_EQ(reg.readBinary(QStringLiteral("Blob")), QByteArray(65536, char(last)));
        EXPECT_EQ(warnings.messages, QStringList());
        // The numbers go on rising from round to round, so an old store cannot be taken for the
        // work of the next child.
        start = last + 1;
    }
    // A killed writer leaves no lock that stops the next one.
    writeRound(-1);
    Registry::reloadStore();
    // The children count upwards from 0, so -1 can only come from the write just made by this
    // process.
    EXPECT_EQ(lastWritten(), -1);
}

} // namespace
