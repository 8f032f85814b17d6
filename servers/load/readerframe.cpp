#include "readerframe.h"
#include "sql2005load.h"

#include "eventhelpers.h"
#include "tamzoconstants.h"

#include <stdexcept>

namespace tamzo::load {

// ---- shipped objects ------------------------------------------------------------

QStringList shippedObjectLines(const ShippedTest &test, bool propertiesFailed)
{
    QStringList lines{test.lead + QStringLiteral("Case When ") + test.alias + QStringLiteral(".is_ms_shipped = 1") +
                      test.also + QStringLiteral(" Then 1")};
    if (propertiesFailed) {
        lines << (test.elseWords.isEmpty() ? QStringLiteral("Else 0 end") : test.elseWords) +
                     QStringLiteral(" AS bit)") + test.tail;
        return lines;
    }
    const QString majorId = test.majorId.isEmpty() ? test.alias + QStringLiteral(".object_id") : test.majorId;
    lines << QStringLiteral("When (Select major_id From sys.extended_properties WITH (NOLOCK) Where major_id = ") +
                 majorId + QStringLiteral(" And minor_id = 0 And class = 1 ")
          << QStringLiteral("And name = N'microsoft_database_tools_support') IS Not Null Then 1 Else 0 End AS bit)") +
                 test.tail;
    return lines;
}

QStringList shippedColumn(const QString &alias, bool systemObjects, bool propertiesFailed)
{
    if (!systemObjects)
        return {QStringLiteral("CAST(0 As bit) As IsMSShipped")};
    return shippedObjectLines({QStringLiteral("CAST("), alias, QStringLiteral(" As IsMSShipped")}, propertiesFailed);
}

QStringList shippedFilter(const QString &alias, bool systemObjects, bool propertiesFailed, const QString &also)
{
    if (systemObjects)
        return {};
    return shippedObjectLines({QStringLiteral("And CAST("), alias, QStringLiteral(" = 0"), also}, propertiesFailed);
}

// ---- rows without an owner ------------------------------------------------------

QString OwnerNullMessage(const QString &Kind, const QString &Name)
{
    return QStringLiteral("Owner or Schema is Unexpectedly Null## ") + Kind + Name +
           QStringLiteral(" does not have a required schema/owner reference. A common cause of this error is the "
                          "removal of the user from authorization. ") +
           QStringLiteral("Try Alter Database Authorization to correct the problem. Future errors of this type during "
                          "this session will not be shown however the table will be ignored.");
}

void OwnerNullRows::add(const QString &name)
{
    if (m_count++ == 0)
        StoreErrorDetails(m_events, OwnerNullMessage(m_kind, name), -15);
}

void OwnerNullRows::finish()
{
    if (m_count > 1)
        StoreErrorDetails(m_events,
                          QStringLiteral("Multiple errors in processing##") + QString::number(m_count) + m_summaryTail,
                          -15);
}

// ---- the frame of a reader -------------------------------------------------------

bool TSQL2005Load::runReader(const ReaderInfo &info, const std::function<bool()> &body)
{
    if (!CheckAssignment(info.check))
        return false;
    bool result = false;
    try {
        result = !(*info.locating && cancelled(QString::fromLatin1(info.locating), 0, 100, TotalProgress())) && body();
    } catch (const std::exception &e) {
        ReportError(QString::fromLatin1(info.failure) + exceptionText(e), info.code);
        result = false;
    }
    Q->Close();
    return result;
}

data::Rows &TSQL2005Load::openQuery(const QStringList &lines)
{
    Q->Close();
    Q->SetSQL(lines.join(QStringLiteral("\r\n")));
    Q->Open();
    return *Q->Recordset();
}

bool TSQL2005Load::cancelled(const QString &text, int completed, int count, int totP)
{
    return CancelProcess(CommandLineMode, FEvents.get(), FSchema.get(), text, completed, count, totP);
}

bool TSQL2005Load::cancelledAt(const QString &text, int index, int count)
{
    return index % 2 == 0 && cancelled(text, index, count, -1);
}

bool TSQL2005Load::mergeOwners(OwnerMerge &rows, const MergePass &pass,
                               const std::function<bool(const PassOwner &)> &visit)
{
    const com::ComPtr<IObjectList> list =
        rootList(pass.owners == OwnerList::Views        ? &ISchema::Views
                 : pass.owners == OwnerList::Tables     ? &ISchema::Tables
                 : pass.owners == OwnerList::Procedures ? &ISchema::Procedures
                                                        : &ISchema::UDTs);
    const int count = list->Count();
    for (int i = 0; i < count; ++i) {
        const bool report = pass.reportEvery > 0 ? (pass.offset + i) % pass.reportEvery == 0 : i % 2 == 0;
        if (report && cancelled(pass.text, pass.offset + i, pass.total, -1))
            return false;
        if (rows.atEnd() || (pass.endAtLaterKind && rows.kind() > pass.kind))
            break;
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        PassOwner owner;
        switch (pass.owners) {
        case OwnerList::Tables:
            owner.table = item.query<ITable>();
            break;
        case OwnerList::Views:
            owner.view = item.query<IView>();
            break;
        case OwnerList::TableTypes:
            if (const com::ComPtr<ISQLUDT> type = item.query<ISQLUDT>())
                owner.table = com::ComPtr<ITable>(type->Table().get());
            break;
        case OwnerList::Procedures:
            owner.procedure = item.query<ISQLStoredProcedure>();
            if (!owner.procedure)
                throw std::runtime_error("Invalid class typecast");
            break;
        }
        if (owner.table)
            owner.id = owner.table->ID();
        else if (owner.view)
            owner.id = owner.view->ID();
        else if (owner.procedure)
            owner.id = owner.procedure->ID();
        else
            continue; // not an owner of this pass (a type without a table)
        rows.skipTo(owner.id, pass.kind);
        if (!visit(owner))
            return false;
    }
    return true;
}

bool TSQL2005Load::mergeTablesAndTypes(OwnerMerge &rows, const QString &text, int lastTotP,
                                       const std::function<bool(const PassOwner &, int)> &visit)
{
    const int tableCount = rootList(&ISchema::Tables)->Count();
    const int total = tableCount + rootList(&ISchema::UDTs)->Count();
    const auto kindOf = [&visit](int kind) {
        return [&visit, kind](const PassOwner &owner) { return visit(owner, kind); };
    };
    if (!mergeOwners(rows, {text, 0, OwnerList::Tables, 0, total}, kindOf(0)) ||
        cancelled(text, 100, 100, TotalProgress()))
        return false;
    if (UDTTypeTables <= 0)
        return true;
    rows.skipKindsBelow(1);
    return mergeOwners(rows, {text, 1, OwnerList::TableTypes, tableCount, total}, kindOf(1)) &&
           !cancelled(text, 100, 100, lastTotP);
}

bool TSQL2005Load::on2008()
{
    return rootServerVersion() == sv10;
}

bool TSQL2005Load::propertiesFailed()
{
    return FSchema && FSchema->PropertiesFailed() != 0;
}

bool TSQL2005Load::systemObjects()
{
    return boolOption(QStringLiteral("LoadSystemDatabasesAndObjects"));
}

com::ComPtr<IObjectList> TSQL2005Load::rootList(com::ComPtr<IObjectList> (ISchema::*list)())
{
    if (!FSchema)
        throw std::runtime_error("Schema not assigned");
    com::ComPtr<IObjectList> result = (FSchema.get()->*list)();
    if (!result)
        throw std::runtime_error("Schema list not assigned");
    return result;
}

void TSQL2005Load::addTo(IObjectList *list, com::IDispatch *item)
{
    int index = 0;
    if (!list || !list->Add(item, index))
        throw std::runtime_error("The item cannot be added to its list");
}

void TSQL2005Load::addTo(IPropertyList *list, com::IDispatch *item)
{
    int index = 0;
    if (!list || !list->Add(item, index))
        throw std::runtime_error("The item cannot be added to its list");
}

} // namespace tamzo::load
