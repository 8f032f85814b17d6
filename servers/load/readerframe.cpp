/*
 * Runs the catalog queries of the schema readers and walks their rows into the schema's objects. A
 * reader gives its work to runReader, which checks the assignments, asks about cancelling, turns
 * exceptions into reports and closes Q. Inside that work openQuery puts one statement at a time on
 * the shared Q, and mergeOwners, readCodeRows or readOwnedRows go through the rows. In these loops
 * false means a cancel, or in mergeOwners also a refusal by the visitor, while failures travel as
 * exceptions.
 */
#include "readerframe.h"
#include "sqlloadlayer.h"

#include "eventhelpers.h"
#include "tamzoconstants.h"

#include <optional>
#include <stdexcept>

namespace tamzo::load {

// ---- rows without an owner ------------------------------------------------------

QString OwnerNullMessage(const LoadFlavour &Flavour, const QString &Kind, const QString &Name)
{
    return QStringLiteral("Owner or Schema is Unexpectedly Null## ") + Kind + Name +
           QStringLiteral(" does not have a required schema/owner reference. A common cause of this error is the "
                          "removal of the user from authorization. ") +
           QString::fromLatin1(Flavour.ownerNullAdvice);
}

void OwnerNullRows::add(const QString &name)
{
    // The old count decides, so just the first name is reported while the count goes on. Three
    // calls give one report here and leave m_count at 3.
    if (m_count++ == 0)
        StoreErrorDetails(m_events, OwnerNullMessage(*m_flavour, m_kind, name), -15);
}

void OwnerNullRows::finish()
{
    // The total includes the row already reported by add(). A single row needs no summary, since
    // its own report has said everything.
    if (m_count > 1)
        StoreErrorDetails(m_events,
                          QStringLiteral("Multiple errors in processing##") + QString::number(m_count) + m_summaryTail,
                          -15);
}

// ---- statements as tables of lines ----------------------------------------------

QStringList statementLines(std::span<const StatementLine> lines, const StatementConditions &conditions,
                           const QHash<QString, QString> &placeholders)
{
    QStringList out;
    for (const StatementLine &line : lines) {
        const char *text = line.set;
        if (line.when) {
            // The name is looked up even when both texts are null, so a misspelt condition shows
            // up whatever the options are.
            const auto it = conditions.constFind(QLatin1String(line.when));
            if (it == conditions.constEnd())
                throw std::logic_error(std::string("No statement condition ") + line.when);
            text = it.value() ? line.set : line.clear;
        }
        // Null gives no line at all, whereas an empty text gives one blank line, because split()
        // keeps empty parts.
        if (!text)
            continue;
        QString joined = QString::fromLatin1(text);
        // Placeholders are filled in before the split, so a value "a\nb" becomes two lines. The
        // hash has no fixed order, so a value must not rely on another placeholder inside it being
        // replaced.
        for (auto p = placeholders.constBegin(); p != placeholders.constEnd(); ++p)
            joined.replace(u'{' + p.key() + u'}', p.value());
        out << joined.split(u'\n');
    }
    return out;
}

// ---- the frame of a reader -------------------------------------------------------

bool SqlLoadLayer::runReader(const ReaderInfo &info, const std::function<bool()> &body)
{
    // A failed check returns before Q is touched, since Q itself may be what is missing.
    if (!CheckAssignment(info.check))
        return false;
    bool result = false;
    try {
        // An empty locating text skips the opening question; the pointer itself must not be null.
        // A cancel here means the body does not run.
        result = !(*info.locating && cancelled(QString::fromLatin1(info.locating), 0, 100, TotalProgress())) && body();
    } catch (const std::exception &e) {
        ReportError(QString::fromLatin1(info.failure) + exceptionText(e), info.code);
        result = false;
    }
    // Reached after success, cancel and a caught exception alike. The row loops depend on it,
    // because they return false on a cancel with Q still open.
    Q->Close();
    return result;
}

// The rows returned belong to Q. Finish with them before the next openQuery or countOnConnection,
// since both close Q first.
data::Rows &SqlLoadLayer::openQuery(const QStringList &lines)
{
    Q->Close();
    Q->SetSQL(lines.join(QStringLiteral("\r\n")));
    Q->Open();
    return *Q->Recordset();
}

bool SqlLoadLayer::cancelled(const QString &text, int completed, int count, int totP)
{
    return CancelProcess(CommandLineMode, FEvents.get(), FSchema.get(), text, completed, count, totP);
}

bool SqlLoadLayer::cancelledAt(const QString &text, int index, int count)
{
    // Index 0 asks as well, so a loop that counts from 0 asks before its first item, and one that
    // counts from 1 asks first at its second.
    return index % 2 == 0 && cancelled(text, index, count, -1);
}

// True means the pass ran out of owners or rows; false means a cancel or that `visit` refused. The
// rows must already stand at pass.kind or later, because skipTo stops at a row of a lower kind and
// would stay there.
bool SqlLoadLayer::mergeOwners(OwnerMerge &rows, const MergePass &pass,
                               const std::function<bool(const PassOwner &)> &visit)
{
    const com::ComPtr<IObjectList> list =
        rootList(pass.owners == OwnerList::Views        ? &ISchema::Views
                 : pass.owners == OwnerList::Tables     ? &ISchema::Tables
                 : pass.owners == OwnerList::Procedures ? &ISchema::Procedures
                                                        : &ISchema::UDTs);
    const int count = list->Count();
    for (int i = 0; i < count; ++i) {
        // With offset 10 and reportEvery 5, owners 0 and 5 ask, reporting 10 and 15. Without
        // reportEvery the offset plays no part in the choice.
        const bool report = pass.reportEvery > 0 ? (pass.offset + i) % pass.reportEvery == 0 : i % 2 == 0;
        // This test stands before the question so that no progress is shown for an owner that will
        // not be visited. The first owner is exempt, so its question comes even when there are no
        // rows.
        if (pass.endAtLaterKind && pass.laterKindFirst && i > 0 && (rows.atEnd() || rows.kind() > pass.kind))
            break;
        if (report && cancelled(pass.text, pass.offset + i, pass.total, -1))
            return false;
        // atEnd() is tested first because kind() reads the current row.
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
        // With rows of owners 3, 5, 5 and 9, owner 4 skips the 3 and stops at the first 5; owner 5
        // then finds both its rows. An owner without rows is visited too, so the visitor has to
        // test at() and move past the rows it uses.
        rows.skipTo(owner.id, pass.kind);
        if (!visit(owner))
            return false;
    }
    return true;
}

bool SqlLoadLayer::readCodeRows(data::Rows &rows, const CodeRows &kind,
                                const std::function<com::ComPtr<IBaseObject>()> &create,
                                const std::function<void(const data::Rows &, IBaseObject *)> &add)
{
    std::optional<OwnerNullRows> ownerNull;
    if (kind.kind)
        ownerNull.emplace(ownerNullRows(QString::fromLatin1(kind.kind), QString::fromLatin1(kind.summary)));
    const QString loading = QString::fromLatin1(kind.loading);
    int n = 1;
    for (; !rows.eof(); rows.moveNext()) {
        if (cancelledAt(loading, n, kind.count))
            return false;
        ++n;
        const com::ComPtr<IBaseObject> object = create();
        object->SetID(intAt(rows, 0));
        object->SetName(textAt(rows, 1));
        if (ownerNull) {
            if (nullAt(rows, 2)) {
                // The object made for this row is dropped without reaching `add`; the loop still
                // moves to the next row.
                ownerNull->add(object->Name());
                continue;
            }
            object->SetOwner(textAt(rows, 2));
        }
        add(rows, object.get());
    }
    // Closed before the summary is reported, so `rows` is finished with here. A cancel leaves
    // earlier, without the summary.
    Q->Close();
    if (ownerNull)
        ownerNull->finish();
    return true;
}

int SqlLoadLayer::countOnConnection(const char *statement)
{
    return countOnConnection(QString::fromLatin1(statement));
}

int SqlLoadLayer::countOnConnection(const QString &statement)
{
    const int count = openQuery({statement}).value(0).toInt();
    Q->Close();
    return count;
}

// A row loop of the two readers: the question at every second running
// number (from 1), `row` for each row, the closing report with the total.
bool SqlLoadLayer::readOwnedRows(data::Rows &rows, const QString &text, int total,
                                 const std::function<void(const data::Rows &)> &row)
{
    for (int number = 1; !rows.eof(); ++number, rows.moveNext()) {
        if (number % 2 == 0 && cancelled(text, number, total, -1))
            return false;
        row(rows);
    }
    Q->Close();
    // A cancel at this closing report makes the result false even though every row has been
    // handled.
    return !cancelled(text, total, total, -1);
}

OwnerNullRows SqlLoadLayer::ownerNullRows(const QString &kind, const QString &summaryTail) const
{
    // The result keeps plain pointers to the flavour and the events, so it should live no longer
    // than the reader call.
    return OwnerNullRows(flavour(), FEvents.get(), kind, summaryTail);
}

bool SqlLoadLayer::on2008()
{
    return rootServerVersion() == sv10;
}

bool SqlLoadLayer::propertiesFailed()
{
    return FSchema && FSchema->PropertiesFailed() != 0;
}

bool SqlLoadLayer::systemObjects()
{
    return boolOption(QStringLiteral("LoadSystemDatabasesAndObjects"));
}

com::ComPtr<IObjectList> SqlLoadLayer::rootList(com::ComPtr<IObjectList> (ISchema::*list)())
{
    // Raises instead of returning null, because mergeOwners uses the list without testing it.
    if (!FSchema)
        throw std::runtime_error("Schema not assigned");
    com::ComPtr<IObjectList> result = (FSchema.get()->*list)();
    if (!result)
        throw std::runtime_error("Schema list not assigned");
    return result;
}

void SqlLoadLayer::addTo(IObjectList *list, com::IDispatch *item)
{
    // Add() requires somewhere to put the new index, which is not needed here. A null list raises
    // just like a refused item.
    int index = 0;
    if (!list || !list->Add(item, index))
        throw std::runtime_error("The item cannot be added to its list");
}

void SqlLoadLayer::addTo(IPropertyList *list, com::IDispatch *item)
{
    int index = 0;
    if (!list || !list->Add(item, index))
        throw std::runtime_error("The item cannot be added to its list");
}

} // namespace tamzo::load
