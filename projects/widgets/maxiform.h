#pragma once
// The project editor window: the two connection sides (live and snapshot
// pages), the project name in the header and the bottom buttons. It holds
// no rule of its own: every handler hands the change to the editor's logic
// (ProjectEditor, over its EditorState) and the state is shown again
// (ShowState). The geometry follows FormLayout.
//
// The server and database drop-down panels are children of the panel
// parent (the project manager window), so that they may reach beyond the
// editor.
//
// Threading: main thread only.

#include "editorpanels.h"
#include "projecteditor.h"

#include "uikit/generalrescomps.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QPushButton;

namespace Ui {
class MaxiForm;
}

namespace tamzo {
class TBalloonHintN;
class TDropDownPanel;
class TTImgEdit;
} // namespace tamzo

namespace tamzo::projects {

class TfConnectPop;

class TMaxiForm : public QWidget
{
    Q_OBJECT

public:
    // Host: the project manager; PanelParent: where the drop-down panels
    // go (the editor itself when null).
    TMaxiForm(EditorHost *Host, QWidget *PanelParent = nullptr, QWidget *Parent = nullptr);
    ~TMaxiForm() override;

    ProjectEditor &Editor() { return FEditor; }
    Ui::MaxiForm &Controls() { return *ui; }
    TBalloonHintN *BH() const { return FBH; }
    QTimer &TPMExit() { return FTPMExit; }
    TDropDownPanel *ServerPanel() const { return ddpServer; }
    TDropDownPanel *DatabasePanel() const { return dpDatabase; }
    TResListBox *LBServers() const { return FLBServers; }
    TResListBox *DatabaseList() const { return lbDatabase; }
    TTImgEdit *FindBox() const { return eFind; }

    // The open-file dialog of the snapshot find buttons: the chosen file,
    // or empty when the user cancelled. Tests answer it themselves.
    std::function<QString(QWidget *Parent)> ChooseSnapshotFile;
    TfConnectPop *ConnectPop() const { return FConnectPop; }

    // The editor's state shown in the controls (no handler runs).
    void ShowState();
    // Loads the current project's file (or a new project) and shows it.
    bool LoadProject(const QString &FileName);
    // The SQL Server layout of a side (1 the source).
    void SetDisplayMode(int Side);
    // The compare-button update with the caption and hint shown.
    void UpdateCompareButton();

    bool CancelProjChange = false; // the name edit was accepted or cancelled
    bool CanFixName = false;       // the balloon offers to force the name

    // ---- Handlers (public for the project manager and tests) ----
    void lDetailClick(bool Sender = true);
    void bOkClick();
    void bCancelClick();
    void TPMExitTimer();
    void BHBalloonClick();
    void bCompareClick();
    void bOptionsClick();
    void bUpClick();
    // Opens the server drop-down of a side (as its button does).
    void ServerDropDown(int Side);
    // The server panel of a side has opened.
    void ServerDroppedDown(int Side);
    void CloseServerPanel(bool Restore);
    // Opens the database drop-down of a side (as its button does); false
    // when it stayed closed (the edit then shows why).
    bool DatabaseDropDown(int Side);
    void CloseDatabasePanel(bool Restore);
    // The snapshot page's find button and "Clear Text" link of a side.
    void FindSnapshotClick(int Side);
    void ClearSnapshotClick(int Side);
    // The recent snapshot files into the side's snapshot list.
    void SnapshotButtonClick(int Side);
    void UseConnection(int Item, const QString &ServerName);
    void RefillConnectionLists();

Q_SIGNALS:
    // The close button: the project manager ends the in-place edit.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private Q_SLOTS:
    void ChangePM();

private:
    void Bind();
    void BindSide(int Side);
    void NameKey(int Key, bool Sender);
    void CloseNameEdit(bool Sender);
    QString LabelName() const;
    void ServerListChosen();
    void FindDatabase();
    // The side's database list is about to open: true keeps it closed.
    bool GeneralDatabaseDropDown(int Side);
    void DatabaseDroppedDown(int Side);
    // A snapshot name typed, chosen from the list or put in: checked when
    // it differs from the side's.
    void SnapshotEntered(int Side);
    void FillServerList();
    // The header's labels: the mode label at its right end, the project's
    // name centred between the close button and it.
    void LayoutHeader();

    std::unique_ptr<Ui::MaxiForm> ui;
    ProjectEditor FEditor;
    EditorHost *FHost;
    QWidget *FPanelParent;
    TBalloonHintN *FBH;
    QTimer FTPMExit;
    bool FShowing = false; // ShowState is filling the controls
    TDropDownPanel *ddpServer = nullptr;
    TResListBox *FLBServers = nullptr;
    QPushButton *bDelServer = nullptr, *bRefreshServers = nullptr;
    QWidget *iSizer = nullptr;
    bool MovingDropDown = false;
    int MovingY = 0;
    TDropDownPanel *dpDatabase = nullptr;
    TResListBox *lbDatabase = nullptr;
    QPushButton *bCreate = nullptr, *bRestore = nullptr;
    TTImgEdit *eFind = nullptr;
    QPointer<TfConnectPop> FConnectPop;
};

} // namespace tamzo::projects
