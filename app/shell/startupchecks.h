#pragma once
// What start-up checks before the program can work: that the component
// classes it creates are registered, and the local network address the
// error report names.

#include "com/guid.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace tamzo {

// The 31 classes the start-up check tests, in the order it tests them.
std::span<const com::Guid> moduleClasses();

// A growable list of class identifiers.
using TClassIdArray = QList<com::Guid>;

// Which of ClassIds are registered (com::isClassRegistered: created in
// process or named by the registry store). Missing starts empty and gets
// every class that is not, in order; true when none is missing.
bool ClassesRegistered(std::span<const com::Guid> ClassIds, TClassIdArray &Missing);

// 1 when the class is not registered (List gets "Class " + the identifier in
// braces, upper-case, + " "), else 0. Errors count as registered.
int IsModuleOk(const com::Guid &Guid, QStringList &List);

// The first address that is not a loopback address ("" when none).
QString firstNonLoopbackAddress(const QList<QHostAddress> &Addresses);

} // namespace tamzo
