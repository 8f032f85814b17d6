#pragma once
// Three-way comparisons shared by the value comparison and the key order:
// -1, 0 or 1.

#include <QString>
#include <QStringView>

namespace tamzo::rowcompare {

template <class T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Two texts by their UTF-16 code units.
inline int ordinal(const QString &a, const QString &b)
{
    const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace tamzo::rowcompare
