#pragma once
// The converter interface IConverter (library ConverterCore) and the
// interfaces of the converter classes, each derived from it with no member
// of its own (ISQL2005Converter and the others, generated from the
// component catalogue).
//
// A converter serves one side of a comparison: it copies a schema object
// of its side into a new object adjusted for the other side's server
// version, normalises definition texts, and sets which kinds and
// properties its side's comparison settings compare.
//
// Members in interface order. Every member but Initialise answers its
// success flag (true = done); it is false first and true only at the end.
// NewObject is in-out: whatever it held is released and it receives the
// new object, which the caller then owns. OtherObject is the other side's
// object of the same kind and may be null. ConvertOnly asks for a text
// meant for scripting (true) or for comparison (false); OwnerMode is a
// TOwnerMode ordinal (0 the placeholder owner, 1 no owner rewrite, any
// other value the other object's owner). A member that has no conversion
// for its kind answers false and leaves NewObject alone; one that catches
// a failure sends "Error in <member>: <message>" with code 0 to the events
// object. No member changes the objects it is given.
//
// Threading: apartment model; a converter is used on the thread that made
// it (but see IConverterBatch::ShareBatch).

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "events/ievents.h"
#include "ioptions.h"
#include "isettings.h"
#include "schemamodel/ischemamodel.h"

namespace tamzo {

// The parameters of each form of member (see TAMZO_CONVERTER_MEMBERS).
#define TAMZO_CONVERT_PARAMS_Copy(Type) Type *Object, ::tamzo::com::ComPtr<Type> &NewObject
#define TAMZO_CONVERT_PARAMS_Pair(Type) Type *Object, Type *OtherObject, ::tamzo::com::ComPtr<Type> &NewObject
#define TAMZO_CONVERT_PARAMS_Text(Type) TAMZO_CONVERT_PARAMS_Pair(Type), bool ConvertOnly
#define TAMZO_CONVERT_PARAMS_Owned(Type) TAMZO_CONVERT_PARAMS_Pair(Type), bool ConvertOnly, int OwnerMode
#define TAMZO_CONVERT_PARAMS_CopyText(Type) TAMZO_CONVERT_PARAMS_Copy(Type), bool ConvertOnly
#define TAMZO_CONVERT_PARAMS_Rules(Type)
#define TAMZO_CONVERT_PARAMS(Form, Type) TAMZO_CONVERT_PARAMS_##Form(Type)

// Every member after Initialise, in interface order: X(Form, Member, Type).
//   Copy      (Object, NewObject)
//   Pair      (Object, OtherObject, NewObject)
//   Text      (Object, OtherObject, NewObject, ConvertOnly)
//   Owned     (Object, OtherObject, NewObject, ConvertOnly, OwnerMode)
//   CopyText  (Object, NewObject, ConvertOnly)
//   Rules     no parameters (SetCompareRules)
// ConvertFullTextColumn stands before SetCompareRules although its
// dispatch identifier is the higher one.
#define TAMZO_CONVERTER_MEMBERS(X)                                                                 \
    X(Pair, ConvertColumn, IColumn)                                                                \
    X(Copy, ConvertConstraintCol, IConstraintCol)                                                  \
    X(Pair, ConvertConstraint, IConstraint)                                                        \
    X(Copy, ConvertIndex, IIndex)                                                                  \
    X(Copy, ConvertForeignKey, IForeignKey)                                                        \
    X(Copy, ConvertPermission, IPermission)                                                        \
    X(Copy, ConvertExtendedProperty, IExtendedProperty)                                            \
    X(Copy, ConvertCatalog, ICatalog)                                                              \
    X(Copy, ConvertDiagram, IDiagram)                                                              \
    X(Copy, ConvertTable, ITable)                                                                  \
    X(Owned, ConvertView, IView)                                                                   \
    X(Owned, ConvertProcedure, IStoredProcedure)                                                   \
    X(Owned, ConvertFunction, IUserFunction)                                                       \
    X(Owned, ConvertTrigger, ITrigger)                                                             \
    X(Text, ConvertDefault, IDefault)                                                              \
    X(Text, ConvertRule, IRule)                                                                    \
    X(Owned, ConvertUDT, IUDT)                                                                     \
    X(Owned, ConvertUser, IUser)                                                                   \
    X(CopyText, ConvertRole, IRole)                                                                \
    X(Copy, ConvertFullTextColumn, IFullTextColumn)                                                \
    X(Rules, SetCompareRules, void)                                                                \
    X(Copy, ConvertFullTextIndex, IFullTextIndex)                                                  \
    X(Copy, ConvertLogin, ILogin)                                                                  \
    X(Copy, ConvertSynonym, ISynonym)                                                              \
    X(Copy, ConvertAssembly, IAssembly)                                                            \
    X(Copy, ConvertAssemblyFile, IAssemblyFile)                                                    \
    X(Copy, ConvertXMLSchemaCollection, IXMLSchemaCollection)                                      \
    X(Copy, ConvertMessageType, IMessageType)                                                      \
    X(Copy, ConvertContract, IContract)                                                            \
    X(Copy, ConvertContractMessage, IContractMessage)                                              \
    X(Copy, ConvertQueue, IQueue)                                                                  \
    X(Copy, ConvertService, IService)                                                              \
    X(Copy, ConvertRoute, IRoute)                                                                  \
    X(Copy, ConvertRemoteServiceBinding, IRemoteServiceBinding)                                    \
    X(Copy, ConvertDBSchema, IDBSchema)                                                            \
    X(Owned, ConvertPartitionFunction, IPartitionFunction)                                         \
    X(Owned, ConvertPartitionScheme, IPartitionScheme)                                             \
    X(Copy, ConvertCertificate, ICertificate)                                                      \
    X(Copy, ConvertAsymmetricKey, IAsymmetricKey)                                                  \
    X(Copy, ConvertSymmetricKey, ISymmetricKey)                                                    \
    X(Copy, ConvertEventNotification, IEventNotification)                                          \
    X(Copy, ConvertStoplist, IBaseObject)                                                          \
    X(Copy, ConvertStopword, ISortableObject)                                                      \
    X(Copy, ConvertTablePartition, ISortableObject)                                                \
    X(Copy, ConvertPlanGuide, IBaseObject)                                                         \
    X(Copy, ConvertBrokerPriority, IBaseObject)

#define TAMZO_CONVERTER_PURE_MEMBER(Form, Member, Type) virtual bool Member(TAMZO_CONVERT_PARAMS(Form, Type)) = 0;

struct IConverter : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IConverter, com::IDispatch)

    // Keeps the four objects (replacing and releasing earlier ones): the
    // events object, the comparison options, this side's master settings
    // (changed by SetCompareRules) and this side's schema. Checks nothing.
    virtual void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *Schema) = 0;

    TAMZO_CONVERTER_MEMBERS(TAMZO_CONVERTER_PURE_MEMBER)

    // The name some callers use for SetCompareRules.
    bool SetCmpRules() { return SetCompareRules(); }

protected:
    ~IConverter() = default;
};

struct IConverterBatch;

// Takes the reports of converters whose batch is shared (see ShareBatch),
// on whichever thread the member that made the report runs.
struct IConverterReports
{
    virtual void Keep(IConverterBatch *From, const QString &Msg) = 0;

protected:
    ~IConverterReports() = default;
};

// Answered by this program's converters beside IConverter (no catalogue
// entry). Between BeginBatch and the EndBatch that matches it the caller
// promises not to change the options object: the converter reads the
// options it uses once, at BeginBatch (and again at an Initialise within
// the batch), instead of by name at each object. Outside a batch every
// option is read afresh at each use. Batches nest; BeginBatch and
// EndBatch come in pairs on the thread that made the converter.
struct IConverterBatch : com::IUnknown
{
    static constexpr com::Guid iid = com::guidFromString("{3D0C5E2A-8F41-4B6E-9C17-52A4E0B7D913}");
    using Base = com::IUnknown;
    static constexpr const char *interfaceName() { return "IConverterBatch"; }

    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
    // Within a batch whose options were all read: from now until
    // ShareBatch(nullptr) or the last EndBatch, the Convert members read
    // and write nothing of the converter's own and may be called on
    // several threads at once, and every report they make (on any thread)
    // goes to Reports->Keep instead of the events object. True when
    // shared; false, and nothing changed, outside a batch or when the
    // batch's options could not be read. ShareBatch(nullptr) ends the
    // sharing (true). Called on the thread that made the converter, with
    // no member running.
    virtual bool ShareBatch(IConverterReports *Reports) = 0;
    // Sends a kept report to the events object as the member that made it
    // would have (on the thread that made the converter).
    virtual void SendReport(const QString &Msg) = 0;

protected:
    ~IConverterBatch() = default;
};

// The interfaces of the converter libraries: each derives from IConverter
// and adds nothing. TAMZO_CONVERT_SELECT_<Library>(...) keeps its argument
// for those libraries only (IConverter itself is written above).
#define TAMZO_CONVERT_SELECT_Library(...)
#define TAMZO_CONVERT_SELECT_TamzoEvents(...)
#define TAMZO_CONVERT_SELECT_Shared(...)
#define TAMZO_CONVERT_SELECT_CompareOptions(...)
#define TAMZO_CONVERT_SELECT_BaseSchemaModel(...)
#define TAMZO_CONVERT_SELECT_SQLServerSchemaModel(...)
#define TAMZO_CONVERT_SELECT_BaseSchemaDiff(...)
#define TAMZO_CONVERT_SELECT_SQLServerSchemaDiff(...)
#define TAMZO_CONVERT_SELECT_BaseCompareRules(...)
#define TAMZO_CONVERT_SELECT_MsSqlCompareRules(...)
#define TAMZO_CONVERT_SELECT_LoadCore(...)
#define TAMZO_CONVERT_SELECT_MsSql2005Load(...)
#define TAMZO_CONVERT_SELECT_MsSqlLoad(...)
#define TAMZO_CONVERT_SELECT_ScripterCore(...)
#define TAMZO_CONVERT_SELECT_MsSql2008Scripter(...)
#define TAMZO_CONVERT_SELECT_MsSqlScripter(...)
#define TAMZO_CONVERT_SELECT_MsSql2005Scripter(...)
#define TAMZO_CONVERT_SELECT_DisplayCore(...)
#define TAMZO_CONVERT_SELECT_MsSql2008Display(...)
#define TAMZO_CONVERT_SELECT_MsSql2005Display(...)
#define TAMZO_CONVERT_SELECT_MsSqlDisplay(...)
#define TAMZO_CONVERT_SELECT_ConverterCore(...)
#define TAMZO_CONVERT_SELECT_MsSqlConverter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2005Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2000To2005Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2000To2008Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2005To2000Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2005To2008Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2008To2005Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2008Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_MsSql2008To2000Converter(...) __VA_ARGS__
#define TAMZO_CONVERT_SELECT_RowComparison(...)
#define TAMZO_CONVERT_SELECT_WarningsAdvisor(...)
#define TAMZO_CONVERT_SELECT_DependencyCore(...)
#define TAMZO_CONVERT_SELECT_MsSqlDependencyLoader(...)
#define TAMZO_CONVERT_SELECT_MsSql2005DependencyLoader(...)
#define TAMZO_CONVERT_SELECT_MsSql2008DependencyLoader(...)

#define TAMZO_LIBRARY(Lib, G)
#define TAMZO_INTERFACE(Lib, I, P, G)                                                              \
    TAMZO_CONVERT_SELECT_##Lib(struct I : P {                                                      \
        TAMZO_DECLARE_INTERFACE(I, P)                                                              \
    protected:                                                                                     \
        ~I() = default;                                                                            \
    };)
#define TAMZO_DISPINTERFACE(Lib, I, G)
#define TAMZO_CLASS(Lib, C, D, G)
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G)
#include "catalogue/catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR

} // namespace tamzo
