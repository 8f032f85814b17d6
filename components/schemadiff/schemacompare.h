#pragma once
// The comparison engine SQLSchemaCompare: holds what Initialise was given
// and the result of the last Compare, and answers the selection and
// counting members over it.
//
// Ownership: the engine holds its lists, the lists their pairs, each pair
// its parts; ClearComparison (and the engine's release) cuts them
// downwards so that pairs kept by a caller no longer hold schema objects.
// Threading: main thread only.

#include "comparer.h"

#include "tamzoconstants.h"

namespace tamzo::diff {

// This server's own unattended flag (see eventhelpers.h); it never sets it.
inline bool CommandLineMode = false;

class TSQLSchemaCompare : public com::ComObject<ISQLSchemaCompare>
{
public:
    TSQLSchemaCompare();
    ~TSQLSchemaCompare() override;

    void CancelCompare() override { m_cancelled = true; }
    void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *SchemaA,
                    ISchema *SchemaB, IConverter *ConverterA, IConverter *ConverterB) override;
    bool Compare(bool Debug) override;
    bool ClearComparison() override;

    com::ComPtr<IComparisonList> DatabaseProperties() override { return listOf(otDB); }
    int DatabaseStatus() override { return m_dbStatus; }
    int DatabaseFixStatus() override { return m_dbFix; }
    bool SetDatabaseFixStatus(int Value) override;

#define TAMZO_ENGINE_LIST(Member, Type)                                                                  \
    com::ComPtr<IComparisonList> Member() override { return listOf(Type); }
    TAMZO_ENGINE_LIST(Tables, 0)
    TAMZO_ENGINE_LIST(Views, 1)
    TAMZO_ENGINE_LIST(Procedures, 2)
    TAMZO_ENGINE_LIST(Triggers, 3)
    TAMZO_ENGINE_LIST(Functions, 4)
    TAMZO_ENGINE_LIST(Defaults, 5)
    TAMZO_ENGINE_LIST(Rules, 6)
    TAMZO_ENGINE_LIST(UDTs, 7)
    TAMZO_ENGINE_LIST(Users, 8)
    TAMZO_ENGINE_LIST(Roles, 9)
    TAMZO_ENGINE_LIST(Catalogs, 11)
    TAMZO_ENGINE_LIST(Diagrams, 12)
    TAMZO_ENGINE_LIST(Synonyms, 13)
    TAMZO_ENGINE_LIST(DDLTriggers, 14)
    TAMZO_ENGINE_LIST(Assemblies, 15)
    TAMZO_ENGINE_LIST(XMLSchemaCollections, 16)
    TAMZO_ENGINE_LIST(MessageTypes, 17)
    TAMZO_ENGINE_LIST(Contracts, 18)
    TAMZO_ENGINE_LIST(Queues, 19)
    TAMZO_ENGINE_LIST(Services, 20)
    TAMZO_ENGINE_LIST(Routes, 21)
    TAMZO_ENGINE_LIST(RemoteServiceBindings, 22)
    TAMZO_ENGINE_LIST(Schemas, 23)
    TAMZO_ENGINE_LIST(PartitionFunctions, 24)
    TAMZO_ENGINE_LIST(PartitionSchemes, 25)
    TAMZO_ENGINE_LIST(Certificates, 26)
    TAMZO_ENGINE_LIST(AsymmetricKeys, 27)
    TAMZO_ENGINE_LIST(SymmetricKeys, 28)
    TAMZO_ENGINE_LIST(EventNotifications, 29)
    TAMZO_ENGINE_LIST(Stoplists, 32)
    TAMZO_ENGINE_LIST(PlanGuides, 33)
    TAMZO_ENGINE_LIST(BrokerPriorities, 34)
#undef TAMZO_ENGINE_LIST
    com::ComPtr<IComparisonList> CompareList(int Kind) override;
    int ItemCount(int Kind) override;

    bool MakeAEqualB() override;
    bool MakeBEqualA() override;
    bool ClearSelection() override;
    bool IgnoreModified() override { return ignoreStatus(osModified); }
    bool IgnoreMissing() override { return ignoreStatus(osDeleted); }
    bool IgnoreAdded() override { return ignoreStatus(osAdded); }
    bool SelectItem(const QString &Name, bool Update, const QString &Direction) override;

    bool UpdateCounts(int &CountA, int &CountB) override;
    int UpdateCount() override;
    int DifferenceCount(IComparisonList *List) override;
    bool GetStatusCounts(IComparisonList *List, QString &Identical, QString &MissingFromA, QString &MissingFromB,
                         QString &Modified) override;

private:
    com::ComPtr<IComparisonList> listOf(int type) { return com::ComPtr<IComparisonList>(m_lists[std::size_t(type)].get()); }
    // Every top-level pair once (the database's properties are the
    // database row's, not pairs of their own here).
    template <class Visit>
    void forEachPair(Visit visit);
    // Every pair that differs (and the database row) gets the action
    // `action` gives its status, where it gives one.
    bool makeLike(int (*action)(int status));
    bool ignoreStatus(int status);
    bool setDatabaseFix(int value);
    void report(const QString &message);

    com::ComPtr<IEvents> FEvents;
    com::ComPtr<IOptions> FOptions;
    com::ComPtr<ICompareSettings> FCompareSettings;
    com::ComPtr<ISchema> FSchemaA, FSchemaB;
    com::ComPtr<IConverter> FConverterA, FConverterB;
    EngineLists m_lists;
    int m_dbStatus = 0;
    int m_dbFix = 0;
    bool m_cancelled = false;
};

} // namespace tamzo::diff
