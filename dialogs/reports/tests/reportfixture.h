#pragma once
// What the report tests share: report data files written as the displays
// write them (UTF-16LE after FF FE, CR LF, the fields joined as given),
// and the texts of a PDF's pages through pdftotext; and the fixture part
// of the report tests that read options: a private folder and registry
// store, a recording events object and a fresh options object whose
// temporary folder is the private one.

#include "ioptions.h"
#include "options.h"

#include "catalogue/catalogue.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tamzo::reports::testing {

// Writes Lines (the header first, each line's fields already joined and
// quoted) as the file Name in Folder.
inline void writeReportFile(const QString &Folder, const QString &Name, const QStringList &Lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : Lines) {
        const QString text = line + QStringLiteral("\r\n");
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    QFile file(Folder + Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Name.toStdString();
    file.write(bytes);
}

// The text of every page of a PDF file (pdftotext -layout), page by page.
inline QStringList pdfPages(const QString &FileName)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), FileName, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << FileName.toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of a page without trailing blanks and with runs of spaces
// squeezed to one, the empty ones left out.
inline QStringList pageLines(const QString &Page)
{
    QStringList out;
    for (QString line : Page.split(u'\n')) {
        line = line.simplified();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// Lines as one text, one line a line, for readable failures.
inline std::string joined(const QStringList &Lines) { return Lines.join(u'\n').toStdString(); }

// A test with the private folder, registry store, events and options. A
// fixture's own SetUp calls this one first and stops on a fatal failure.
class ReportOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        registry = std::make_unique<::tamzo::testing::ScopedRegistryFile>();
        events = ::tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        options->GeneralOptions()->SetTempLocation(temp.path());
    }

    QTemporaryDir temp;
    std::unique_ptr<::tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<::tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
};

} // namespace tamzo::reports::testing
