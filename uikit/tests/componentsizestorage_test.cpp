/*
 * Checks a placement store against a scratch registry: what it writes for a window's state,
 * rectangle and splitters, and what it gives back to the window. The fixture joins three parts
 * that the tests change between calls: a fake window, a fake screen size and the store itself. A
 * save is judged by dumping the registry key as text, a restore by putting values there by hand
 * and then reading the fake window's fields and write counters. Tests that loop over cases delete
 * the key or overwrite its values first, because stored values outlive a single case.
 */
#include "testsupport/scopedregistryfile.h"
#include "uikit/componentsizestorage.h"

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

using namespace tamzo;
using platform::RegDataType;
using platform::RegRoot;
using platform::Registry;

namespace {

// The store gets this path without a leading backslash, while the helpers open the full key with
// one. The last part of the window key must match the form storage key given in SetUp, or the
// dumps would look at a key the store does not use.
const char *const kAppPath = "Software\\Tamzo Test\\Screens";
const char *const kWindowKey = "\\Software\\Tamzo Test\\Screens\\fProbe";

// Every value of a key, in the order first written: name, type, content.
QString DumpKey(const QString &key, RegRoot root = RegRoot::CurrentUser)
{
    Registry registry(root);
    // A key that cannot be opened gets a text of its own, so a test can tell a key that was not
    // created from one that exists without values, which dumps as an empty string.
    if (!registry.openKeyReadOnly(key))
        return "(no key)";
    QString dump;
    // The expected texts list the values in this order, so they check the order of the store's
    // writes as well as the content.
    for (const QString &name : registry.getValueNames()) {
        dump += name;
        switch (registry.getDataType(name)) {
        case RegDataType::Integer:
            dump += " dword " + QString::number(registry.readInteger(name));
            break;
        case RegDataType::String:
            dump += " sz " + registry.readString(name);
            break;
        default:
            dump += " other";
        }
        dump += '\n';
    }
    return dump;
}

// A failed ASSERT leaves only this helper, not the test that called it. The test runs on without
// the value and will usually fail again further down.
void PutString(const QString &name, const QString &value, const QString &key = kWindowKey)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(key, true));
    registry.writeString(name, value);
}

void PutInteger(const QString &name, int value)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(kWindowKey, true));
    registry.writeInteger(name, value);
}

void PutBinary(const QString &name, const QByteArray &value)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(kWindowKey, true));
    registry.writeBinary(name, value);
}

} // namespace

// A window without a screen: what the store reads and what it was told.
class PlacementFakeWindow : public TPlacementWindow
{
public:
    QString Name() const override { return name; }
    bool IsVisible() const override { return visible; }
    TWindowState WindowState() const override { return state; }
    void SetWindowState(TWindowState value) override
    {
        // The counter goes up even when the value is the same as before, so a test can tell a
        // window that was left alone from one that was given its old value again.
        state = value;
        ++stateWrites;
    }
    TPlacementRect NormalRect() const override { return normal; }
    void SetNormalRect(const TPlacementRect &rect) override
    {
        normal = rect;
        ++rectWrites;
    }
    QRect Bounds() const override
    {
        // QRect takes a width and a height, so the edges are subtracted: 770 - 130 gives 640 and
        // 550 - 70 gives 480.
        return QRect(normal.Left, normal.Top, normal.Right - normal.Left, normal.Bottom - normal.Top);
    }
    QList<TSplitterPosition> Splitters() const override { return splitters; }
    // The index refers to the list that Splitters() returns, so both must keep the same order.
    void SetSplitterTop(int index, int top) override { splitters[index].Top = top; }
    void Update() override { ++updates; }

    QString name = "fProbe";
    bool visible = true;
    TWindowState state = wsNormal;
    TPlacementRect normal{130, 70, 770, 550}; // 640 x 480
    QList<TSplitterPosition> splitters;
    int stateWrites = 0;
    int rectWrites = 0;
    int updates = 0;
};

// The registry file is declared first and so is destroyed last, after the store and the window.
// The screen starts at 1600 x 900 with 96 pixels per inch, which is where the "(1600x900)" in the
// value names comes from.
class PlacementStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads the member at the time of the call, so a test can change the screen
        // halfway through and the store sees the new size.
        TComponentSizeStorage::SetScreenMetricsSource([this] { return screen; });
        store.SetWindow(&window);
        store.SetAppStoragePath(kAppPath);
        store.SetFormStorageKey("fProbe");
        store.SetOptions(fpState | fpSize | fpLocation);
    }
    // The metrics source is static and holds a pointer to this fixture. It has to be cleared
    // before the fixture goes, or a later call would read a dead object.
    void TearDown() override { TComponentSizeStorage::SetScreenMetricsSource({}); }

    tamzo::testing::ScopedRegistryFile registryFile;
    TScreenMetrics screen{QSize(1600, 900), 96};
    PlacementFakeWindow window;
    TComponentSizeStorage store;
};

TEST_F(PlacementStoreTest, WritesTheRegistryLayoutPerOptionSet)
{
    window.state = wsMaximized;
    window.splitters = {{"Top", 210}, {"Bottom", 400}};
    // Position texts are written twice, first under a name with the screen size and then under the
    // plain name. Location alone still writes all four edges, and the pixels per inch go with the
    // rectangle: the sets without size and location do not write them.
    struct Case
    {
        TPlacementOptions options;
        const char *expected;
    } cases[] = {
        {fpState | fpSize | fpLocation,
         "ShowCmd dword 3\n"
         "PixelsPerInch dword 96\n"
         "MinMaxPos(1600x900) sz -1,-1,-1,-1\n"
         "MinMaxPos sz -1,-1,-1,-1\n"
         "NormPos(1600x900) sz 130,70,770,550\n"
         "NormPos sz 130,70,770,550\n"},
        {fpLocation,
         "PixelsPerInch dword 96\n"
         "MinMaxPos(1600x900) sz -1,-1,-1,-1\n"
         "MinMaxPos sz -1,-1,-1,-1\n"
         "NormPos(1600x900) sz 130,70,770,550\n"
         "NormPos sz 130,70,770,550\n"},
        {fpState, "ShowCmd dword 3\n"},
        {fpState | fpSplitters,
         "ShowCmd dword 3\n"
         "SplitterPos(1600x900) sz Top:210,Bottom:400,\n"
         "SplitterPos sz Top:210,Bottom:400,\n"},
        {TPlacementOptions(), "(no key)"},
    };
    for (const Case &c : cases) {
        {
            Registry registry;
            // Deletes the whole test branch, since a value left by the previous case would show up
            // in this dump. The inner block closes this registry object before the store opens the
            // key itself.
            registry.deleteKey("\\Software\\Tamzo Test");
        }
        store.SetOptions(c.options);
        int saves = 0;
        // The counter is local to one round of the loop, so the handler is set anew in each round.
        store.OnSavePlacement = [&](QObject *sender) {
            EXPECT_EQ(sender, &store);
            ++saves;
        };
        store.SaveFormPlacement();
        // Holds for the empty option set too: the event is raised and the store counts as saved,
        // although no key is created.
        EXPECT_EQ(saves, 1);
        EXPECT_TRUE(store.Saved());
        EXPECT_EQ(DumpKey(kWindowKey), QString::fromLatin1(c.expected)) << int(c.options);
    }
}

TEST_F(PlacementStoreTest, SplitterTextIsWrittenEvenWhenEmpty)
{
    store.SetOptions(fpSplitters);
    store.SaveFormPlacement();
    // The fake window has no splitters here. Both values are still written, and the blank after
    // "sz" comes from DumpKey.
    EXPECT_EQ(DumpKey(kWindowKey), "SplitterPos(1600x900) sz \nSplitterPos sz \n");
}

TEST_F(PlacementStoreTest, AHiddenWindowWritesNothingAndAnUndefinedStorageDoesNothing)
{
    window.visible = false;
    store.SaveFormPlacement();
    EXPECT_EQ(DumpKey(kWindowKey), "(no key)");

    window.visible = true;
    // This store gets a window and a form key but no application path, and that alone keeps it
    // inactive: neither event is raised and the window is not touched.
    TComponentSizeStorage undefined;
    undefined.SetWindow(&window);
    undefined.SetFormStorageKey("fProbe");
    int events = 0;
    undefined.OnSavePlacement = [&](QObject *) { ++events; };
    undefined.OnRestorePlacement = [&](QObject *) { ++events; };
    undefined.SaveFormPlacement();
    undefined.RestoreFormPlacement();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(undefined.IsActive());
    EXPECT_EQ(window.stateWrites, 0);
}

TEST_F(PlacementStoreTest, FirstRunKeepsThePlaceAndTakesTheDefaultState)
{
    int restores = 0;
    store.OnRestorePlacement = [&](QObject *) { ++restores; };
    store.RestoreFormPlacement();
    EXPECT_EQ(restores, 1);
    // Without a stored rectangle the window is not even given its own one again. The state is
    // still set and the window is updated once.
    EXPECT_EQ(window.rectWrites, 0);
    EXPECT_EQ(window.state, wsNormal);
    EXPECT_EQ(window.updates, 1);

    // The default is used because nothing is stored under ShowCmd; a stored command decides by
    // itself, as the next test shows.
    store.SetDefaultMaximized(true);
    store.RestoreFormPlacement();
    EXPECT_EQ(window.state, wsMaximized);
}

TEST_F(PlacementStoreTest, ShowCommandsGiveStates)
{
    // The last rows hold numbers outside the three known groups, from 0 to 10. They must end as a
    // normal window and not leave the state as it was.
    struct Case
    {
        int showCmd;
        TWindowState expected;
    } cases[] = {{1, wsNormal}, {5, wsNormal}, {9, wsNormal}, {2, wsMinimized}, {6, wsMinimized},
                 {7, wsMinimized}, {3, wsMaximized}, {0, wsNormal}, {4, wsNormal}, {8, wsNormal},
                 {10, wsNormal}};
    for (const Case &c : cases) {
        PutInteger("ShowCmd", c.showCmd);
        // Starts from a state other than the expected one, so that a restore which does nothing
        // cannot pass. For 0 the window starts maximized and has to become normal.
        window.state = wsMaximized == c.expected ? wsNormal : wsMaximized;
        store.RestoreFormPlacement();
        EXPECT_EQ(window.state, c.expected) << c.showCmd;
    }
}

TEST_F(PlacementStoreTest, RestoresTheRectangleByTheRules)
{
    // With location only, the stored corner 15,25 is joined to the current size of 640 x 480,
    // giving 655,505, and the stored 999s are ignored. In the last row "abc" is replaced by the
    // current width, 640, which is then used as the right edge itself and not added to the left
    // edge 37. A right edge equal to the left one rejects the whole rectangle.
    struct Case
    {
        const char *name;
        const char *suffixed;   // NormPos(1600x900), or nullptr
        const char *plain;      // NormPos, or nullptr
        TPlacementOptions options;
        bool applied;
        TPlacementRect expected;
    } cases[] = {
        {"suffixed value preferred", "44,55,544,455", "11,22,611,422", fpSize | fpLocation, true,
         {44, 55, 544, 455}},
        {"plain value at another resolution", nullptr, "11,22,611,422", fpSize | fpLocation, true,
         {11, 22, 611, 422}},
        {"right not above left", "300,40,300,500", nullptr, fpSize | fpLocation, false, {}},
        {"location only keeps the size", "15,25,999,999", nullptr, fpLocation, true, {15, 25, 655, 505}},
        {"invalid right stands for the width", "37,41,abc,333", nullptr, fpSize | fpLocation, true,
         {37, 41, 640, 333}},
    };
    for (const Case &c : cases) {
        {
            Registry registry;
            registry.deleteKey("\\Software\\Tamzo Test");
        }
        if (c.suffixed)
            PutString("NormPos(1600x900)", c.suffixed);
        if (c.plain)
            PutString("NormPos", c.plain);
        // The current rectangle feeds into two of the expected results, so it must be back at 640
        // x 480 before each restore.
        window.normal = {130, 70, 770, 550};
        window.rectWrites = 0;
        store.SetOptions(c.options);
        store.RestoreFormPlacement();
        EXPECT_EQ(window.rectWrites, c.applied ? 1 : 0) << c.name;
        if (c.applied) {
            EXPECT_EQ(window.normal, c.expected) << c.name;
        }
    }
}

TEST_F(PlacementStoreTest, PixelsPerInchDecidesWhetherTheRectangleApplies)
{
    // The screen reports 96. The stored number may be a dword, a text or four bytes, where hex 60
    // in the lowest byte is 96. Binary data of another length is treated like a missing value, and
    // a missing value does not block the rectangle.
    struct Case
    {
        const char *name;
        std::function<void()> put;
        bool applied;
    } cases[] = {
        {"dword, same", [] { PutInteger("PixelsPerInch", 96); }, true},
        {"text, same", [] { PutString("PixelsPerInch", "96"); }, true},
        {"12-byte binary counts as missing", [] { PutBinary("PixelsPerInch", QByteArray(12, '\0')); }, true},
        {"4-byte binary, same", [] { PutBinary("PixelsPerInch", QByteArray::fromHex("60000000")); }, true},
        {"missing", [] {}, true},
        {"dword, another", [] { PutInteger("PixelsPerInch", 120); }, false},
        {"text, another", [] { PutString("PixelsPerInch", "144"); }, false},
    };
    for (const Case &c : cases) {
        {
            Registry registry;
            registry.deleteKey("\\Software\\Tamzo Test");
        }
        // The rectangle and the state are valid in all rows, so the pixels per inch are the only
        // thing that can make a difference.
        PutString("NormPos", "44,55,544,455");
        PutInteger("ShowCmd", 3);
        c.put();
        window.normal = {130, 70, 770, 550};
        window.state = wsNormal;
        window.rectWrites = 0;
        store.RestoreFormPlacement();
        EXPECT_EQ(window.rectWrites, c.applied ? 1 : 0) << c.name;
        // The state applies whatever the scaling.
        EXPECT_EQ(window.state, wsMaximized) << c.name;
    }
}

TEST_F(PlacementStoreTest, SplitterPositionsComeBackByName)
{
    // Only the plain name is stored, so this also covers falling back from the name with the
    // screen size.
    PutString("SplitterPos", "Top:200,Bottom:340,");
    window.splitters = {{"Top", 11}, {"Bottom", 12}, {"Side", 13}, {"", 14}};
    store.SetOptions(fpSplitters);
    store.RestoreFormPlacement();
    EXPECT_EQ(window.splitters[0].Top, 200);
    EXPECT_EQ(window.splitters[1].Top, 340);
    // "Side" does not occur in the stored text and the last splitter has no name to look up, so
    // both keep the positions they had.
    EXPECT_EQ(window.splitters[2].Top, 13);
    EXPECT_EQ(window.splitters[3].Top, 14);
    EXPECT_EQ(store.SplitterText(), "Top:200,Bottom:340,");
}

TEST_F(PlacementStoreTest, SavedThenRestoredGivesTheSamePlacement)
{
    window.splitters = {{"Top", 222}};
    store.SetOptions(fpState | fpSize | fpLocation | fpSplitters);
    window.state = wsMaximized;
    store.SaveFormPlacement();

    // The second window differs from the first in rectangle, state and splitter, so matching
    // values can only come from the registry.
    PlacementFakeWindow reopened;
    reopened.normal = {0, 0, 300, 200};
    reopened.splitters = {{"Top", 0}};
    store.SetWindow(&reopened);
    store.RestoreFormPlacement();
    // Restoring clears the saved mark that the save above had set.
    EXPECT_FALSE(store.Saved());
    EXPECT_EQ(reopened.normal, (TPlacementRect{130, 70, 770, 550}));
    EXPECT_EQ(reopened.state, wsMaximized);
    EXPECT_EQ(reopened.splitters[0].Top, 222);
}

TEST_F(PlacementStoreTest, KeysAndRoots)
{
    // The marker in lower case takes the window's name.
    window.name = "fMain";
    store.SetFormStorageKey("Forms\\%form_name%");
    EXPECT_EQ(store.FormStorageKey(), "Forms\\fMain");
    store.SetFormStorageKey("");
    EXPECT_EQ(store.FormStorageKey(), "Forms\\fMain");

    // Outer backslashes are dropped and "Old\\.." cancels itself out, so different spellings of a
    // path lead to the same key.
    store.SetAppStoragePath("\\Software\\Tamzo Test\\Old\\..\\Screens\\");
    EXPECT_EQ(store.AppStoragePath(), "Software\\Tamzo Test\\Screens");

    // An HKCU prefix is dropped under the current user and kept under
    // another root.
    store.SetFormStorageKey("fProbe");
    store.SetOptions(fpState);
    store.SetAppStoragePath("HKCU\\Software\\Tamzo Test\\Screens");
    store.SaveFormPlacement();
    EXPECT_EQ(DumpKey(kWindowKey), "ShowCmd dword 1\n");
    store.SetRegRoot(hkLocalMachine);
    store.SaveFormPlacement();
    EXPECT_EQ(DumpKey("\\HKCU\\Software\\Tamzo Test\\Screens\\fProbe", RegRoot::LocalMachine), "ShowCmd dword 1\n");

    // A root the store lacks opens nothing: writes are skipped, reads give
    // the default.
    store.SetRegRoot(hkUsers);
    store.WriteString("fProbe\\Anything", "x");
    EXPECT_EQ(store.ReadString("fProbe\\Anything", "default"), "default");
    EXPECT_EQ(store.ReadInteger("fProbe\\ShowCmd", -5), -5);
    EXPECT_FALSE(store.ValueStored("fProbe\\ShowCmd"));
}

TEST_F(PlacementStoreTest, GridWidthsAndPositionTexts)
{
    // Grid widths and position texts are written and read even while the store is inactive.
    store.SetActive(false);
    store.SaveGridColWidths("PM", "120|80|300");
    EXPECT_EQ(store.GetGridColWidths("PM"), "120|80|300");
    EXPECT_EQ(store.GetGridColWidths("Other"), "");

    // Writes only the name with the screen size, unlike a placement save. The plain "Layout" in
    // the final dump comes from the PutString below.
    store.WritePosStr("fProbe\\Layout", "wide");
    EXPECT_EQ(store.ReadPosStr("fProbe\\Layout"), "wide");
    PutString("Layout", "narrow");
    EXPECT_EQ(store.ReadPosStr("fProbe\\Layout"), "wide");
    // No value exists for this screen size, so the read falls back to the plain name and the
    // result changes from "wide" to "narrow".
    screen.Size = QSize(1024, 768);
    EXPECT_EQ(store.CrtResString(), "(1024x768)");
    EXPECT_EQ(store.ReadPosStr("fProbe\\Layout"), "narrow");
    EXPECT_EQ(store.ReadPosStr("fProbe\\Missing"), "");
    EXPECT_EQ(DumpKey(kWindowKey), "PM sz 120|80|300\nLayout(1600x900) sz wide\nLayout sz narrow\n");
}
