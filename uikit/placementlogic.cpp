/*
 * Turns a value's name and the paths around it into a registry key, reads and writes values there,
 * and converts a window's placement to and from short texts. ComposeValuePath builds the key and
 * value name, and the typed reads look them up through the TRegistryAccess they are handed. The
 * platform store opens a fresh Registry for each call and reports failure by its result, not by an
 * exception. Saved positions are split into words by ExtractWord, whose empty result for a missing
 * word lets the callers fall back to a default. The functions share only constants.
 */
#include "uikit/placementlogic.h"

#include <algorithm>

#include <utility>

namespace tamzo {

using platform::RegDataType;
using platform::RegRoot;
using platform::Registry;
using platform::RegistryError;

namespace {

// The keys built by ComposeValuePath carry no leading backslash, so it is added here:
// "Software\App" becomes "\Software\App".
QString FromRoot(const QString &key) { return QStringLiteral("\\") + key; }

} // namespace

// --- The platform's store ---------------------------------------------

std::optional<RegRoot> TPlatformRegistryAccess::PlatformRoot(TRegKey root)
{
    switch (root) {
    case hkClassesRoot:
        return RegRoot::ClassesRoot;
    case hkCurrentUser:
        return RegRoot::CurrentUser;
    case hkLocalMachine:
        return RegRoot::LocalMachine;
    // Any other root yields no value, and each accessor tests for that before it creates a
    // Registry.
    default:
        return std::nullopt;
    }
}

// False also stands for a root without a counterpart and for a RegistryError, so a caller cannot
// tell a missing key from one that could not be examined.
bool TPlatformRegistryAccess::KeyExists(TRegKey root, const QString &key)
{
    const std::optional<RegRoot> platformRoot = PlatformRoot(root);
    if (!platformRoot)
        return false;
    try {
        Registry registry(*platformRoot);
        return registry.keyExists(FromRoot(key));
    } catch (const RegistryError &) {
        return false;
    }
}

std::optional<TRegValue> TPlatformRegistryAccess::ReadValue(TRegKey root, const QString &key, const QString &name)
{
    const std::optional<RegRoot> platformRoot = PlatformRoot(root);
    if (!platformRoot)
        return std::nullopt;
    try {
        Registry registry(*platformRoot);
        if (!registry.openKeyReadOnly(FromRoot(key)) || !registry.valueExists(name))
            return std::nullopt;
        TRegValue value;
        value.Type = registry.getDataType(name);
        switch (value.Type) {
        case RegDataType::String:
        case RegDataType::ExpandString:
            value.Text = registry.readString(name);
            break;
        case RegDataType::Integer:
            value.Integer = registry.readInteger(name);
            break;
        case RegDataType::Binary:
            value.Binary = registry.readBinary(name);
            break;
        // The value is still returned, with its type set and no data filled in, so a caller can
        // tell it from a missing one. RegReadIntegerEx treats both as no number.
        case RegDataType::Unknown:
            break;
        }
        return value;
    } catch (const RegistryError &) {
        return std::nullopt;
    }
}

// True is returned only after both the write and the close have finished without a RegistryError.
bool TPlatformRegistryAccess::WriteString(TRegKey root, const QString &key, const QString &name, const QString &value)
{
    const std::optional<RegRoot> platformRoot = PlatformRoot(root);
    if (!platformRoot)
        return false;
    try {
        Registry registry(*platformRoot);
        if (!registry.openKey(FromRoot(key), true))
            return false;
        registry.writeString(name, value);
        registry.closeKey();
        return true;
    } catch (const RegistryError &) {
        return false;
    }
}

bool TPlatformRegistryAccess::WriteInteger(TRegKey root, const QString &key, const QString &name, qint32 value)
{
    const std::optional<RegRoot> platformRoot = PlatformRoot(root);
    if (!platformRoot)
        return false;
    try {
        Registry registry(*platformRoot);
        if (!registry.openKey(FromRoot(key), true))
            return false;
        registry.writeInteger(name, value);
        registry.closeKey();
        return true;
    } catch (const RegistryError &) {
        return false;
    }
}

// --- Paths ------------------------------------------------------------

QString OptimizePaths(const QStringList &pieces)
{
    // The last piece that begins with a backslash is absolute and discards the pieces before it.
    // With none, joining starts at the first piece.
    qsizetype start = 0;
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        if (pieces.at(i).startsWith(QLatin1Char('\\'))) {
            start = i;
            break;
        }
    }
    QStringList taken;
    for (qsizetype i = start; i < pieces.size(); ++i) {
        const QStringList segments = pieces.at(i).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        // Dot segments act on what has been taken so far, across pieces: "A\B" and "..\C" give
        // "A\C". Three dots climb two segments, and climbing stops quietly at the top. Doubled
        // backslashes vanish because empty parts are skipped.
        for (const QString &segment : segments) {
            const bool dotsOnly = !segment.isEmpty()
                                  && std::all_of(segment.begin(), segment.end(),
                                                 [](QChar c) { return c == QLatin1Char('.'); });
            if (!dotsOnly) {
                taken.append(segment);
                continue;
            }
            // "." stays, each dot beyond the first goes up one segment.
            for (qsizetype up = segment.size() - 1; up > 0 && !taken.isEmpty(); --up)
                taken.removeLast();
        }
    }
    return taken.join(QLatin1Char('\\'));
}

QString ResolvePath(const QString &subPath, const QString &valuePath)
{
    // The leading backslash marks the result as absolute, which ComposeValuePath relies on when it
    // passes the path on.
    return QStringLiteral("\\") + OptimizePaths({subPath, valuePath});
}

// The storage path is put in front after the dots are resolved, so dots in `subPath` or `path`
// cannot climb above it. All leading backslashes are then dropped, including the one left by an
// empty storage path.
QString GetAbsPath(const QString &appStoragePath, const QString &subPath, const QString &path)
{
    QString result = appStoragePath + QStringLiteral("\\") + OptimizePaths({subPath, path});
    qsizetype lead = 0;
    while (lead < result.size() && result.at(lead) == QLatin1Char('\\'))
        ++lead;
    return result.mid(lead);
}

// Splits at the last backslash: "A\B\C" gives key "A\B" and name "C". Without a backslash the key
// is empty, and after a trailing one the name is empty.
void SplitKeyPath(const QString &path, QString &key, QString &valueName)
{
    const qsizetype last = path.lastIndexOf(QLatin1Char('\\'));
    if (last < 0) {
        key.clear();
        valueName = path;
        return;
    }
    key = path.left(last);
    valueName = path.mid(last + 1);
}

// Strips a root's name only when it is the root asked for: "HKCU\Software" becomes "Software" for
// hkCurrentUser but stays whole for hkLocalMachine. The match is case-sensitive and includes the
// backslash after the name.
QString RelativeKey(TRegKey root, const QString &key)
{
    static const std::pair<const char *, TRegKey> kPrefixes[] = {
        {"HKEY_CLASSES_ROOT\\", hkClassesRoot},
        {"HKEY_CURRENT_USER\\", hkCurrentUser},
        {"HKEY_LOCAL_MACHINE\\", hkLocalMachine},
        {"HKEY_USERS\\", hkUsers},
        {"HKEY_PERFORMANCE_DATA\\", hkPerformanceData},
        {"HKEY_CURRENT_CONFIG\\", hkCurrentConfig},
        {"HKEY_DYN_DATA\\", hkDynData},
        {"HKCR\\", hkClassesRoot},
        {"HKCU\\", hkCurrentUser},
        {"HKLM\\", hkLocalMachine},
        {"HKUS\\", hkUsers},
        {"HKPD\\", hkPerformanceData},
        {"HKCC\\", hkCurrentConfig},
        {"HKDD\\", hkDynData},
    };
    QString result = key;
    if (result.startsWith(QLatin1Char('\\')))
        result.remove(0, 1);
    for (const auto &[prefix, prefixRoot] : kPrefixes) {
        const QLatin1String text(prefix);
        if (result.startsWith(text, Qt::CaseSensitive)) {
            if (prefixRoot == root)
                result.remove(0, text.size());
            break;
        }
    }
    return result;
}

TRegValuePath ComposeValuePath(TRegKey root, const QString &appStoragePath, const QString &subPath,
                               const QString &path)
{
    // `resolved` is absolute, so GetAbsPath ignores `subPath` the second time instead of adding it
    // twice. With storage path "Software\App", sub-path "Forms" and path "Width", it is
    // "\Forms\Width", which leads to key "Software\App\Forms" and name "Width".
    const QString resolved = ResolvePath(subPath, path);
    const QString absolute = GetAbsPath(appStoragePath, subPath, resolved);
    TRegValuePath result;
    SplitKeyPath(absolute, result.Key, result.Name);
    result.Key = RelativeKey(root, result.Key);
    return result;
}

// --- Words ------------------------------------------------------------

namespace {

// A character above 255 counts as part of a word even if `delimiters` contains it.
bool IsWordDelimiter(QChar c, const QString &delimiters)
{
    return c.unicode() <= 255 && delimiters.contains(c);
}

} // namespace

// Words count from 1 and the result is a zero-based index: word 2 of "10, 20" with space and comma
// as delimiters is at 4. A run of delimiters separates only once, so there are no empty words.
// Zero or a number past the last word gives -1.
int WordPosition(int n, const QString &text, const QString &delimiters)
{
    int count = 0;
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length && count != n) {
        while (i < length && IsWordDelimiter(text.at(i), delimiters))
            ++i;
        if (i < length)
            ++count;
        if (count != n) {
            while (i < length && !IsWordDelimiter(text.at(i), delimiters))
                ++i;
        } else {
            return int(i);
        }
    }
    return -1;
}

QString ExtractWord(int n, const QString &text, const QString &delimiters)
{
    qsizetype i = WordPosition(n, text, delimiters);
    if (i < 0)
        return QString();
    const qsizetype start = i;
    while (i < text.size() && !IsWordDelimiter(text.at(i), delimiters))
        ++i;
    return text.mid(start, i - start);
}

// --- Typed reads ------------------------------------------------------

std::optional<qint32> RegReadIntegerEx(TRegistryAccess &registry, TRegKey root, const TRegValuePath &path)
{
    const std::optional<TRegValue> value = registry.ReadValue(root, path.Key, path.Name);
    if (!value)
        return std::nullopt;
    switch (value->Type) {
    case RegDataType::String:
    case RegDataType::ExpandString: {
        bool ok = false;
        const qlonglong number = value->Text.toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        // Keeps the low 32 bits, so the text "4294967295" reads as -1 rather than failing.
        return qint32(quint32(quint64(number) & 0xFFFFFFFFu));
    }
    case RegDataType::Integer:
        return value->Integer;
    case RegDataType::Binary: {
        if (value->Binary.size() > 8)
            return std::nullopt;
        quint64 number = 0;
        // The first byte is the lowest, so the loop runs from the last: bytes 01 02 give 2, then 2
        // * 256 + 1 = 513. The cast to quint8 keeps a byte above 127 from being sign-extended over
        // the higher bits. Empty data reads as 0.
        for (qsizetype i = value->Binary.size() - 1; i >= 0; --i)
            number = (number << 8) | quint8(value->Binary.at(i));
        return qint32(quint32(number & 0xFFFFFFFFu));
    }
    case RegDataType::Unknown:
        break;
    }
    return std::nullopt;
}

qint32 RegReadIntegerDef(TRegistryAccess &registry, TRegKey root, const TRegValuePath &path, qint32 def)
{
    return RegReadIntegerEx(registry, root, path).value_or(def);
}

// Numbers and binary data are not converted to text; they give `def`. A stored empty string is
// returned as it is.
QString RegReadStringDef(TRegistryAccess &registry, TRegKey root, const TRegValuePath &path, const QString &def)
{
    const std::optional<TRegValue> value = registry.ReadValue(root, path.Key, path.Name);
    if (!value || (value->Type != RegDataType::String && value->Type != RegDataType::ExpandString))
        return def;
    return value->Text;
}

// --- Texts of a placement ---------------------------------------------

QString ResolveFormStorageKey(const QString &key, const QString &formName)
{
    QString result = key;
    // Replaces each occurrence, in whatever case the placeholder is written.
    result.replace(QStringLiteral("%FORM_NAME%"), formName, Qt::CaseInsensitive);
    return result;
}

QString ResolutionSuffix(QSize screenSize)
{
    return QStringLiteral("(%1x%2)").arg(screenSize.width()).arg(screenSize.height());
}

// RestoredNormalRect reads these words back as left, top, right and bottom, so the order must stay
// the same in both.
QString PositionText(int a, int b, int c, int d)
{
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

namespace {

const QString kPositionDelimiters = QStringLiteral(" ,");

// Word n of a position text as a number, or `def`.
int PositionWord(const QString &text, int n, int def)
{
    bool ok = false;
    const int value = ExtractWord(n, text, kPositionDelimiters).toInt(&ok, 10);
    return ok ? value : def;
}

} // namespace

TPlacementRect RestoredNormalRect(const QString &normPos, TPlacementOptions options, int left, int top, int width,
                                  int height)
{
    TPlacementRect r;
    if (options.testFlag(fpLocation)) {
        r.Left = PositionWord(normPos, 1, left);
        r.Top = PositionWord(normPos, 2, top);
    } else {
        r.Left = left;
        r.Top = top;
    }
    if (options.testFlag(fpSize)) {
        // The saved edges are used only as differences, so the size can be restored without the
        // location. "100,50,500,350" with fpSize alone, at left 10 and top 20, gives right 10 +
        // 400 = 410 and bottom 20 + 300 = 320.
        r.Right = r.Left + (PositionWord(normPos, 3, width) - PositionWord(normPos, 1, left));
        r.Bottom = r.Top + (PositionWord(normPos, 4, height) - PositionWord(normPos, 2, top));
    } else {
        r.Right = r.Left + width;
        r.Bottom = r.Top + height;
    }
    return r;
}

// Several codes lead to one state, and an unlisted code such as 0 keeps `current`. The codes 1, 2
// and 3 that ShowCmdFromState produces map back to the state they came from.
TWindowState StateFromShowCmd(int showCmd, TWindowState current)
{
    switch (showCmd) {
    case 1:
    case 5:
    case 9:
        return wsNormal;
    case 2:
    case 6:
    case 7:
        return wsMinimized;
    case 3:
        return wsMaximized;
    default:
        return current;
    }
}

int ShowCmdFromState(TWindowState state)
{
    switch (state) {
    case wsMinimized:
        return 2;
    case wsMaximized:
        return 3;
    case wsNormal:
        break;
    }
    return 1;
}

// Each entry ends with a comma, the last one too, as in "Left:120,Right:300,". An empty list gives
// an empty text.
QString SplitterText(const QList<TSplitterPosition> &splitters)
{
    QString text;
    for (const TSplitterPosition &s : splitters)
        text += QStringLiteral("%1:%2,").arg(s.Name).arg(s.Top);
    return text;
}

int SplitterTopFromText(const QString &text, const QString &name, int current)
{
    // An empty name would be found at position 0 and pick up the first entry's number.
    if (name.isEmpty())
        return current;
    const qsizetype at = text.indexOf(name, 0, Qt::CaseSensitive);
    if (at < 0)
        return current;
    bool ok = false;
    // From the name onwards, word 1 is the name and word 2 its number: "Right:300," gives 300.
    const int value = ExtractWord(2, text.mid(at), QStringLiteral(",:")).toInt(&ok, 10);
    return ok ? value : current;
}

QRect FittedInArea(const QRect &outer, const QRect &area)
{
    if (area.isEmpty())
        return outer;
    // The size is cut down before the position is clamped; otherwise an oversized window would put
    // the upper bound below the lower one, which std::clamp does not allow.
    const int width = std::min(outer.width(), area.width());
    const int height = std::min(outer.height(), area.height());
    // Uses left + width because QRect::right() is one less. In an area 1920 wide from 0, a window
    // 400 wide at 1800 moves to 1520.
    const int left = std::clamp(outer.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(outer.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
}

} // namespace tamzo
