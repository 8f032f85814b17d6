/*
 * Sends a report document to the screen, a printer or a file, according to the device chosen.
 * printReport takes the time and lays the document out at the start, and the preview, printer, PDF
 * and image branches share both, while the workbook and the RTF file are built from the document's
 * export table. The PDF and image writers fill a SaveFile and commit it as their last step, so an
 * exception before that leaves an earlier file in place. They raise on failure, whereas a painting
 * failure in the preview goes to a callback.
 */
#include "reportoutput.h"

#include "reportexports.h"

#include "dialogservice.h"
#include "widgetpresenter.h"

#include "files/savefile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QPrinter>

#include <stdexcept>

namespace tamzo::reports {

// The whole name has to match: "pdf" gives PDFFile, but "PDF " with a trailing space, like an
// empty name, falls through to Screen.
ReportDevice reportDeviceFromName(const QString &Name)
{
    if (Name.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0)
        return ReportDevice::Printer;
    if (Name.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0 ||
        Name.compare(QLatin1String("PDFFile"), Qt::CaseInsensitive) == 0)
        return ReportDevice::PDFFile;
    if (Name.compare(QLatin1String("ExcelFile"), Qt::CaseInsensitive) == 0)
        return ReportDevice::ExcelFile;
    if (Name.compare(QLatin1String("RTFFile"), Qt::CaseInsensitive) == 0)
        return ReportDevice::RTFFile;
    if (Name.compare(QLatin1String("GraphicFile"), Qt::CaseInsensitive) == 0)
        return ReportDevice::GraphicFile;
    return ReportDevice::Screen;
}

// The slot captures its own share of the layout and a copy of Printed, so each repaint shows the
// same time, however long the window stays open.
ReportPreview::ReportPreview(std::shared_ptr<const ReportLayout> Layout, const QDateTime &Printed, QWidget *Parent,
                             std::function<void(const QString &)> Errors)
    : QPrintPreviewDialog(Parent), m_layout(std::move(Layout))
{
    // Read through m_layout, because the parameter Layout has been moved from and is null by now.
    setWindowTitle(m_layout->document().title);
    // Nothing may leave the slot: it runs inside the window's event loop.
    QObject::connect(this, &QPrintPreviewDialog::paintRequested, this,
                     [layout = m_layout, Printed, Errors](QPrinter *Printer) {
                         try {
                             layout->paint(*Printer, Printed);
                         } catch (const std::exception &e) {
                             if (Errors)
                                 Errors(QString::fromStdString(e.what()));
                         }
                     });
    // Or-ed in, so that the other window state flags are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void writeReportPdf(const ReportLayout &Layout, const QString &FileName, const QDateTime &Printed)
{
    // The writer does not check its writes: the file does, and commit
    // answers for every one of them.
    SaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()).toStdString());
    {
        // The block destroys the PDF writer before commit, so that nothing can still write to the
        // file once it is committed.
        QPdfWriter writer(&file);
        writer.setTitle(Layout.document().title);
        writer.setCreator(QStringLiteral("SQL Tamzo"));
        Layout.paint(writer, Printed);
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()).toStdString());
}

QString reportImageFileName(const QString &FileName, int Page)
{
    // Page counts from 0 but the names count from 1, so page 0 keeps the plain name and page 1
    // gets "_2".
    if (Page == 0)
        return FileName;
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    const QString mark = QStringLiteral("_%1").arg(Page + 1);
    if (suffix.isEmpty())
        return FileName + mark;
    // "a/Report.jpg" has 12 characters and a suffix of 3: left(8) gives "a/Report", and page 1
    // becomes "a/Report_2.jpg". Just the last suffix is split off, so "a.b.jpg" becomes
    // "a.b_2.jpg".
    return FileName.left(FileName.size() - suffix.size() - 1) + mark + QLatin1Char('.') + suffix;
}

void writeReportImages(const ReportLayout &Layout, const QString &FileName, const QDateTime &Printed)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    // The format is named explicitly because the image writer gets a device, which has no file
    // name to derive it from.
    const char *format = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG" : "BMP";
    constexpr int kImageDpi = 96;
    for (int page = 0; page < Layout.pageCount(); ++page) {
        const QString name = reportImageFileName(FileName, page);
        // One SaveFile per page: pages committed before a failing one keep their new content.
        SaveFile file(name);
        QString error;
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else {
            QImageWriter writer(&file, format);
            // When the file itself failed, its message is preferred, as it carries the system's
            // reason; the image writer's message covers encoding failures. Commit is reached after
            // a successful write alone.
            if (!writer.write(Layout.renderPage(page, kImageDpi, Printed)))
                error = file.hasFailed() ? file.errorString() : writer.errorString();
            else if (!file.commit())
                error = file.errorString();
        }
        if (!error.isEmpty())
            throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(name, error).toStdString());
    }
}

bool printReport(const ReportDocument &Document, ReportDevice Device, const QString &FileName, bool PrintDialog,
                 QWidget *Parent, const std::function<void(const QString &)> &Errors)
{
    const QDateTime printed = QDateTime::currentDateTime();
    auto layout = std::make_shared<const ReportLayout>(Document);
    switch (Device) {
    case ReportDevice::PDFFile:
        writeReportPdf(*layout, FileName, printed);
        return true;
    case ReportDevice::ExcelFile:
        writeReportWorkbook(reportExportTable(Document), FileName);
        return true;
    case ReportDevice::RTFFile:
        writeReportRtf(reportExportTable(Document), FileName);
        return true;
    case ReportDevice::GraphicFile:
        writeReportImages(*layout, FileName, printed);
        return true;
    case ReportDevice::Printer: {
        DialogService &service = DialogService::instance();
        // With PrintDialog false the set-up is not called at all. Cancelling it is the one case
        // where this function returns false.
        if (PrintDialog && !service.ShowPrinterSetup(Document.title, Parent))
            return false;
        // The printer the set-up chose, when the program's presenter keeps one.
        if (auto *presenter = dynamic_cast<WidgetPresenter *>(&service.presenter())) {
            layout->paint(presenter->Printer(), printed);
        } else {
            QPrinter printer(QPrinter::HighResolution);
            layout->paint(printer, printed);
        }
        return true;
    }
    case ReportDevice::Screen:
        break;
    }
    // Every other device has returned by now. exec blocks until the window closes, and the answer
    // is true even if painting failed, since that is told to Errors alone.
    ReportPreview preview(layout, printed, Parent, Errors);
    preview.exec();
    return true;
}

} // namespace tamzo::reports
