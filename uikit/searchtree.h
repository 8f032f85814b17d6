#pragma once
// The search tree: the editable tree with a find. Ctrl+F opens a small
// modeless find dialog; its Find button and F3 look for the next row that
// the window's OnSearch accepts (0 = match), wrapping around the end; a
// miss that ends on a row that does not match beeps. The tree compares no
// texts itself: the dialog's text, case and whole-word choices reach the
// window through SearchOptions.
//
// Main thread only.

#include "uikit/virtualedittree.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tamzo {

class TSearchTree;

// How the tree finds; owned by its tree.
class TSearchOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tamzo::TVTIncrementalSearch Search READ Search WRITE SetSearch)
    Q_PROPERTY(int SearchTimeout READ SearchTimeout WRITE SetSearchTimeout)
    Q_PROPERTY(tamzo::TVTSearchDirection SearchDirection READ SearchDirection WRITE SetSearchDirection)
    Q_PROPERTY(tamzo::TVTSearchStart SearchStart READ SearchStart WRITE SetSearchStart)
    Q_PROPERTY(bool MatchCase READ MatchCase WRITE SetMatchCase)
    Q_PROPERTY(bool WholeWord READ WholeWord WRITE SetWholeWord)
public:
    explicit TSearchOptions(TSearchTree *owner);

    TSearchTree *Owner() const { return FOwner; }
    // Which rows a find visits; isNone switches the find off and forgets
    // the text and the last hit.
    TVTIncrementalSearch Search() const { return FSearch; }
    void SetSearch(TVTIncrementalSearch value);
    // The tree's incremental-search timeout (one value with the tree's
    // SearchTimeout); the find does not use it.
    int SearchTimeout() const;
    void SetSearchTimeout(int ms);
    TVTSearchDirection SearchDirection() const { return FSearchDirection; }
    void SetSearchDirection(TVTSearchDirection value) { FSearchDirection = value; }
    TVTSearchStart SearchStart() const { return FSearchStart; }
    void SetSearchStart(TVTSearchStart value) { FSearchStart = value; }
    // For the window's OnSearch to honour.
    bool MatchCase() const { return FMatchCase; }
    void SetMatchCase(bool value) { FMatchCase = value; }
    bool WholeWord() const { return FWholeWord; }
    void SetWholeWord(bool value) { FWholeWord = value; }

    QString SearchBuffer;              // the text searched for
    QPersistentModelIndex LastSearchNode;
    bool CheckNext = false;            // true: start after the start row

private:
    TSearchTree *FOwner;
    TVTIncrementalSearch FSearch = isNone;
    TVTSearchDirection FSearchDirection = sdForward;
    TVTSearchStart FSearchStart = ssFocusedNode;
    bool FMatchCase = false;
    bool FWholeWord = false;
};

// The find dialog: the text, match case, whole word, up or down.
class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString &text);
    bool MatchCase() const;
    void SetMatchCase(bool value);
    bool WholeWord() const;
    void SetWholeWord(bool value);
    // True: search down (forward).
    bool Down() const;
    void SetDown(bool value);

Q_SIGNALS:
    // The Find button was pressed.
    void find();

private:
    QLineEdit *FText;
    QCheckBox *FMatchCase;
    QCheckBox *FWholeWord;
    QRadioButton *FUp;
    QRadioButton *FDown;
};

class TSearchTree : public TVirtualEditTree
{
    Q_OBJECT
public:
    // Result 0 when the row matches the text.
    using TVTIncrementalSearchEvent = std::function<void(TBaseVirtualTree *sender, const QModelIndex &node,
                                                         const QString &searchText, int &result)>;

    explicit TSearchTree(QWidget *parent = nullptr);
    ~TSearchTree() override;

    TSearchOptions *SearchOptions() const { return FSearchOptions; }
    // The find dialog, once Ctrl+F or DisplayFind made it.
    TFindDialog *FindDialog() const { return FFindDialog; }

    TVTIncrementalSearchEvent OnSearch;

    // Opens the find dialog (made on first use) for a find from the start row.
    void DisplayFind();
    // One find with the dialog's settings; nothing before the dialog exists.
    void HandleSearch();
    // The row's match: OnSearch's result, 0 (a match) without a handler.
    virtual int DoSearch(const QModelIndex &node, const QString &text);

    // What a miss sounds; tests replace it. The default is the system beep.
    static void SetBeepHook(std::function<void()> hook);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TSearchOptions *FSearchOptions;
    QPointer<TFindDialog> FFindDialog;
};

} // namespace tamzo
