#pragma once
// The two classes of the warnings server: the warning and the warning list.

#include "iwarnings.h"

#include "events/ievents.h"

#include "com/server.h"
#include "com/unknown.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tamzo::warnings {

class TWarning final : public com::ComObject<IWarning>
{
public:
    int AdviceType() override { return FAdviceType; }
    void SetAdviceType(int Value) override { FAdviceType = std::uint8_t(Value & 0xFF); }
    com::ComPtr<com::IDispatch> Item() override { return FItem; }
    void SetItem(com::IDispatch *Value) override { FItem = com::ComPtr<com::IDispatch>(Value); }
    int ItemType() override { return FItemType; }
    void SetItemType(int Value) override { FItemType = std::uint8_t(Value & 0xFF); }
    QString Message() override { return FMessage; }
    void SetMessage(const QString &Value) override { FMessage = Value; }
    void Initialise() override;

private:
    std::uint8_t FAdviceType = 0; // TAdviceType
    com::ComPtr<com::IDispatch> FItem;
    std::uint8_t FItemType = 0; // TItemType
    QString FMessage;
};

class TWarnings final : public com::ComObject<IWarnings>
{
public:
    // Runs ClearList (a failure is reported like any other) when the list
    // was ever initialised.
    ~TWarnings() override;

    bool AddWarning(IWarning *Item) override;
    bool InsertWarning(int Index, IWarning *Item) override;
    bool DeleteWarning(int Index) override;
    com::ComPtr<IWarning> GetWarning(int Index) override;
    int WarningCount() override;
    bool ClearList() override;
    void Initialise(IEvents *Events) override;

private:
    // The list, or a raised error before Initialise.
    std::vector<com::ComPtr<IWarning>> &list();
    // Raises the list's index error unless 0 <= Index < Limit.
    static void checkIndex(int Index, qsizetype Limit);
    // Reports "Error in " + Operation + ": " + the current exception's
    // message with code 0 (call inside a catch block).
    void reportFailure(const char *Operation);

    std::optional<std::vector<com::ComPtr<IWarning>>> FList; // created by Initialise
    com::ComPtr<IEvents> FEvents;
};

// The classes of the server, for its exported entries and for
// registration in process.
std::span<const com::ServerClass> warningsClasses();

} // namespace tamzo::warnings
