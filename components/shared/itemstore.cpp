/*
 * Keeps one list's items in the order added and words out-of-range errors alike for the lists
 * built on it. Lookup and removal check the position first and pass any error text to the events
 * object, which may be absent. Sorting asks the caller for one key per item, compares the keys
 * with compareSortValues and only then rearranges the items.
 */
#include "shared/itemstore.h"

#include "com/errors.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace tamzo::shared {

void reportError(IEvents *events, const QString &text)
{
    if (!events)
        return;
    try {
        events->ErrorDetails(text, 0);
    } catch (...) {
        com::showPlainMessage(QStringLiteral("DLL Error: ") + text);
    }
}

namespace {
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
} // namespace

int compareSortValues(const QVariant &a, const QVariant &b)
{
    const bool aValid = a.isValid() && !a.isNull();
    const bool bValid = b.isValid() && !b.isNull();
    // A missing value counts as 0 and a present one as 1: missing against present gives 0 - 1 =
    // -1, two missing ones give 0 and so tie.
    if (!aValid || !bValid)
        return int(aValid) - int(bValid);
    // By value 9 comes before 10; as text "10" would come before "9".
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QString unquotedField(const QString &field)
{
    QString f = field.trimmed();
    // The length check keeps a lone quotation mark from counting as both the opening and the
    // closing one.
    if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"')))
        f = f.mid(1, f.size() - 2);
    return f;
}

int ItemStore::add(com::IDispatch *item)
{
    m_items.emplace_back(item);
    return int(m_items.size()) - 1;
}

bool ItemStore::getItem(int index, com::ComPtr<com::IDispatch> &item, const char *operation) const
{
    if (index < 0 || index >= count()) {
        item = nullptr;
        reportError(m_events.get(), QStringLiteral("Error in %1: List index out of bounds (%2)")
                                        .arg(QLatin1String(operation))
                                        .arg(index));
        return false;
    }
    item = m_items[std::size_t(index)];
    return true;
}

bool ItemStore::remove(int index)
{
    if (index < 0 || index >= count()) {
        reportError(m_events.get(), QStringLiteral("Error in Delete: List index out of bounds (%1)").arg(index));
        return false;
    }
    m_items.erase(m_items.begin() + index);
    return true;
}

bool ItemStore::sort(const KeyOf &keyOf)
{
    // All keys are read before any item moves, so a refusal or an exception from keyOf leaves the
    // list as it was.
    std::vector<QVariant> keys(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!keyOf(m_items[i].get(), keys[i]))
            return false;
    }
    std::vector<std::size_t> order(m_items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return compareSortValues(keys[x], keys[y]) < 0; });
    std::vector<com::ComPtr<com::IDispatch>> sorted;
    sorted.reserve(m_items.size());
    // Each position occurs once in order, so no item is moved out twice.
    for (std::size_t i : order)
        sorted.push_back(std::move(m_items[i]));
    m_items = std::move(sorted);
    return true;
}

} // namespace tamzo::shared
