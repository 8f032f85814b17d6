#pragma once
// What the report tests share: report data files written as the displays
// write them (UTF-16LE after FF FE, CR LF, the fields joined as given),
// and the texts of a PDF's pages through pdftotext.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

} // namespace tamzo::reports::testing
