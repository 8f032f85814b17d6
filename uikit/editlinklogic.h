#pragma once
// The plain rules behind the edit links, apart from any widget: link names,
// combo completion and narrowing, editor bounds, check-box values and the
// date texts of the date link.

#include "uikit/kittypes.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamzo {

// The registry name of a link class: the class name without its namespace,
// less a leading "T", less a trailing "EditLink" when the first occurrence
// of "EditLink" in what remains ends it ("tamzo::TExpandButtonEditLink" gives
// "ExpandButton", "TEditLink" the empty name, "TEditLinkEditLink"
// "EditLinkEditLink").
QString EditLinkNameFromClassName(const QString &className);

// Completion of a typed character from a pick list: the text before the
// caret plus the character is the prefix; the first item (in list order)
// that begins with it, compared without case, completes it. The typed part
// keeps the user's case; the completed tail is what gets selected.
struct Completion
{
    QString text;
    int selStart = 0;  // just after the typed character
    int selLength = 0; // the completed tail
};
std::optional<Completion> CompleteText(const QStringList &pickList, const QString &textBeforeCaret,
                                       QChar typed);

// The pick-list items that begin with `text` (without case), in list order;
// all of them when the text is empty.
QStringList NarrowItems(const QStringList &pickList, const QString &text);

// Editor bounds. Rectangles are Qt rectangles (right and bottom inside).
// The base rule: unless the tree draws grid extensions, the editor runs from
// the left of the cell's text to the right of its column; top and bottom as
// handed.
QRect BaseEditBounds(const QRect &r, int textLeft, int columnRight, bool gridExtensions);
// The edit link's own rule: the rectangle handed, 3 pixels in on every side.
QRect EditLinkBounds(const QRect &r);
// The memo: ExtentX/ExtentY (when above 0) give its width and height;
// without either it is twice the cell's height. Then it is moved up to end
// inside the client area and clipped to it.
QRect MemoLinkBounds(const QRect &r, int extentX, int extentY, const QRect &client);
// The simple combo style: an edit over a list, 104 pixels in all.
QRect SimpleComboBounds(const QRect &r);
constexpr int kSimpleComboHeight = 104;
// The expanding link's panel: across the row from x = 1 to the client width.
QRect ExpandPanelBounds(const QRect &r, int clientWidth);

// Check link values, compared without case: ValueFalse unchecks, ValueTrue
// checks, anything else grays the box with AllowGrayed and unchecks it
// without.
Qt::CheckState CheckStateFromText(const QString &text, const QString &valueFalse,
                                  const QString &valueTrue, bool allowGrayed);
QString TextFromCheckState(Qt::CheckState state, const QString &valueFalse, const QString &valueTrue,
                           const QString &valueGrayed);

// The process's date settings, which the date link reads and changes for
// the length of one call: the short date format (Qt's format syntax, where
// "/" stands for the date separator), the date separator and the long time
// format. They start from the system locale. Main thread only.
struct DateSettings
{
    QString shortDateFormat;
    QChar dateSeparator;
    QString longTimeFormat;
};
DateSettings &ProcessDateSettings();

// Puts the process's date settings back as they were when it was made.
class ScopedDateSettings
{
public:
    ScopedDateSettings() : m_saved(ProcessDateSettings()) {}
    ~ScopedDateSettings() { ProcessDateSettings() = m_saved; }
    ScopedDateSettings(const ScopedDateSettings &) = delete;
    ScopedDateSettings &operator=(const ScopedDateSettings &) = delete;

private:
    DateSettings m_saved;
};

// A format with every "/" turned into the process's date separator.
QString WithDateSeparator(const QString &format);
// The text of a date-time: by `dateFormat` when given, else by the short
// date (kind date) or the long time (kind time) of the process.
QString FormatDateText(const QDateTime &value, TDateTimeKind kind, const QString &dateFormat);
// A text read as a date (kind date, by the process's short date format) or
// a time (kind time, by its long time format, also without seconds); empty
// when it does not convert.
std::optional<QDate> ParseDateText(const QString &text);
std::optional<QTime> ParseTimeText(const QString &text);

} // namespace tamzo
