#include "sql2008testsupport.h"

#include "diffkinds.h"
#include "options.h"
#include "pairs.h"
#include "schemamodel.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

#include "com/classes.h"

namespace tamzo::script::testing {

QString crlf(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

ComPtr<com::IUnknown> ConverterDouble::copyOf(com::IUnknown *Object) const
{
    for (const model::KindInfo *kind : model::allKinds()) {
        const model::KindRef source(Object, *kind);
        if (!source)
            continue;
        const ComPtr<com::IUnknown> made = kind->make();
        const model::KindRef copy(made.get(), *kind);
        kind->copyFrom(copy.get(), com::queryAs<com::IDispatch>(Object).get());
        return made;
    }
    return {};
}

void registerTestClasses()
{
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        return true;
    }();
    (void)registered;
}

ComPtr<com::IUnknown> newObjectOfList(int ObjectType)
{
    const model::KindInfo *kind = model::kindOfListType(ObjectType);
    return kind ? kind->make() : ComPtr<com::IUnknown>();
}

ComPtr<IBaseCompare> newPair(int ObjectType, com::IDispatch *Left, com::IDispatch *Right, int FixStatus)
{
    const diff::KindRow *row = diff::rowOfList(ObjectType);
    if (!row)
        return {};
    const diff::NewPair pair = row->makePair();
    pair.state->left = ComPtr<com::IDispatch>(Left);
    pair.state->right = ComPtr<com::IDispatch>(Right);
    pair.state->fix = quint8(FixStatus);
    return pair.object.query<IBaseCompare>();
}

ComPtr<IComparisonList> newComparisons(const QList<ComPtr<IBaseCompare>> &Pairs)
{
    const ComPtr<IComparisonList> list = diff::newPairList(otUnknown, nullptr);
    for (const ComPtr<IBaseCompare> &pair : Pairs) {
        int index = 0;
        list->Add(pair.get(), index);
    }
    return list;
}

ComPtr<IPropertyList> newPropertyList(const QList<ComPtr<com::IDispatch>> &Items)
{
    const ComPtr<IPropertyList> list = CoPropertyList::Create<IPropertyList>();
    list->Initialise(10, nullptr);
    for (const ComPtr<com::IDispatch> &item : Items) {
        int index = 0;
        list->Add(item.get(), index);
    }
    return list;
}

} // namespace tamzo::script::testing
