/*
 * Shows the program's dialog requests as Qt widgets and returns the user's answers in the
 * program's own types. The methods that open a dialog first turn the request's parent object into
 * a window through DialogParent, then block until the dialog is closed. Opening a document is
 * different: it starts the desktop's opener and waits a limited time to learn whether that worked.
 * The presenter keeps one printer, created on first use, which the page setup works on.
 */
#include "widgetpresenter.h"

#include "taskdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tamzo {

WidgetPresenter::WidgetPresenter() = default;
WidgetPresenter::~WidgetPresenter() = default;

// Takes a plain QObject, so a null or non-widget parent is allowed and falls back to the active
// window. With no active window the result is null and the dialog has no parent.
QWidget *WidgetPresenter::DialogParent(QObject *Parent)
{
    if (auto *widget = qobject_cast<QWidget *>(Parent))
        return widget->window();
    return QApplication::activeWindow();
}

DialogAnswer WidgetPresenter::ShowTaskDialog(const DialogRequest &Request)
{
    TaskDialog dialog(Request, DialogParent(Request.Parent));
    // The hook may answer the dialog itself, for example by clicking a button. exec() is then
    // skipped, as it would show the dialog again and wait for a second answer.
    if (OnShow) {
        OnShow(dialog);
        if (dialog.ClickedButton() != IdNone)
            return dialog.Answer();
    }
    dialog.exec();
    return dialog.Answer();
}

int WidgetPresenter::ShowYesNoBox(const QString &Title, const QString &Text, QObject *Parent)
{
    const auto answer = QMessageBox::question(DialogParent(Parent), Title, Text, QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No);
    // No is the default button, and closing the box without choosing counts as No as well.
    return answer == QMessageBox::Yes ? IdYes : IdNo;
}

void WidgetPresenter::ShowPlainBox(const QString &Title, const QString &Text, QObject *Parent)
{
    QMessageBox::information(DialogParent(Parent), Title, Text);
}

SaveFileAnswer WidgetPresenter::AskSaveFile(const SaveFileRequest &Request)
{
    QFileDialog dialog(DialogParent(Request.Parent), Request.Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Our own dialog, so that the encoding list can sit under the name.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!Request.Folder.isEmpty())
        dialog.setDirectory(Request.Folder);
    if (!Request.DefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(Request.DefaultSuffix);
    if (!Request.Filters.isEmpty()) {
        dialog.setNameFilters(Request.Filters);
        // An index out of range is ignored, which leaves the dialog's own first filter selected.
        if (Request.FilterIndex >= 0 && Request.FilterIndex < Request.Filters.size())
            dialog.selectNameFilter(Request.Filters[Request.FilterIndex]);
    }
    if (!Request.FileName.isEmpty())
        dialog.selectFile(Request.FileName);

    QComboBox *encodings = nullptr;
    if (!Request.Encodings.isEmpty()) {
        // The widget dialog lays itself out in a grid. If that is ever not so, the list is left
        // out and the request's encoding index comes back unchanged.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            encodings = new QComboBox(&dialog);
            encodings->setObjectName(QStringLiteral("encodings"));
            encodings->addItems(Request.Encodings);
            // An index out of range is moved to the nearest entry: with two encodings, 5 becomes 1
            // and -1 becomes 0.
            encodings->setCurrentIndex(qBound(0, Request.EncodingIndex, int(Request.Encodings.size()) - 1));
            // Taken once, before anything is added, since adding the label makes the grid grow;
            // both widgets have to go in the same new row.
            const int row = grid->rowCount();
            auto *label = new QLabel(QStringLiteral("&Encoding:"), &dialog);
            label->setBuddy(encodings); // Alt+E, and no literal "&" shown
            grid->addWidget(label, row, 0);
            grid->addWidget(encodings, row, 1);
        }
    }

    SaveFileAnswer answer;
    // The request's choices are copied first, so a cancelled dialog returns them as they were.
    answer.FilterIndex = Request.FilterIndex;
    answer.EncodingIndex = Request.EncodingIndex;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.Accepted = true;
    answer.FileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
    // Gives -1 when the chosen filter is not in the request's list, as happens when the request
    // has no filters.
    answer.FilterIndex = int(Request.Filters.indexOf(dialog.selectedNameFilter()));
    if (encodings)
        answer.EncodingIndex = encodings->currentIndex();
    return answer;
}

bool WidgetPresenter::OpenDocument(const QString &Location)
{
    if (QFileInfo::exists(Location)) {
        // The desktop's opener says whether a program took the file, which
        // Qt's hand-over does not: it only starts the opener.
        const QString file = QFileInfo(Location).absoluteFilePath();
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty())
            return OpenWithDesktop(opener, file);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
    // Not an existing file, so it is read as an address typed by a user, which may lack its
    // scheme.
    const QUrl url = QUrl::fromUserInput(Location);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool WidgetPresenter::OpenWithDesktop(const QString &Opener, const QString &File) const
{
    // Owned by the application and not by this function, because the opener may still be running
    // when the function returns.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(Opener, {File});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // The opener ends at once when nothing opens the file; a program it
    // keeps running is left to run, and the opener goes when it ends.
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    limit.start(OpenerWait);
    // User input is held back while waiting, so no click can start another action in the middle of
    // this call. The loop ends when the opener finishes or the time limit runs out.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // Still running after the limit counts as opened. The process object must stay alive, since
    // destroying it would kill the opener, so it deletes itself once the opener ends.
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    // A crash counts as failure, whatever the exit code: a normal end with 0 gives true, a normal
    // end with 3 gives false.
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

QPrinter &WidgetPresenter::Printer()
{
    // The same printer is returned on later calls, so what the user sets in the page setup still
    // holds for whoever asks for it next.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool WidgetPresenter::ShowPrinterSetup(const QString &Title, QObject *Parent)
{
    QPageSetupDialog dialog(&Printer(), DialogParent(Parent));
    // An empty title keeps the one Qt gives the dialog.
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tamzo
