#include "sql2008testsupport.h"

#include "diffkinds.h"
#include "options.h"
#include "pairs.h"
#include "schemamodel.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"

#include <QFile>

namespace tamzo::script::testing {

QString crlf(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString goldenFile(const char *Folder, const QString &Name)
{
    QFile file(QString::fromUtf8(Folder) + u'/' + Name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << Name.toStdString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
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
        com::registerClassesInProcess(warnings::warningsClasses());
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

ComPtr<IBaseCompare> newPartPair(com::IDispatch *Left, com::IDispatch *Right, int FixStatus)
{
    com::IDispatch *object = Left ? Left : Right;
    for (const model::KindInfo *kind : model::allKinds()) {
        if (!model::KindRef(object, *kind))
            continue;
        const diff::KindRow *row = diff::rowOfModel(*kind);
        if (!row || !row->makePair)
            return {};
        const diff::NewPair pair = row->makePair();
        pair.state->left = ComPtr<com::IDispatch>(Left);
        pair.state->right = ComPtr<com::IDispatch>(Right);
        pair.state->fix = quint8(FixStatus);
        return pair.object.query<IBaseCompare>();
    }
    return {};
}

void setFullTextPair(IBaseCompare *TablePair, IBaseCompare *FullText)
{
    diff::PairState *state = diff::pairOf(TablePair);
    ASSERT_NE(state, nullptr);
    state->singles[diff::ssFullTextIndex] = {ComPtr<com::IDispatch>(FullText), diff::pairOf(FullText)};
}

void setTableTypePair(IBaseCompare *TypePair, int Status)
{
    diff::PairState *state = diff::pairOf(TypePair);
    ASSERT_NE(state, nullptr);
    const ComPtr<IBaseCompare> tables = newPair(otTable, nullptr, nullptr, 0);
    diff::PairState *tableState = diff::pairOf(tables.get());
    ASSERT_NE(tableState, nullptr);
    tableState->status = quint8(Status);
    state->singles[diff::ssTable] = {ComPtr<com::IDispatch>(tables.get()), tableState};
}

void addSubPairs(IBaseCompare *Pair, diff::Slot Slot, const QList<ComPtr<IBaseCompare>> &Pairs)
{
    diff::PairState *state = diff::pairOf(Pair);
    ASSERT_NE(state, nullptr);
    for (const ComPtr<IBaseCompare> &pair : Pairs)
        state->ensureList(Slot).append(ComPtr<com::IDispatch>(pair.get()), diff::pairOf(pair.get()));
}

namespace {

// The shared PropertyList class's maker.
com::ObjectMaker sharedPropertyListMaker()
{
    for (const com::ServerClass &c : sharedClasses())
        if (c.classId == catalogue::CLASS_PropertyList)
            return c.maker;
    return {};
}

// A shared property list behind a counting front.
class WatchedList final : public com::ComObject<IPropertyList>
{
public:
    WatchedList(ComPtr<IPropertyList> Inner, std::shared_ptr<WorkListWatch::State> State)
        : m_inner(std::move(Inner)), m_state(std::move(State))
    {
        ++m_state->alive;
    }
    ~WatchedList() override
    {
        --m_state->alive;
        if (m_inner->Count() > 0)
            ++m_state->releasedHoldingEntries;
    }

    QString SortField() override { return m_inner->SortField(); }
    void SetSortField(const QString &Value) override { m_inner->SetSortField(Value); }
    bool Sort() override { return m_inner->Sort(); }
    bool Add(com::IDispatch *Item, int &Index) override { return !m_state->refuseAdds && m_inner->Add(Item, Index); }
    bool Delete(int Index) override { return m_inner->Delete(Index); }
    bool GetItem(int Index, ComPtr<com::IDispatch> &Item) override { return m_inner->GetItem(Index, Item); }
    int Count() override { return m_inner->Count(); }
    bool Clear() override { return m_inner->Clear(); }
    void Initialise(int ListType, IEvents *Events) override
    {
        m_state->kinds << ListType;
        m_inner->Initialise(ListType, Events);
    }

private:
    ComPtr<IPropertyList> m_inner;
    std::shared_ptr<WorkListWatch::State> m_state;
};

} // namespace

WorkListWatch::WorkListWatch()
{
    registerTestClasses();
    const com::ObjectMaker shared = sharedPropertyListMaker();
    const std::shared_ptr<State> state = m_state;
    com::registerClassObject(catalogue::CLASS_PropertyList,
                             com::makeClassFactory([shared, state]() -> ComPtr<com::IUnknown> {
                                 if (++state->made == state->failCreationAt)
                                     return {};
                                 const ComPtr<IPropertyList> inner = shared().query<IPropertyList>();
                                 return com::makeObject<WatchedList, com::IUnknown>(inner, state);
                             }));
}

WorkListWatch::~WorkListWatch()
{
    com::registerClassObject(catalogue::CLASS_PropertyList, com::makeClassFactory(sharedPropertyListMaker()));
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
