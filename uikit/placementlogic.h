#pragma once
// The plain rules of the form-placement store: registry paths, words of a
// stored text, the typed reads and writes over a small registry interface,
// and the texts of a placement. No window is needed for any of them.
//
// Registry layout of one window (all values in one key, the store's
// AppStoragePath, "\" and its FormStorageKey, below its root):
//   "ShowCmd"        integer  1 normal, 2 minimised, 3 maximised
//   "PixelsPerInch"  integer  the screen's logical dots per inch
//   "MinMaxPos"      text     "-1,-1,-1,-1" (Qt keeps no minimised or
//                             maximised position of its own)
//   "NormPos"        text     "left,top,right,bottom" of the normal
//                             rectangle, right = left + width
//   "SplitterPos"    text     "name:top," for each splitter handle
//   a grid's name    text     the caller's column-width text
// The three position texts are written twice: first under the name with
// the primary screen's resolution appended ("NormPos(1920x1080)"), then
// under the plain name.
//
// Main thread only.

#include "uikit/kittypes.h"

#include "platform/registry/registry.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamzo {

// One registry value as read: its type and, by the type, its text,
// integer or bytes.
struct TRegValue
{
    platform::RegDataType Type = platform::RegDataType::Unknown;
    QString Text;
    qint32 Integer = 0;
    QByteArray Binary;
};

// What the store needs of a registry. Keys are paths below the root
// without a leading "\". Nothing here raises: a root that opens nothing,
// a missing key or a failed access answers false or nothing.
class TRegistryAccess
{
public:
    virtual ~TRegistryAccess() = default;
    virtual bool KeyExists(TRegKey root, const QString &key) = 0;
    virtual std::optional<TRegValue> ReadValue(TRegKey root, const QString &key, const QString &name) = 0;
    // Create the key when it is missing; false when it could not be
    // opened or the value not written.
    virtual bool WriteString(TRegKey root, const QString &key, const QString &name, const QString &value) = 0;
    virtual bool WriteInteger(TRegKey root, const QString &key, const QString &name, qint32 value) = 0;
};

// The registry store of the platform layer. Of the seven roots it has the
// current user's, the classes root and the local machine; the other four
// open nothing (reads give the caller's default, writes are skipped).
class TPlatformRegistryAccess : public TRegistryAccess
{
public:
    bool KeyExists(TRegKey root, const QString &key) override;
    std::optional<TRegValue> ReadValue(TRegKey root, const QString &key, const QString &name) override;
    bool WriteString(TRegKey root, const QString &key, const QString &name, const QString &value) override;
    bool WriteInteger(TRegKey root, const QString &key, const QString &name, qint32 value) override;

    // The platform's root for a root key, or nothing for the four it lacks.
    static std::optional<platform::RegRoot> PlatformRoot(TRegKey root);
};

// --- Paths ------------------------------------------------------------

// Normalises path pieces: starts at the last piece that begins with "\"
// (the first piece when none does), splits every piece at "\", skips
// empty segments, drops ".", lets ".." remove the last segment taken (a
// run of n dots removes n - 1), and joins what is left with "\" without a
// leading or trailing "\". So "\Software\X\..\Y\" gives "Software\Y".
QString OptimizePaths(const QStringList &pieces);
inline QString ConcatPaths(const QStringList &pieces) { return OptimizePaths(pieces); }

// "\" + the value path normalised after the current sub-path.
QString ResolvePath(const QString &subPath, const QString &valuePath);

// The absolute key path of a value path: AppStoragePath, "\" and the
// normalised sub-path and path, without leading "\".
QString GetAbsPath(const QString &appStoragePath, const QString &subPath, const QString &path);

// Splits at the last "\": the key before it and the value name after it
// (no "\": an empty key and the whole path as the name).
void SplitKeyPath(const QString &path, QString &key, QString &valueName);

// The key as opened below `root`: one leading "\" dropped, then the first
// of the fourteen root prefixes ("HKEY_CLASSES_ROOT\" ... "HKEY_DYN_DATA\",
// "HKCR\" ... "HKDD\", case-sensitive, in that order) the key begins with
// is dropped when it names `root`; the prefix of another root stays part
// of the key.
QString RelativeKey(TRegKey root, const QString &key);

// The key and value name a value path of the store comes to.
struct TRegValuePath
{
    QString Key;
    QString Name;
};
TRegValuePath ComposeValuePath(TRegKey root, const QString &appStoragePath, const QString &subPath,
                               const QString &path);

// --- Words ------------------------------------------------------------

// Where the n-th word (from 1) of `text` starts, or -1: a word is a run of
// characters that are not delimiters; characters above 255 never are.
int WordPosition(int n, const QString &text, const QString &delimiters);
// The n-th word, or "" when there is none.
QString ExtractWord(int n, const QString &text, const QString &delimiters);

// --- Typed reads and writes -------------------------------------------

// The integer of a value: a text (plain or expandable) parsed as a signed
// 64-bit decimal number; an integer as it is; binary data of at most 8
// bytes as a little-endian number. Any other type, longer binary data, a
// text that is no number or a missing value: nothing. The answer is the
// low 32 bits.
std::optional<qint32> RegReadIntegerEx(TRegistryAccess &registry, TRegKey root, const TRegValuePath &path);
qint32 RegReadIntegerDef(TRegistryAccess &registry, TRegKey root, const TRegValuePath &path, qint32 def);
// The text of a text value (plain or expandable); `def` for any other
// type or a missing value.
QString RegReadStringDef(TRegistryAccess &registry, TRegKey root, const TRegValuePath &path, const QString &def);

// --- Texts of a placement ---------------------------------------------

// "%FORM_NAME%" in any letter case replaced by the window's name.
QString ResolveFormStorageKey(const QString &key, const QString &formName);

// The resolution suffix of a screen: "(<width>x<height>)".
QString ResolutionSuffix(QSize screenSize);

// "x,y,x,y" / "left,top,right,bottom" as stored.
QString PositionText(int a, int b, int c, int d);

// A window's normal rectangle: left, top, right and bottom, right and
// bottom exclusive (right = left + width).
struct TPlacementRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TPlacementRect &) const = default;
};

// The rectangle a stored NormPos text gives, from the window's current
// left, top, width and height: with fpLocation left and top are words 1
// and 2 (the current ones when missing or not numbers), else the current
// ones; with fpSize right = left + (word 3 - word 1) and bottom = top +
// (word 4 - word 2), where a missing or invalid word 3 stands for the
// width, word 1 for the left, word 4 for the height and word 2 for the
// top; without fpSize right = left + width and bottom = top + height.
// Words are separated by blanks and commas.
TPlacementRect RestoredNormalRect(const QString &normPos, TPlacementOptions options, int left, int top, int width,
                                  int height);

// The window state a stored show command gives: 1, 5 and 9 normal; 2, 6
// and 7 minimised; 3 maximised; any other value keeps `current`.
TWindowState StateFromShowCmd(int showCmd, TWindowState current);
// The show command stored for a state: 1 normal, 2 minimised, 3 maximised.
int ShowCmdFromState(TWindowState state);

// One splitter handle's recorded position.
struct TSplitterPosition
{
    QString Name;
    int Top = 0;
};
// "name:top," for each handle, in order ("" for none).
QString SplitterText(const QList<TSplitterPosition> &splitters);
// The position stored for a handle: when its name occurs in the text, the
// second word (words separated by "," and ":") of the text from that
// occurrence on; `current` when the name does not occur or the word is no
// number.
int SplitterTopFromText(const QString &text, const QString &name, int current);

// A window's outer rectangle (its frame included) brought inside a
// screen's available area: no wider and no higher than the area, then
// moved in as little as it takes. A rectangle that lies inside comes back
// unchanged.
QRect FittedInArea(const QRect &outer, const QRect &area);

} // namespace tamzo
