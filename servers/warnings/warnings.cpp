#include "warnings.h"

#include "eventhelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

#include <stdexcept>

namespace tamzo::warnings {

void TWarning::Initialise()
{
    FAdviceType = 0;
    FItem = nullptr;
    FItemType = 0;
    FMessage.clear();
}

TWarnings::~TWarnings()
{
    if (FList)
        ClearList();
}

std::vector<com::ComPtr<IWarning>> &TWarnings::list()
{
    if (!FList)
        throw com::ComError(com::E_Pointer, QStringLiteral("The warnings list has not been initialised"));
    return *FList;
}

void TWarnings::checkIndex(int Index, qsizetype Limit)
{
    if (Index < 0 || Index >= Limit)
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
}

void TWarnings::reportFailure(const char *Operation)
{
    StoreErrorDetails(FEvents.get(),
                      QStringLiteral("Error in ") + QLatin1String(Operation) + QStringLiteral(": ") +
                          com::currentExceptionMessage(),
                      0);
}

bool TWarnings::AddWarning(IWarning *Item)
{
    try {
        list().push_back(com::ComPtr<IWarning>(Item));
        return true;
    } catch (const std::exception &) {
        reportFailure("AddWarning");
        return false;
    }
}

bool TWarnings::InsertWarning(int Index, IWarning *Item)
{
    try {
        auto &entries = list();
        checkIndex(Index, qsizetype(entries.size()) + 1);
        entries.insert(entries.begin() + Index, com::ComPtr<IWarning>(Item));
        return true;
    } catch (const std::exception &) {
        reportFailure("InsertWarning");
        return false;
    }
}

bool TWarnings::DeleteWarning(int Index)
{
    try {
        auto &entries = list();
        checkIndex(Index, qsizetype(entries.size()));
        // Out of the list first, so that a warning's release sees the list
        // already without it.
        const com::ComPtr<IWarning> removed = std::move(entries[Index]);
        entries.erase(entries.begin() + Index);
        return true;
    } catch (const std::exception &) {
        reportFailure("DeleteWarning");
        return false;
    }
}

com::ComPtr<IWarning> TWarnings::GetWarning(int Index)
{
    try {
        auto &entries = list();
        checkIndex(Index, qsizetype(entries.size()));
        return entries[Index];
    } catch (const std::exception &) {
        reportFailure("GetWarning");
        return nullptr;
    }
}

int TWarnings::WarningCount()
{
    return int(list().size());
}

bool TWarnings::ClearList()
{
    try {
        auto &entries = list();
        for (com::ComPtr<IWarning> &entry : entries)
            entry = nullptr;
        entries.clear();
        return true;
    } catch (const std::exception &) {
        reportFailure("TWarnings.ClearList");
        return false;
    }
}

void TWarnings::Initialise(IEvents *Events)
{
    FEvents = com::ComPtr<IEvents>(Events);
    // A list held before goes with its entries, after the new one is in
    // place.
    const std::optional<std::vector<com::ComPtr<IWarning>>> previous = std::move(FList);
    FList.emplace();
}

std::span<const com::ServerClass> warningsClasses()
{
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_Warning, "Warning", com::makerOf<TWarning>()},
        {catalogue::CLASS_Warnings, "Warnings", com::makerOf<TWarnings>()},
    };
    return classes;
}

} // namespace tamzo::warnings
