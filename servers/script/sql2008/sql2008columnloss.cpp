// Column changes that can lose data: whether a column's values survive
// its change of type (narrower, less precise, of another kind), and the
// warnings a changed table's script leaves for the script tools and the
// unattended run. The script itself stays as the user asked.

#include "sql2008tables.h"

#include "iwarnings.h"

#include "texthelpers.h"

#include <optional>

namespace tamzo::script {

namespace {

// The kinds of data a column type holds, as a change of type treats them.
enum class LossFamily { Character, Binary, Integer, Exact, Approximate, Date, Other };

// A column type as the loss rules read it.
struct LossType
{
    LossFamily family = LossFamily::Other;
    QString base;          // lower-case base type
    bool national = false; // characters beyond the code page
    qint64 length = 0;     // characters or bytes; -1 without limit
    int digits = 0;        // integers: decimal digits; exact: precision; approximate: mantissa bits
    int scale = 0;         // exact: digits after the point; dates: fractional-second digits (-1 minutes)
    bool hasDate = false;
    bool hasTime = false;
    bool offset = false;
    int range = 0; // dates: 0 from 1900 to 2079, 1 from 1753, 2 from year 1
};

// The fixed types, written once: family, digits (integers: decimal digits
// and their rank by order; approximate: mantissa bits), scale.
const struct
{
    const char *base;
    LossFamily family;
    int digits;
    int scale;
} kFixedLossTypes[] = {
    {"bit", LossFamily::Integer, 1, 0},       {"tinyint", LossFamily::Integer, 3, 0},
    {"smallint", LossFamily::Integer, 5, 0},  {"int", LossFamily::Integer, 10, 0},
    {"bigint", LossFamily::Integer, 19, 0},   {"money", LossFamily::Exact, 19, 4},
    {"smallmoney", LossFamily::Exact, 10, 4}, {"real", LossFamily::Approximate, 24, 0},
    {"float", LossFamily::Approximate, 53, 0},
};

// The date and time types: date part, time part, offset, fractional
// digits (-1: minutes; datetime's three hold 1/300 seconds, so it takes
// only two without loss), whether the size gives them, range.
const struct
{
    const char *base;
    bool hasDate;
    bool hasTime;
    bool offset;
    int scale;
    bool sized;
    int range;
} kDateLossTypes[] = {
    {"date", true, false, false, 0, false, 2},         {"smalldatetime", true, true, false, -1, false, 0},
    {"datetime", true, true, false, 3, false, 1},      {"datetime2", true, true, false, 7, true, 2},
    {"datetimeoffset", true, true, true, 7, true, 2}, {"time", false, true, false, 7, true, 2},
};

bool lossTypeIn(const char *List, const QString &Base)
{
    return QLatin1StringView(List).contains(u',' + Base + u',');
}

// A size text as a number; -1 stays "without limit".
qint64 sizeNumber(const QString &Size, qint64 Otherwise)
{
    bool ok = false;
    const qint64 n = Size.trimmed().toLongLong(&ok);
    return ok ? n : Otherwise;
}

LossType lossTypeOf(IColumn *Column)
{
    LossType t;
    t.base = Column->BaseType().trimmed().toLower();
    if (t.base.isEmpty())
        t.base = Column->DataType().trimmed().toLower();
    const QString size = Column->Size();
    for (const auto &fixed : kFixedLossTypes)
        if (t.base == QLatin1StringView(fixed.base)) {
            t.family = fixed.family;
            t.digits = fixed.digits;
            t.scale = fixed.scale;
            return t;
        }
    for (const auto &date : kDateLossTypes)
        if (t.base == QLatin1StringView(date.base)) {
            t.family = LossFamily::Date;
            t.hasDate = date.hasDate;
            t.hasTime = date.hasTime;
            t.offset = date.offset;
            t.range = date.range;
            t.scale = date.sized ? int(sizeNumber(size, date.scale)) : date.scale;
            return t;
        }
    if (lossTypeIn(",decimal,numeric,", t.base)) {
        t.family = LossFamily::Exact;
        const QStringList parts = size.split(u',');
        t.digits = int(sizeNumber(parts.value(0), 18));
        t.scale = int(sizeNumber(parts.value(1), 0));
    } else if (lossTypeIn(",char,varchar,text,nchar,nvarchar,ntext,", t.base)) {
        t.family = LossFamily::Character;
        t.national = t.base.startsWith(u'n');
        t.length = lossTypeIn(",text,ntext,", t.base) ? -1 : sizeNumber(size, 1);
    } else if (lossTypeIn(",binary,varbinary,image,", t.base)) {
        t.family = LossFamily::Binary;
        t.length = t.base == u"image" ? -1 : sizeNumber(size, 1);
    }
    return t;
}

// Whether a length holds another (-1 holds any).
bool lengthHolds(qint64 New, qint64 Old)
{
    return New < 0 || (Old >= 0 && New >= Old);
}

// The characters a value of a type takes as text without losing any of
// it; none (nullopt) for types whose text form drops digits (money and
// float by the server's default form, datetime without its seconds) or
// that need an unlimited text.
std::optional<qint64> textWidthOf(const LossType &Old)
{
    switch (Old.family) {
    case LossFamily::Integer:
        return Old.digits + 1;
    case LossFamily::Exact:
        return Old.base == u"money" || Old.base == u"smallmoney" ? std::nullopt : std::optional<qint64>(Old.digits + 2);
    case LossFamily::Date:
        if (Old.base == u"datetime")
            return std::nullopt;
        if (Old.base == u"smalldatetime")
            return 19;
        return (Old.hasDate ? 10 : 0) + (Old.hasTime ? 9 : 0) + (Old.scale > 0 ? Old.scale + 1 : 0) +
               (Old.offset ? 7 : 0);
    default:
        return Old.base == u"uniqueidentifier" ? std::optional<qint64>(36) : std::nullopt;
    }
}

// Whether every value of Old survives as a value of New.
bool valuesSurvive(const LossType &Old, const LossType &New)
{
    if (New.family == LossFamily::Character) {
        if (Old.family == LossFamily::Character)
            return (New.national || !Old.national) && lengthHolds(New.length, Old.length);
        // XML keeps itself in unlimited national text.
        if (Old.family == LossFamily::Other && Old.base == u"xml")
            return New.length < 0 && New.national;
        const std::optional<qint64> width = textWidthOf(Old);
        return width && lengthHolds(New.length, *width);
    }
    switch (Old.family) {
    case LossFamily::Character:
        return false; // a text of another kind may not convert, or convert rounded
    case LossFamily::Binary:
        return New.family == LossFamily::Binary && lengthHolds(New.length, Old.length);
    case LossFamily::Integer:
        switch (New.family) {
        case LossFamily::Integer:
            return New.digits >= Old.digits;
        case LossFamily::Exact:
            return New.digits - New.scale >= Old.digits;
        case LossFamily::Approximate:
            // The bits of the integer against the mantissa.
            return (Old.digits <= 3 ? 8 : Old.digits <= 5 ? 16 : Old.digits <= 10 ? 32 : 64) <= New.digits;
        default:
            return false;
        }
    case LossFamily::Exact:
        switch (New.family) {
        case LossFamily::Exact:
            return New.scale >= Old.scale && New.digits - New.scale >= Old.digits - Old.scale;
        case LossFamily::Integer:
            // Only digits below the integer type's own count always fit.
            return Old.scale == 0 && New.base != u"bit" && Old.digits < New.digits;
        case LossFamily::Approximate:
            return Old.scale == 0 && Old.digits <= (New.digits == 24 ? 7 : 15);
        default:
            return false;
        }
    case LossFamily::Approximate:
        return New.family == LossFamily::Approximate && New.digits >= Old.digits;
    case LossFamily::Date: {
        const int newScale = New.base == u"datetime" ? 2 : New.scale;
        return New.family == LossFamily::Date && (!Old.hasDate || New.hasDate) && (!Old.hasTime || New.hasTime) &&
               (!Old.offset || New.offset) && (!Old.hasTime || newScale >= Old.scale) &&
               (!Old.hasDate || New.range >= Old.range);
    }
    case LossFamily::Other:
        return New.base == Old.base;
    }
    return false;
}

} // namespace

namespace tables {

bool columnChangeLosesData(IColumn *Old, IColumn *New)
{
    if (Old->DataType().compare(New->DataType(), Qt::CaseInsensitive) == 0 &&
        Old->UDTOwner().compare(New->UDTOwner(), Qt::CaseInsensitive) == 0 && Old->Size() == New->Size())
        return false;
    return !valuesSurvive(lossTypeOf(Old), lossTypeOf(New));
}

} // namespace tables

using namespace tables;

void TSQL2008Scripter::WarnColumnChanges(ITableCompare *TableCompare, const QString &Owner, const QString &Name,
                                         IConverter *TargetConverter, IConverter *SourceConverter)
{
    if (!FWarnings)
        return;
    const bool ignoreCase = IgnoreObjectNameCase();
    const com::ComPtr<IComparisonList> pairs = TableCompare->ColumnCompares();
    for (int i = 0; pairs && i < pairs->Count(); ++i) {
        const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(pairs.get(), i);
        const int fix = pair ? pair->FixStatus() & 0x7F : -1;
        if (fix != fxModifyLeft && fix != fxModifyRight)
            continue;
        const bool left = fix == fxModifyLeft;
        const com::ComPtr<IColumn> oldColumn = convertedColumn(
            com::queryAs<IColumn>((left ? pair->LeftItem() : pair->RightItem()).get()).get(), TargetConverter);
        const com::ComPtr<IColumn> newColumn = convertedColumn(
            com::queryAs<IColumn>((left ? pair->RightItem() : pair->LeftItem()).get()).get(), SourceConverter);
        if (!oldColumn || !newColumn)
            continue;
        const bool renamed = !sameName(oldColumn->ColName(), newColumn->ColName(), ignoreCase);
        const bool retyped = !sameName(oldColumn->DataType(), newColumn->DataType(), ignoreCase);
        const bool loses = columnChangeLosesData(oldColumn.get(), newColumn.get());
        if (!loses && !(renamed && retyped))
            continue;
        QString text = QStringLiteral("Column ") + QuoteName(oldColumn->ColName()) + QStringLiteral(" of table ") +
                       qualifiedName(Owner, Name);
        if (renamed)
            text += QStringLiteral(" becomes ") + QuoteName(newColumn->ColName()) + QStringLiteral(" and");
        text += QStringLiteral(" changes from ") + typeClause(oldColumn.get()) + QStringLiteral(" to ") +
                typeClause(newColumn.get());
        text += loses ? QStringLiteral(": some of its values can be lost or changed.")
                      : QStringLiteral(": its values are converted to the new type.");
        const com::ComPtr<IWarning> warning = CoWarning::Create();
        warning->SetAdviceType(atWarning);
        warning->SetItem(TableCompare);
        warning->SetItemType(itComparisonObject);
        warning->SetMessage(QStringLiteral("Column Change|") + text);
        FWarnings->AddWarning(warning.get());
    }
}

} // namespace tamzo::script
