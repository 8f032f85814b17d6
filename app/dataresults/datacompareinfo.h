#pragma once
// The data information panel TfDataCompareInfo, docked into the main
// window's data information strip above the data comparison summary. Its
// direction view names both databases and how many compared tables will be
// changed on each side, with the arrow of the update direction (a click
// reverses it through the summary); its status view shows the numbers of
// identical, modified, added and missing rows over all compared tables.
//
// There is at most one panel (DataCompareInfoForm); ShowDataCompareInfo
// makes it or refreshes it, CloseDataCompareInfo lets it go.
//
// Main thread only.

#include "infopanel.h"

#include "ioptions.h"
#include "irowcompare.h"
#include "schemamodel/ischemamodel.h"

#include <array>

namespace tamzo::dataresults {

// The status labels in their order: lEqual, lModified, lAdded, lDeleted,
// then the small ones lEqualSml, lModifiedSml, lAddedSml, lDeletedSml.
inline constexpr int DataStatusLabelCount = 8;
const char *DataStatusLabelName(int Label);
// A status label's text and hint for the count N; N < 0: the texts set
// before the counts are read.
struct DataStatusText
{
    QString Text, Hint;
};
DataStatusText DataStatusLabelText(int Label, int N);

class TfDataCompareInfo : public results::TInfoPanel
{
    Q_OBJECT
public:
    explicit TfDataCompareInfo(QWidget *Parent = nullptr);
    ~TfDataCompareInfo() override;

    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA, SchemaB;
    com::ComPtr<IDataCompare> DataCompare;
    // The window handed over by the caller; kept, nothing reads it.
    QWidget *pInfo = nullptr;

    // ---- Direction view ----
    QFrame *pIcons, *pIconL;
    results::THTMLabel *lDatabaseSmlA, *lDatabaseSmlB, *lInfo, *lDatabaseA, *lDatabaseB, *lInfoLrg;
    TImgButton *iDatabaseSmlA, *iDatabaseSmlB, *iEqualSml, *iUpdateASml, *iUpdateBSml, *iUpdateBothSml;
    TImgButton *iDatabaseA, *iDatabaseB, *iEqual, *iUpdateA, *iUpdateB, *iUpdateBoth;

    // ---- Status view ----
    results::THTMLabel *lEqual, *lModified, *lAdded, *lDeleted;
    results::THTMLabel *lEqualSml, *lModifiedSml, *lAddedSml, *lDeletedSml;
    std::array<results::THTMLabel *, DataStatusLabelCount> StatusLabels() const;

    void DisplayDirectionInfo();
    void DisplayStatusInfo();

    void iUpdateAClick();
    void iUpdateBClick();
    void iUpdateBothClick();

protected:
    void LayoutPanel(QFrame *Panel) override;
};

// The panel (null while none exists).
TfDataCompareInfo *DataCompareInfoForm();

// Makes the panel or refreshes it, docked into the data information strip,
// in the status view (ShowStatus) or the direction view.
void ShowDataCompareInfo(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                         IDataCompare *DataCompare, QWidget *InfoHandle, bool ShowStatus);
void CloseDataCompareInfo();
// Rebuilds both views' texts of the panel when there is one.
void DisplayDataCompareInfo();

} // namespace tamzo::dataresults
