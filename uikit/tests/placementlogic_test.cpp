#include "uikit/placementlogic.h"

#include <gtest/gtest.h>

#include <map>

using namespace tamzo;

namespace {

// A registry in memory: values by "root|key|name".
class MemoryRegistry : public TRegistryAccess
{
public:
    // The prefix ends in '|', so looking for "K" does not match values under "K2". A key exists
    // here only through its own values: one that has nothing but subkeys is reported as missing.
    bool KeyExists(TRegKey root, const QString &key) override
    {
        const QString prefix = QString::number(root) + '|' + key + '|';
        for (const auto &entry : values)
            if (entry.first.startsWith(prefix))
                return true;
        return false;
    }
    // An absent value gives nullopt, which keeps it apart from a stored value that is empty.
    std::optional<TRegValue> ReadValue(TRegKey root, const QString &key, const QString &name) override
    {
        auto it = values.find(Id(root, key, name));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    // Replaces the whole entry, so the type and data of an earlier value under the same name do
    // not linger.
    bool WriteString(TRegKey root, const QString &key, const QString &name, const QString &value) override
    {
        TRegValue v;
        v.Type = platform::RegDataType::String;
        v.Text = value;
        values[Id(root, key, name)] = v;
        return true;
    }
    bool WriteInteger(TRegKey root, const QString &key, const QString &name, qint32 value) override
    {
        TRegValue v;
        v.Type = platform::RegDataType::Integer;
        v.Integer = value;
        values[Id(root, key, name)] = v;
        return true;
    }
    // Files the value under hkCurrentUser and key "K"; the tests have to read with the same root
    // and key to find it.
    void Put(const QString &name, const TRegValue &value) { values[Id(hkCurrentUser, "K", name)] = value; }

    // The one place that builds the map key. KeyExists() relies on this order of root, key and
    // name for its prefix search.
    static QString Id(TRegKey root, const QString &key, const QString &name)
    {
        return QString::number(root) + '|' + key + '|' + name;
    }
    std::map<QString, TRegValue> values;
};

TRegValue Text(const QString &text, platform::RegDataType type = platform::RegDataType::String)
{
    TRegValue v;
    v.Type = type;
    v.Text = text;
    return v;
}

TRegValue Bytes(const QByteArray &bytes)
{
    TRegValue v;
    v.Type = platform::RegDataType::Binary;
    v.Binary = bytes;
    return v;
}

} // namespace

// In the first row ".." removes "X", and the outer backslashes fall away, leaving "Software\Y".
// Doubled backslashes and "." vanish too, so different spellings of a path end up as the same key.
TEST(PlacementPaths, OptimizePathsNormalises)
{
    struct Case
    {
        QStringList pieces;
        const char *expected;
    } cases[] = {
        {{"\\Software\\X\\..\\Y\\"}, "Software\\Y"},
        {{"a\\b\\..\\c"}, "a\\c"},
        {{"a\\\\b\\.\\c\\"}, "a\\b\\c"},
        {{"..\\x"}, "x"},                        // nothing to go up from
        {{"a\\b\\c\\...\\d"}, "a\\d"},           // three dots go up two
        {{"first\\one", "\\root\\two", "three"}, "root\\two\\three"}, // starts at the last rooted piece
        {{"sub", "value"}, "sub\\value"},
        {{"", ""}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OptimizePaths(c.pieces), QString::fromLatin1(c.expected)) << c.pieces.join(" | ").toStdString();
}

// The last segment of the joined path becomes the value name and everything before it the key.
TEST(PlacementPaths, ComposesKeyAndValueName)
{
    TRegValuePath p = ComposeValuePath(hkCurrentUser, "Software\\Tamzo Test\\Screens", "", "fProbe\\NormPos");
    EXPECT_EQ(p.Key, "Software\\Tamzo Test\\Screens\\fProbe");
    EXPECT_EQ(p.Name, "NormPos");

    // The current sub-path goes between the application's path and the
    // value path; a value path's ".." climbs out of it.
    p = ComposeValuePath(hkCurrentUser, "Software\\Tamzo Test", "Layouts\\Wide", "fProbe\\PM");
    EXPECT_EQ(p.Key, "Software\\Tamzo Test\\Layouts\\Wide\\fProbe");
    EXPECT_EQ(p.Name, "PM");
    p = ComposeValuePath(hkCurrentUser, "Software\\Tamzo Test", "Layouts", "..\\fProbe\\PM");
    // "Layouts" is entered and then left again by "..", so the sub-path has no trace in the key.
    EXPECT_EQ(p.Key, "Software\\Tamzo Test\\fProbe");

    // No application path: the value path alone.
    p = ComposeValuePath(hkCurrentUser, "", "", "fProbe\\ShowCmd");
    EXPECT_EQ(p.Key, "fProbe");
    EXPECT_EQ(p.Name, "ShowCmd");
}

TEST(PlacementPaths, RelativeKeyDropsOnlyItsOwnRootPrefix)
{
    // Long and short spellings of the root names, each with the root it belongs to.
    struct Prefix
    {
        const char *text;
        TRegKey root;
    } prefixes[] = {
        {"HKEY_CLASSES_ROOT\\", hkClassesRoot}, {"HKEY_CURRENT_USER\\", hkCurrentUser},
        {"HKEY_LOCAL_MACHINE\\", hkLocalMachine}, {"HKEY_USERS\\", hkUsers},
        {"HKEY_PERFORMANCE_DATA\\", hkPerformanceData}, {"HKEY_CURRENT_CONFIG\\", hkCurrentConfig},
        {"HKEY_DYN_DATA\\", hkDynData}, {"HKCR\\", hkClassesRoot}, {"HKCU\\", hkCurrentUser},
        {"HKLM\\", hkLocalMachine}, {"HKUS\\", hkUsers}, {"HKPD\\", hkPerformanceData},
        {"HKCC\\", hkCurrentConfig}, {"HKDD\\", hkDynData},
    };
    for (const Prefix &p : prefixes) {
        const QString key = QString::fromLatin1(p.text) + "Software\\Probe";
        EXPECT_EQ(RelativeKey(p.root, key), "Software\\Probe") << p.text;
        // One leading backslash before the root name is accepted and dropped along with it.
        EXPECT_EQ(RelativeKey(p.root, "\\" + key), "Software\\Probe") << p.text;
        // Picks a root that differs from the row's own in every case. With it the text must come
        // back whole, prefix included, because a prefix is removed only when it names the root
        // being used.
        const TRegKey other = p.root == hkCurrentUser ? hkLocalMachine : hkCurrentUser;
        EXPECT_EQ(RelativeKey(other, key), key) << p.text;
    }
    // Case-sensitive, and a prefix needs its backslash.
    EXPECT_EQ(RelativeKey(hkCurrentUser, "hkcu\\Software"), "hkcu\\Software");
    EXPECT_EQ(RelativeKey(hkCurrentUser, "HKCUSoftware"), "HKCUSoftware");
    // Only the first matching prefix is looked at.
    EXPECT_EQ(RelativeKey(hkCurrentUser, "HKCU\\HKCU\\X"), "HKCU\\X");
}

TEST(PlacementWords, WordsAreRunsOfNonDelimiters)
{
    // Words count from 1, and a run of delimiters separates only once: in ",, 7 ,, 8" the second
    // word is "8", with no empty words between the commas. Asking for a word past the last gives
    // an empty text.
    const QString delims = QStringLiteral(" ,");
    EXPECT_EQ(ExtractWord(1, "10,20,abc,300", delims), "10");
    EXPECT_EQ(ExtractWord(3, "10,20,abc,300", delims), "abc");
    EXPECT_EQ(ExtractWord(2, ",, 7 ,, 8", delims), "8");
    EXPECT_EQ(ExtractWord(5, "1,2,3,4", delims), "");
    // Positions count from 0, unlike word numbers: the "8" is the ninth character. A word that
    // does not exist gives -1.
    EXPECT_EQ(WordPosition(2, ",, 7 ,, 8", delims), 8);
    EXPECT_EQ(WordPosition(3, "1,2", delims), -1);
    // A character above 255 never delimits.
    EXPECT_EQ(ExtractWord(1, QString::fromUtf8("a\u2028b,c"), QString::fromUtf8("\u2028,")),
              QString::fromUtf8("a\u2028b"));
}

TEST(PlacementRegistry, TypedIntegerRead)
{
    MemoryRegistry registry;
    TRegValue dword;
    dword.Type = platform::RegDataType::Integer;
    dword.Integer = -7;
    registry.Put("dword", dword);
    registry.Put("text", Text("96"));
    registry.Put("negative", Text("-120"));
    registry.Put("wide", Text("4294967396")); // 2^32 + 100: its low 32 bits
    registry.Put("expand", Text("144", platform::RegDataType::ExpandString));
    registry.Put("words", Text("ninety-six"));
    // Binary data is read with the lowest byte first: 60 00 00 00 is 0x60, which is 96.
    registry.Put("bin4", Bytes(QByteArray::fromHex("60000000")));
    // Of eight bytes the lower four count: 0x78 is 120, and the 1 in the upper half is dropped.
    registry.Put("bin8", Bytes(QByteArray::fromHex("7800000001000000")));
    // Fewer than four bytes are filled up with zeros: 2c 01 is 0x012c, or 300. By the same rule
    // the empty value below reads as 0, not as missing.
    registry.Put("bin2", Bytes(QByteArray::fromHex("2c01")));
    // Longer than eight bytes: no number, even though the first four would read as 96.
    registry.Put("bin12", Bytes(QByteArray::fromHex("600000000000000000000000")));
    registry.Put("empty", Bytes(QByteArray()));
    // Its type is left as the constructor sets it, and such a value gives no number.
    TRegValue unknown;
    registry.Put("unknown", unknown);

    struct Case
    {
        const char *name;
        std::optional<qint32> expected;
    } cases[] = {
        {"dword", -7},    {"text", 96},      {"negative", -120}, {"wide", 100},          {"expand", 144},
        {"words", {}},    {"bin4", 96},      {"bin8", 120},      {"bin2", 300},          {"bin12", {}},
        {"empty", 0},     {"unknown", {}},   {"missing", {}},
    };
    for (const Case &c : cases) {
        const TRegValuePath path{"K", QString::fromLatin1(c.name)};
        EXPECT_EQ(RegReadIntegerEx(registry, hkCurrentUser, path), c.expected) << c.name;
        // The fallback 42 is none of the expected numbers, so getting it means that no value was
        // read.
        EXPECT_EQ(RegReadIntegerDef(registry, hkCurrentUser, path, 42), c.expected.value_or(42)) << c.name;
    }
}

// An expandable text comes back as stored, with %TEMP% still in it. Binary data gives the default
// even where its bytes would be readable characters.
TEST(PlacementRegistry, StringReadTakesTextsOnly)
{
    MemoryRegistry registry;
    registry.Put("text", Text("10,20,30,40"));
    registry.Put("expand", Text("%TEMP%\\x", platform::RegDataType::ExpandString));
    registry.Put("bin", Bytes("ab"));
    EXPECT_EQ(RegReadStringDef(registry, hkCurrentUser, {"K", "text"}, "d"), "10,20,30,40");
    EXPECT_EQ(RegReadStringDef(registry, hkCurrentUser, {"K", "expand"}, "d"), "%TEMP%\\x");
    EXPECT_EQ(RegReadStringDef(registry, hkCurrentUser, {"K", "bin"}, "d"), "d");
    EXPECT_EQ(RegReadStringDef(registry, hkCurrentUser, {"K", "missing"}, "d"), "d");
}

TEST(PlacementTexts, NormalRectangleFromStoredText)
{
    // The window now: left 100, top 50, 640 x 480.
    struct Case
    {
        // The text holds left, top, right and bottom, and the expected rectangle does too. With
        // fpLocation alone the stored corner is kept and the present size added: 37 + 640 = 677,
        // 41 + 480 = 521. With fpSize alone the stored size, 517 - 37 = 480 by 361 - 41 = 320, is
        // added to the present corner: 580 and 370. Missing numbers are replaced one by one by
        // 100, 50, 640 and 480, the last two standing as right and bottom without the corner
        // added.
        const char *text;
        TPlacementOptions options;
        TPlacementRect expected;
    } cases[] = {
        {"37,41,517,361", fpSize | fpLocation, {37, 41, 517, 361}},
        // An invalid right stands for the width: width 640 - 37.
        {"37,41,abc,333", fpSize | fpLocation, {37, 41, 640, 333}},
        {"37,41,517,361", fpLocation, {37, 41, 677, 521}},   // size as it is
        {"37,41,517,361", fpSize, {100, 50, 580, 370}},      // place as it is
        {"-1200,41,-800,361", fpSize | fpLocation, {-1200, 41, -800, 361}}, // a screen left of the primary
        {"", fpSize | fpLocation, {100, 50, 640, 480}},
        {"37", fpSize | fpLocation, {37, 50, 640, 480}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RestoredNormalRect(c.text, c.options, 100, 50, 640, 480), c.expected) << c.text;
}

TEST(PlacementTexts, ShowCommandsAndStates)
{
    struct Case
    {
        // The rows 0, 4, 8, 10 and -1 match no state and return the fallback, wsMaximized; 5 and 9
        // count as normal, 6 and 7 as minimized.
        int showCmd;
        TWindowState expected;
    } cases[] = {
        {1, wsNormal},    {5, wsNormal},    {9, wsNormal},    {2, wsMinimized}, {6, wsMinimized},
        {7, wsMinimized}, {3, wsMaximized}, {0, wsMaximized}, {4, wsMaximized}, {8, wsMaximized},
        {10, wsMaximized}, {-1, wsMaximized},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StateFromShowCmd(c.showCmd, wsMaximized), c.expected) << c.showCmd;
    // The way back uses 1, 2 and 3 only, and each of them reads as the same state again in the
    // table above.
    EXPECT_EQ(ShowCmdFromState(wsNormal), 1);
    EXPECT_EQ(ShowCmdFromState(wsMinimized), 2);
    EXPECT_EQ(ShowCmdFromState(wsMaximized), 3);
}

TEST(PlacementTexts, SplitterTextAndMarker)
{
    // A comma follows each pair, the last one included, and no splitters give an empty text.
    EXPECT_EQ(SplitterText({{"Top", 210}, {"Bottom", 400}}), "Top:210,Bottom:400,");
    EXPECT_EQ(SplitterText({}), "");
    const QString text = "Top:210,Bottom:400,Broken:x,";
    EXPECT_EQ(SplitterTopFromText(text, "Top", 5), 210);
    EXPECT_EQ(SplitterTopFromText(text, "Bottom", 5), 400);
    // A position that is not a number and a name that does not occur both give the caller's
    // default, here 5.
    EXPECT_EQ(SplitterTopFromText(text, "Broken", 5), 5);
    EXPECT_EQ(SplitterTopFromText(text, "Side", 5), 5);

    // The marker is replaced by the form's name in any mix of case and as often as it occurs; a
    // key without it is used as it stands.
    EXPECT_EQ(ResolveFormStorageKey("Forms\\%form_name%", "fMain"), "Forms\\fMain");
    EXPECT_EQ(ResolveFormStorageKey("%Form_Name%\\%FORM_NAME%", "fMain"), "fMain\\fMain");
    EXPECT_EQ(ResolveFormStorageKey("ProjectDesk", "fMain"), "ProjectDesk");
    EXPECT_EQ(ResolutionSuffix(QSize(1920, 1080)), "(1920x1080)");
}

// A window's outer rectangle brought inside an available area (a task bar
// of 40 pixels at the bottom of a 1024 x 768 screen).
TEST(PlacementFit, AWindowIsShrunkToTheAreaAndMovedIntoIt)
{
    const QRect area(0, 0, 1024, 728);
    const struct
    {
        // Size is cut first, then the place is moved. The third row ends at 600 + 600 = 1200, past
        // 1024, so its left becomes 1024 - 600 = 424; its top becomes 728 - 400 = 328 in the same
        // way. The last row ends at 700 + 15 = 715, still above 728, so its top stays.
        QRect outer, fitted;
    } rows[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}},     // inside: unchanged
        {{0, 0, 1182, 785}, {0, 0, 1024, 728}},           // larger both ways
        {{600, 500, 600, 400}, {424, 328, 600, 400}},     // past right and bottom
        {{-40, -16, 800, 600}, {0, 0, 800, 600}},         // past left and top
        {{-40, 300, 1600, 1100}, {0, 0, 1024, 728}},      // a remembered giant
        {{200, 700, 900, 15}, {124, 700, 900, 15}},       // only moved across
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.outer.x());
        EXPECT_EQ(tamzo::FittedInArea(row.outer, area), row.fitted);
    }
    // A second screen right of the first.
    EXPECT_EQ(tamzo::FittedInArea({1900, 50, 400, 300}, {1024, 0, 1280, 1024}), QRect(1900, 50, 400, 300));
    // The area runs from 1024 to 2304, so the left edge is pulled back to 2304 - 400 = 1904. The
    // window before it ends at 2300 and may stay.
    EXPECT_EQ(tamzo::FittedInArea({2200, 50, 400, 300}, {1024, 0, 1280, 1024}), QRect(1904, 50, 400, 300));
}
