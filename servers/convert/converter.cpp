/*
 * Answers option lookups and routes error messages for a converter, both depending on whether a
 * batch is open. The outermost beginBatch takes a snapshot of the options, lookups by
 * ConverterOption then answer from it, and the last endBatch drops it and ends any sharing.
 * Reports go to the shared collector while one is set, otherwise to the events object.
 */
#include "converter.h"

#include "eventhelpers.h"

#include "com/errors.h"

#include <iterator>

namespace tamzo::convert {

bool ConverterReferences::option(const char *ID) const
{
    if (!FOptions)
        throw com::ComError(com::E_Pointer, QStringLiteral("Options object not assigned"));
    return FOptions->GetColumnBoolValue(QLatin1String(ID)) != 0;
}

const char *ConverterReferences::optionID(ConverterOption Option)
{
    static constexpr const char *ids[] = {"IgnoreObjectNameCase", "IgnoreCRLF", "IgnoreSETStatements", "IgnoreCase",
                                          "IgnoreSpaces",         "IgnoreTabs", "IgnoreComments",      "CompareOwners"};
    // Checks only the number of identifiers; their order must be kept equal to ConverterOption by
    // hand.
    static_assert(std::size(ids) == std::size_t(ConverterOption::Count), "one identifier per option");
    return ids[std::size_t(Option)];
}

bool ConverterReferences::option(ConverterOption Option) const
{
    if (FOptionsRead)
        return FOptionValues[std::size_t(Option)];
    return option(optionID(Option));
}

void ConverterReferences::readBatchOptions()
{
    // Cleared first, so when Initialise brings a new options object mid-batch and it is null or a
    // read fails, the old object's values are not used.
    FOptionsRead = false;
    if (!FOptions)
        return;
    std::array<bool, std::size_t(ConverterOption::Count)> values{};
    try {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = option(optionID(ConverterOption(i)));
    } catch (...) {
        return;
    }
    FOptionValues = values;
    FOptionsRead = true;
}

void ConverterReferences::beginBatch()
{
    if (FBatchDepth++ == 0)
        readBatchOptions();
}

void ConverterReferences::endBatch()
{
    // A surplus call changes nothing, and an inner one only lowers the depth, say from 2 to 1.
    if (FBatchDepth > 0 && --FBatchDepth == 0) {
        FOptionsRead = false;
        FReports = nullptr;
        FBatch = nullptr;
    }
}

bool ConverterReferences::shareBatch(IConverterReports *Reports, IConverterBatch *Self)
{
    if (!Reports) {
        FReports = nullptr;
        FBatch = nullptr;
        return true;
    }
    if (FBatchDepth == 0 || !FOptionsRead)
        return false;
    FReports = Reports;
    FBatch = Self;
    return true;
}

void ConverterReferences::report(const QString &Msg) const
{
    if (FReports)
        FReports->Keep(FBatch, Msg);
    else
        send(Msg);
}

void ConverterReferences::send(const QString &Msg) const
{
    StoreErrorDetails(FEvents.get(), Msg, 0);
}

} // namespace tamzo::convert
