#pragma once
// The bundled sample: one invented database of a small wholesale business
// in two versions. Version 1 holds an object of every kind the loader
// reads; version 2 is version 1 with objects of every kind added, dropped
// and changed, each change recorded as it is made.

#include "samplebuilder.h"

#include <QList>
#include <QString>

namespace tamzo::samples {

// One difference between the versions: the object's kind (TObjectType),
// its name ("Owner.Name", or the name alone for kinds without owner) and
// "added", "dropped" or "changed" (from version 1 to version 2).
struct SampleChange
{
    int kind;
    QString name;
    QString change;
};

// Fills an empty database with version 1.
void buildVersion1(SampleDatabase &Db);
// Fills an empty database with version 2 and lists what differs from
// version 1, in the order the changes were made.
void buildVersion2(SampleDatabase &Db, QList<SampleChange> &Changes);

} // namespace tamzo::samples
