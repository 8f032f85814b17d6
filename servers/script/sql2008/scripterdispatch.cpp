// The per-kind dispatch of the SQL Server scripters: the routine that walks
// a compared pair through a row of a scripter's kind table.

#include "scripterlayer.h"

#include "scripterdispatch.h"

#include "tamzoconstants.h"

namespace tamzo::script {

bool SqlScripterLayer::RefuseOnTarget(const KindDispatch &, IBaseCompare *, com::IDispatch *, com::IDispatch *,
                                      IConverter *, bool, bool &Refused)
{
    Refused = false;
    return true;
}

bool SqlScripterLayer::DispatchFinished(IBaseCompare *, bool Done, com::IDispatch *)
{
    return Done;
}

bool SqlScripterLayer::DispatchKind(const KindDispatch &Row, IBaseCompare *Item, QString &Script, int *LineCount,
                                    int *StartLine)
{
    Script.clear();
    DispatchStarting();
    const bool done = Guarded(Row.errorName, [&] {
        if (!Item)
            throw com::ComError(com::E_Pointer, QStringLiteral("No comparison item"));
        const int fix = Item->FixStatus() & 0x7F;
        const bool leftTarget = fix == fxAddLeft || fix == fxDeleteLeft || fix == fxModifyLeft;
        ISchema *targetSchema = (leftTarget ? FSchemaA : FSchemaB).get();
        ISchema *sourceSchema = (leftTarget ? FSchemaB : FSchemaA).get();
        IConverter *targetConverter = (leftTarget ? FConverterA : FConverterB).get();
        IConverter *sourceConverter = (leftTarget ? FConverterB : FConverterA).get();
        const char *targetSide = leftTarget ? "A" : "B";
        const auto sideObject = [&](bool Left) {
            com::ComPtr<com::IDispatch> object = Left ? Item->LeftItem() : Item->RightItem();
            if (!object)
                throw com::ComError(com::E_Pointer, QStringLiteral("The comparison item holds no object of database ") +
                                                        QLatin1StringView(Left ? "A" : "B"));
            return object;
        };
        // The converted form of Object by Converter (Object itself without
        // one); false when the converter fails.
        const auto convert = [&](IConverter *Converter, const com::ComPtr<com::IDispatch> &Object,
                                 com::IDispatch *Other, bool Modify, com::ComPtr<com::IDispatch> &Converted) {
            if (!Converter || !Row.convert) {
                Converted = Object;
                return true;
            }
            return Row.convert(Converter, Object.get(), Other, Modify, Converted);
        };

        // Whether the target can hold Object (the object to create or
        // change to; a table as loaded, copied by the source side's
        // converter as its writers do). Refused is false when a copy failed.
        const auto refuse = [&](com::IDispatch *Object, com::IDispatch *Named, bool KindOnly, bool &Refused) {
            return RefuseOnTarget(Row, Item, Object, Named, Row.convert ? nullptr : sourceConverter, KindOnly,
                                  Refused);
        };
        const auto finished = [&](bool Done, com::IDispatch *Named) { return DispatchFinished(Item, Done, Named); };
        bool refused = false;

        WriterCall call(Script);
        call.LineCount = LineCount;
        call.StartLine = StartLine;
        call.Item = Item;
        call.KindWord = QString::fromLatin1(Row.kindWord);
        call.TargetConverter = targetConverter;
        call.SourceConverter = sourceConverter;
        call.TargetSchema = targetSchema;
        call.SourceSchema = sourceSchema;

        switch (fix) {
        case fxAddLeft:
        case fxAddRight: {
            const com::ComPtr<com::IDispatch> source = sideObject(!leftTarget);
            com::ComPtr<com::IDispatch> converted;
            if (!convert(sourceConverter, source, nullptr, false, converted))
                return false;
            if (!refuse(Row.convert ? converted.get() : source.get(), source.get(), false, refused))
                return false;
            if (refused)
                return true;
            call.NewSource = converted.get();
            call.Source = source.get();
            call.DisplayName = DisplayNameOf(targetSchema, targetSide);
            return finished(Row.added(*this, call), source.get());
        }
        case fxDeleteLeft:
        case fxDeleteRight: {
            const com::ComPtr<com::IDispatch> target = sideObject(leftTarget);
            if (Row.aggregateWord) {
                const com::ComPtr<IUserFunction> function = com::queryAs<IUserFunction>(target.get());
                if (function && function->FunctionType() == ftAggregate)
                    call.KindWord = QStringLiteral("Aggregate");
            }
            if (!refuse(target.get(), target.get(), true, refused))
                return false;
            if (refused)
                return true;
            call.Target = target.get();
            call.DisplayName = DisplayNameOf(targetSchema, targetSide);
            return finished(Row.deleted(*this, call), target.get());
        }
        case fxModifyLeft:
        case fxModifyRight: {
            const com::ComPtr<com::IDispatch> left = sideObject(true);
            const com::ComPtr<com::IDispatch> right = sideObject(false);
            com::ComPtr<com::IDispatch> newLeft;
            com::ComPtr<com::IDispatch> newRight;
            if (!convert(FConverterA.get(), left, right.get(), true, newLeft) ||
                !convert(FConverterB.get(), right, left.get(), true, newRight))
                return false;
            call.NewTarget = (leftTarget ? newLeft : newRight).get();
            call.NewSource = (leftTarget ? newRight : newLeft).get();
            call.Target = (leftTarget ? left : right).get();
            call.Source = (leftTarget ? right : left).get();
            if (!refuse(Row.convert ? call.NewSource : call.Source, call.Source, false, refused))
                return false;
            if (refused)
                return true;
            call.DisplayName = DisplayNameOf(targetSchema, targetSide);
            return finished(Row.modified(*this, call), call.Source);
        }
        default:
            return true;
        }
    });
    KeepBatchEndsOutOfLiterals(Script, LineCount, StartLine);
    return done;
}

void SqlScripterLayer::KeepBatchEndsOutOfLiterals(QString &Script, int *LineCount, int *StartLine)
{
    // The writers' own literals are written so already; this catches the
    // texts they take from the catalog as they stand (defaults, check
    // clauses, computed columns, index filters, partition boundaries).
    const QList<int> broken = breakBatchEndLinesInLiterals(Script);
    if (!StartLine || !LineCount)
        return;
    const int start = *StartLine;
    const int count = *LineCount;
    for (const int line : broken) {
        if (line < start)
            ++*StartLine;
        else if (line < start + count)
            ++*LineCount;
    }
}

} // namespace tamzo::script
