#pragma once
// The one-database definition view TfDefinition: the SQL definition of the
// focused object (any kind but tables and diagrams) in a read-only editor
// under its name. Borderless; docked into the panel its page routine is
// given. One view at most.
//
// Main thread only.

#include "events/ievents.h"

#include <QWidget>

class QLabel;

namespace tamzo::results {

class TSqlViewer;

class TfDefinition : public QWidget
{
    Q_OBJECT
public:
    explicit TfDefinition(QWidget *Parent = nullptr);

    com::ComPtr<IEvents> Events;
    QLabel *lObjectName;
    TSqlViewer *cDef;
};

TfDefinition *DefinitionForm();

} // namespace tamzo::results
