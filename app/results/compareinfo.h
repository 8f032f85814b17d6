#pragma once
// The structure information panel TfCompareInfo, docked into the main
// window's structure information strip above the results window. Its
// direction view shows the two databases, the arrow of the update
// direction (a click reverses it) and one summary line; its status view
// one icon per object kind with the number of differing objects (a click
// on a small icon moves the results list to the first object of that
// kind). With one database loaded it shows that database and its object
// counts instead.
//
// One kind table drives every per-kind text: the labels, the engine's
// lists, the nouns of the hints and the small icons' base names.
//
// There is at most one panel (CompareInfoForm); ShowCompareinfo makes it
// or refreshes it, CloseCompareInfo lets it go.
//
// Main thread only.

#include "infopanel.h"

#include "ioptions.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace tamzo::results {

// One kind of the status view.
struct InfoKindRow
{
    int Value;                // TObjectType ordinal, also its picture
    const char *Large, *Small; // label names
    com::ComPtr<IComparisonList> (*List)(ISchemaCompare *Compare);
    const char *Singular, *Plural;
    const char *CountedPlural; // the plural of "n ... are different/found" (null: Plural)
    const char *BaseName;      // of the small icon's hint
    const char *OneDatabaseBaseName; // null: BaseName
    const char *ResetHint;     // null: "No " + Plural + " found"
};
// The 29 kinds in the order the status view visits them.
const std::vector<InfoKindRow> &InfoKinds();

// The results window's commands the panel runs (empty members: the
// results window's own).
struct CompareInfoCommands
{
    std::function<void(int ObjectType, const QPoint &Pt, int Mode)> GotoObject;
    // "Make Database A The Same As Database B" and the other way; false
    // when the command failed.
    std::function<bool()> MakeAEqualB, MakeBEqualA;
};
CompareInfoCommands &compareInfoCommands();

class TfCompareInfo : public TInfoPanel
{
    Q_OBJECT
public:
    explicit TfCompareInfo(QWidget *Parent = nullptr);
    ~TfCompareInfo() override;

    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA, SchemaB;
    com::ComPtr<ISchemaCompare> SchemaCompare;
    // Starts at 1 and grows by one with every reversal from an update
    // icon; its parity chooses the both-directions icon's command and the
    // table view's colours.
    int DirChange = 1;

    // ---- Direction view ----
    QFrame *pIcons, *pIconL;
    THTMLabel *lDatabaseSmlA, *lDatabaseSmlB, *lDatabaseA, *lDatabaseB;
    THTMLabel *lInfo, *lInfoLrg;
    TImgButton *iDatabaseSmlA, *iDatabaseSmlB, *iDatabaseA, *iDatabaseB;
    TImgButton *iUpdateBothSml, *iUpdateASml, *iUpdateBSml, *iEqualSml, *iNoChange;
    TImgButton *iUpdateBoth, *iUpdateA, *iUpdateB, *iEqual, *iNoChangex;

    // ---- Status view: the labels of InfoKinds(), in its order ----
    std::vector<THTMLabel *> LargeLabels, SmallLabels;
    THTMLabel *Label(const char *Name) const;

    void DisplayDirectionInfo();
    void DisplayStatusInfo();
    void SmlDisplay(THTMLabel *OLabel, const QString &BaseItem, int Modified, int Index, int Total);
    int DiffTotal();
    QString DiffHint();
    QString HintHelp();

    void iUpdateAClick();
    void iUpdateBClick();
    void iUpdateBothClick();
    void lTablesSmlClick(THTMLabel *Label);

protected:
    void LayoutPanel(QFrame *Panel) override;

private:
    // Runs a reversal command; DirChange grows when it succeeded.
    void reverse(bool AEqualB, const char *Prefix);
};

// The panel (null while none exists).
TfCompareInfo *CompareInfoForm();

// The texts of the summary line and the compatibility hint, without a
// window.
QString CompareSummaryText(int CountA, int CountB, int Total, const QString &OfflineA, const QString &OfflineB);
// 0 to 5 by the compatibility levels of A and B (-1: none).
int CompatibilityCase(int C1, int C2);
// "SQL Server 7", "SQL Server 2000", "SQL Server 2005", "SQL Server 2008"
// for 0, 1, 2 and 7, else "the server".
QString CompatibilityName(int Value);

} // namespace tamzo::results
