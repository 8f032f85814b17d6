#pragma once
// The dialog service's presenter of the interactive program: every
// question of DialogService is drawn here as a window.
//
//   - task dialogs: TaskDialog (taskdialog.h), modal to the request's
//     Parent (a widget), else to the active window;
//   - the yes/no box and the plain box: message boxes;
//   - the save chooser: the file dialog, with the request's encodings in a
//     drop-down below the file name when it names any;
//   - documents: handed to the desktop (QDesktopServices);
//   - the printer set-up: the page set-up of the reports' printer
//     (Printer()).
//
// Installed once by the program at start-up:
//
//   DialogService::instance().setPresenter(std::make_shared<WidgetPresenter>());
//
// Windows never open boxes themselves: they ask the service, so tests and
// the unattended run answer through the quiet presenter.
//
// Hooks for window tests (offscreen): OnShow, when set, is called with
// each task dialog after it is built and before it runs; it may click a
// button (the dialog then closes without running a loop of its own).
//
// Main thread only.

#include "dialogservice.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tamzo {

class TaskDialog;

class WidgetPresenter : public DialogPresenter
{
public:
    WidgetPresenter();
    ~WidgetPresenter() override;

    DialogAnswer ShowTaskDialog(const DialogRequest &Request) override;
    int ShowYesNoBox(const QString &Title, const QString &Text, QObject *Parent) override;
    void ShowPlainBox(const QString &Title, const QString &Text, QObject *Parent) override;
    SaveFileAnswer AskSaveFile(const SaveFileRequest &Request) override;
    // A local file goes to the desktop's opener (xdg-open), and counts as
    // opened unless the opener fails within OpenerWait milliseconds (it
    // ends at once when no program opens the file); a web address goes to
    // Qt's hand-over.
    bool OpenDocument(const QString &Location) override;
    bool ShowPrinterSetup(const QString &Title, QObject *Parent) override;

    // The printer the reports print on (made on first use).
    QPrinter &Printer();

    std::function<void(TaskDialog &Dialog)> OnShow;

    // The widget a dialog is modal to: Parent's window when it is a
    // widget, else the active window (may be null).
    static QWidget *DialogParent(QObject *Parent);

    int OpenerWait = 5000;

private:
    bool OpenWithDesktop(const QString &Opener, const QString &File) const;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace tamzo
