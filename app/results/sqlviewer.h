#pragma once
// The read-only SQL editor of the one-database views: line numbers, the
// SQL colours, and a popup with the clipboard commands, "Find" (Ctrl+S:
// a find dialog, searching from the cursor in the dialog's direction, no
// case or whole-word choice) and "Find Next" (Shift+Ctrl+S once armed:
// the last text found, forward).
//
// Main thread only.

#include <Qsci/qsciscintilla.h>

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace tamzo::results {

class TSqlViewer : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TSqlViewer(QWidget *Parent = nullptr);

    QString LastSearch;
    bool Backwards = false;
    QMenu *PopupMenu;
    QAction *mCut, *mCopy, *mPaste, *mSelectAll, *mFind, *mFindNext;

    // "Find": Find Next disabled, the last search forgotten, the dialog
    // opened.
    void Find1Click();
    // The dialog confirmed with Text in direction Down: a match is
    // selected and becomes the last search (Find Next enabled); the dialog
    // closes. Whether a match was found.
    bool FindDialogFind(const QString &Text, bool Down);
    // "Find Next": the last search again, forward.
    bool FindNext1Click();
    // Gives Find Next its shortcut (a definition is shown).
    void ArmFindNext();
    QDialog *FindDialog() const { return m_findDialog; }

private:
    QDialog *m_findDialog = nullptr;
    QLineEdit *m_findText = nullptr;
    QRadioButton *m_findDown = nullptr;
};

} // namespace tamzo::results
