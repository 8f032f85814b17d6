#pragma once
// A small reader of the delimited report data files for the tests: checks
// FF FE, parses the header and every line (a quoted field may hold the
// separator and line breaks) and keeps each field's form.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace tamzo::display::testing {

struct ReportField
{
    enum Form { Empty, Plain, Quoted } form = Empty;
    QString text;

    // Number: plain digits (an optional leading minus).
    bool isNumber() const
    {
        bool ok = false;
        text.toLongLong(&ok);
        return form == Plain && ok;
    }
};

struct ReportTable
{
    bool bom = false;
    QString error; // empty when every line parsed
    QStringList header;
    std::vector<std::vector<ReportField>> rows;

    // The texts of field Name of every row.
    QStringList column(const QString &Name) const
    {
        QStringList out;
        const qsizetype i = header.indexOf(Name);
        for (const auto &row : rows)
            out << (i >= 0 && i < qsizetype(row.size()) ? row[size_t(i)].text : QStringLiteral("<none>"));
        return out;
    }
};

inline ReportTable readReportBytes(const QByteArray &bytes, QChar separator)
{
    ReportTable table;
    table.bom = bytes.startsWith("\xFF\xFE");
    if (!table.bom || bytes.size() % 2 != 0) {
        table.error = QStringLiteral("no FF FE or odd length");
        return table;
    }
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    std::vector<std::vector<ReportField>> lines;
    std::vector<ReportField> line;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        ReportField field;
        if (text[i] == u'"') {
            field.form = ReportField::Quoted;
            ++i;
            for (;;) {
                if (i >= n) {
                    table.error = QStringLiteral("unclosed quote");
                    return table;
                }
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.text += text[i++];
            }
        } else {
            while (i < n && text[i] != separator && text[i] != u'\r' && text[i] != u'\n')
                field.text += text[i++];
            field.form = field.text.isEmpty() ? ReportField::Empty : ReportField::Plain;
        }
        line.push_back(field);
        if (i < n && text[i] == separator) {
            ++i; // an empty last field follows when the line ends here
            if (i >= n) {
                table.error = QStringLiteral("no CR LF after the last line");
                return table;
            }
            continue;
        }
        if (text.mid(i, 2) != QStringLiteral("\r\n")) {
            table.error = QStringLiteral("no CR LF after a line at %1").arg(i);
            return table;
        }
        i += 2;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (lines.empty()) {
        table.error = QStringLiteral("no header");
        return table;
    }
    for (const ReportField &f : lines.front())
        table.header << f.text;
    for (size_t k = 1; k < lines.size(); ++k) {
        if (lines[k].size() != size_t(table.header.size()))
            table.error = QStringLiteral("line %1 has %2 fields").arg(k).arg(lines[k].size());
        table.rows.push_back(std::move(lines[k]));
    }
    return table;
}

inline ReportTable readReportFile(const QString &path, QChar separator)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ReportTable t;
        t.error = QStringLiteral("cannot open ") + path;
        return t;
    }
    return readReportBytes(f.readAll(), separator);
}

} // namespace tamzo::display::testing
