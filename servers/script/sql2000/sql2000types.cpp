// User-defined data types of SQL Server 2000 (alias types made with
// sp_addtype and dropped with sp_droptype): the layer's type scripts
// (scriptertypes.cpp) in the 2000 forms of the flavour. A type whose
// nullability alone changed is dropped and made again as well: no server
// can alter it.

#include "sqlscripter.h"

namespace tamzo::script {

bool TSQLScripter::ScriptAddedUDT(QString &Script, IUDT *NewObject, IUDT *Object, const QString &DisplayName,
                                  IConverter *Converter)
{
    return WriteAddedUDT(Script, NewObject, Object, DisplayName, Converter);
}

bool TSQLScripter::ScriptModifiedUDT(QString &Script, IUDT *NewTarget, IUDT *NewSource, IUDT *Target, IUDT *Source,
                                     IUDTCompare *CompareItem, const QString &DisplayName,
                                     IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                                     ISchema *)
{
    return WriteModifiedUDT(Script, NewTarget, NewSource, Target, Source, CompareItem, DisplayName, TargetConverter,
                            SourceConverter, TargetSchema);
}

bool TSQLScripter::ScriptDeletedUDT(QString &Script, IUDT *Object, IUDT *SameObject, const QString &DisplayName,
                                    ISchema *Schema)
{
    return WriteDeletedUDT(Script, Object, SameObject, DisplayName, Schema);
}

} // namespace tamzo::script
