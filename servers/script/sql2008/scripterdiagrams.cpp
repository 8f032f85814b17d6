// The frame of a database diagram carried from one compared database to
// the other through the loader of the database being changed: which
// diagram is written and which removed by the pair's action, the
// connection opened for the call, one transaction, rolled back and closed
// on every way out, and the error text of a failure. What is written is
// the target's (WriteDiagramRows).

#include "scripterlayer.h"

#include "iload.h"
#include "tamzoconstants.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

enum class Side { None, Left, Right };

// What a pair's action does: the diagram whose rows are written (Source)
// and the one whose rows are removed (Old).
struct DiagramAction
{
    int fixStatus;
    DiagramWork work;
    Side source;
    Side old;
};

constexpr DiagramAction kDiagramActions[] = {
    {fxAddLeft, DiagramWork::Add, Side::Right, Side::None},
    {fxDeleteLeft, DiagramWork::Delete, Side::None, Side::Left},
    {fxAddRight, DiagramWork::Add, Side::Left, Side::None},
    {fxDeleteRight, DiagramWork::Delete, Side::None, Side::Right},
    {fxModifyLeft, DiagramWork::Replace, Side::Right, Side::Left},
    {fxModifyRight, DiagramWork::Replace, Side::Left, Side::Right},
};

DiagramAction diagramAction(int FixStatus)
{
    for (const DiagramAction &action : kDiagramActions)
        if (action.fixStatus == FixStatus)
            return action;
    return {FixStatus, DiagramWork::None, Side::None, Side::None};
}

com::ComPtr<IDiagram> diagramOf(IBaseCompare *Pair, Side Which)
{
    if (Which == Side::None)
        return {};
    const com::ComPtr<IDiagram> diagram =
        com::queryAs<IDiagram>((Which == Side::Left ? Pair->LeftItem() : Pair->RightItem()).get());
    if (!diagram)
        throw com::ComError(com::E_Pointer, QStringLiteral("The diagram to move is missing"));
    return diagram;
}

} // namespace

void SqlScripterLayer::RaiseOnError(const QString &ErrorText)
{
    if (!ErrorText.isEmpty())
        throw com::ComError(com::E_Fail, ErrorText);
}

void SqlScripterLayer::ExecuteOrRaise(ILoad *Loader, const QString &SQL)
{
    QString error;
    Loader->ExecuteQuery(SQL, com::WordFalse, error);
    RaiseOnError(error);
}

bool SqlScripterLayer::MoveDiagram(IBaseCompare *DiagramPair, ILoad *Loader, QString &ErrorText)
{
    ErrorText.clear();
    QString step;
    bool done = false;
    const auto failure = [&] {
        ErrorText = QStringLiteral("//**** ") + step + QStringLiteral(" ****//\r\n") + com::currentExceptionMessage() +
                    QStringLiteral("\r\n\r\n");
    };
    try {
        if (!DiagramPair || !Loader)
            throw com::ComError(com::E_Pointer, QStringLiteral("The diagram pair or the loader is missing"));
        const DiagramAction action = diagramAction(DiagramPair->FixStatus());
        const com::ComPtr<IDiagram> source = diagramOf(DiagramPair, action.source);
        const com::ComPtr<IDiagram> old = diagramOf(DiagramPair, action.old);
        if (source && !DiagramCarried(source.get()))
            return false;
        Load = com::ComPtr<ILoad>(Loader);
        if (!Load->OpenConnection())
            return false;
        // Whatever follows: an open transaction rolled back, the connection closed.
        struct Closing
        {
            ILoad *load;
            ~Closing()
            {
                load->RollbackTransaction();
                load->CloseConnection();
            }
        } closing{Load.get()};
        try {
            if (action.work == DiagramWork::None) {
                done = true;
                return true;
            }
            step = QStringLiteral("Moving ") + (source ? source : old)->Name() + QStringLiteral(" Diagram");
            if (!Load->BeginTransaction())
                return false;
            if (!WriteDiagramRows(Load.get(), action.work, source.get(), old.get()))
                return false;
            // A commit that fails leaves nothing applied.
            if (!Load->CommitTransaction())
                throw com::ComError(com::E_Fail, QStringLiteral("The transaction could not be committed"));
            done = true;
        } catch (...) {
            failure();
        }
    } catch (...) {
        failure();
    }
    return done;
}

} // namespace tamzo::script
