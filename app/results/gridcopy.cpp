/*
 * Turns the selected rows of a tree view into clipboard data in several formats at once. The
 * selection is first read into one table of strings, and the text formats are all built from that
 * table, so they agree on rows, columns and order. EnableGridCopy connects this to the user: an
 * action performs the copy, and an event filter on the grid hands the copy key to that action
 * before the view sees it. The clipboard takes over the finished mime data, while the action and
 * the filter belong to the grid and go with it.
 */
#include "gridcopy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QTreeView>

#include <algorithm>

namespace tamzo::results {

namespace {

// One reading of the selection. Each entry of Rows has one cell per caption, and Items runs
// parallel to Rows with one number per row.
struct Table
{
    QStringList Captions;
    QList<QStringList> Rows;
    QList<qint32> Items;
};

// The model is taken as flat: a row is known by its number alone and its cells are read without a
// parent index. Without a model or a selection model the table comes back empty.
Table selectedTable(const QTreeView *Grid, int ItemRole)
{
    Table table;
    const QAbstractItemModel *model = Grid->model();
    const QHeaderView *header = Grid->header();
    if (!model || !Grid->selectionModel())
        return table;
    // Collected in visual order, so a column the user has dragged elsewhere is copied where it is
    // shown. The captions and the cells both follow this list, which keeps them aligned.
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical))
            columns << logical;
    }
    for (const int column : columns)
        table.Captions << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // selectedRows answers only rows selected in full, in the order of the selection and not of
    // the grid.
    QList<int> rows;
    for (const QModelIndex &index : Grid->selectionModel()->selectedRows())
        if (!Grid->isRowHidden(index.row(), index.parent()))
            rows << index.row();
    // unique drops only neighbouring duplicates, so the sort must come first: 5, 2, 5 becomes 2,
    // 5, 5 and then 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        QStringList cells;
        for (const int column : columns) {
            // A cell that shows a picture alone is copied as the text the
            // picture stands for.
            const QModelIndex cell = model->index(row, column);
            const QString text = cell.data(Qt::DisplayRole).toString();
            cells << (text.isEmpty() ? cell.data(Qt::AccessibleTextRole).toString() : text);
        }
        table.Rows << cells;
        // The item number differs from the row once the model is sorted: if row 0 shows item 7, 7
        // is stored. A negative ItemRole, or a model that answers nothing for the role, leaves the
        // row number.
        const QVariant item = ItemRole >= 0 ? model->index(row, 0).data(ItemRole) : QVariant();
        table.Items << (item.isValid() ? item.toInt() : row);
    }
    return table;
}

// A field holding 5" pipe comes out as "5"" pipe", and a field without special characters is
// returned unchanged.
QString csvField(const QString &Text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    // Spaces at either end are quoted too, since a reader may trim an unquoted field.
    const bool quote = std::any_of(Text.begin(), Text.end(), [](QChar c) { return special.contains(c); }) ||
                       Text.startsWith(QLatin1Char(' ')) || Text.endsWith(QLatin1Char(' '));
    if (!quote)
        return Text;
    QString doubled = Text;
    // The inner quotes are doubled before the outer pair is added; the other way round the
    // enclosing quotes would be doubled as well.
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString csvText(const Table &T)
{
    QStringList lines;
    const auto line = [](const QStringList &Cells) {
        QStringList fields;
        for (const QString &cell : Cells)
            fields << csvField(cell);
        return fields.join(QLatin1Char(','));
    };
    lines << line(T.Captions);
    for (const QStringList &row : T.Rows)
        lines << line(row);
    // The last line is also closed by a line break, so two rows give three complete lines with the
    // captions.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString plainText(const Table &T)
{
    // A tab or line break inside a cell would split it: spaces instead.
    const auto line = [](const QStringList &Cells) {
        QStringList fields;
        // The cell is taken by value, so the replacement leaves the table untouched for the other
        // formats. Characters are replaced one by one: a CR LF pair becomes two spaces.
        for (QString cell : Cells) {
            for (QChar &c : cell)
                if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    c = QLatin1Char(' ');
            fields << cell;
        }
        return fields.join(QLatin1Char('\t'));
    };
    QStringList lines{line(T.Captions)};
    for (const QStringList &row : T.Rows)
        lines << line(row);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString htmlText(const Table &T)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\r\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (const QString &caption : T.Captions)
        html += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\r\n");
    for (const QStringList &row : T.Rows) {
        html += QStringLiteral("<tr>");
        // Cell text is escaped so that a name with < or & stays text. An empty cell gets a
        // non-breaking space, which gives the cell content to draw its border around.
        for (const QString &cell : row)
            html += QStringLiteral("<td>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : cell.toHtmlEscaped()) +
                    QStringLiteral("</td>");
        html += QStringLiteral("</tr>\r\n");
    }
    return html + QStringLiteral("</table>\r\n</body></html>\r\n");
}

QByteArray rtfEscaped(const QString &Text)
{
    QByteArray out;
    for (const QChar c : Text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (c == QLatin1Char('\n')) {
            out += "\\line ";
        } else if (c == QLatin1Char('\r')) {
            // The LF of a CR LF pair already makes the line break, so the CR is dropped.
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            // RTF's Unicode escape takes a signed 16-bit number.
            out += "\\u" + QByteArray::number(qint16(u)) + "?";
        }
    }
    return out;
}

QByteArray rtfText(const Table &T)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Segoe UI;}}\\f0\\fs18\r\n";
    const int columns = int(T.Captions.size());
    // Each \cellx gives the right edge of a cell counted from the left of the table, not a width:
    // three columns end at 1800, 3600 and 5400. The number of edges comes from the captions and
    // must equal the number of \cell marks written below, which holds because each row has one
    // cell per caption.
    const auto row = [&](const QStringList &Cells, bool Bold) {
        rtf += "\\trowd\\trgaph60";
        for (int c = 1; c <= columns; ++c)
            rtf += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                   QByteArray::number(c * 1800);
        rtf += "\r\n";
        for (const QString &cell : Cells)
            rtf += "\\pard\\intbl" + QByteArray(Bold ? "\\b " : " ") + rtfEscaped(cell) + (Bold ? "\\b0" : "") +
                   "\\cell\r\n";
        rtf += "\\row\r\n";
    };
    row(T.Captions, true);
    for (const QStringList &cells : T.Rows)
        row(cells, false);
    return rtf + "\\pard\\par}\r\n";
}

// Ctrl+C in the grid is the copy's, before the view's own copy of one
// cell and before any shortcut of the window.
class CopyKeyFilter : public QObject
{
public:
    CopyKeyFilter(QAction *Copy, QObject *Parent) : QObject(Parent), m_copy(Copy) {}

protected:
    // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
    // looking for a shortcut. That KeyPress then arrives here too, and only it triggers the
    // action, so one press copies once.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(Event);
            if (key->matches(QKeySequence::Copy)) {
                key->accept();
                if (Event->type() == QEvent::KeyPress)
                    m_copy->trigger();
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QAction *m_copy;
};

} // namespace

QStringList StructureGridCopyFormats()
{
    return {QStringLiteral("CSV"),
            QStringLiteral("HTML Format"),
            QStringLiteral("Plain text"),
            QStringLiteral("Rich Text Format"),
            QStringLiteral("Rich Text Format Without Objects"),
            QStringLiteral("Unicode text"),
            QStringLiteral("Virtual Tree Data")};
}

QStringList ObjectGridCopyFormats()
{
    return {QStringLiteral("CSV"), QStringLiteral("HTML Format"), QStringLiteral("Plain text"),
            QStringLiteral("Rich Text Format"), QStringLiteral("Unicode text")};
}

// The caller owns the result. Format names are compared exactly, and a name not tested for below
// adds nothing.
QMimeData *GridSelectionMimeData(const QTreeView *Grid, const QStringList &Formats, int ItemRole)
{
    const Table table = selectedTable(Grid, ItemRole);
    if (table.Rows.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    if (Formats.contains(QLatin1String("CSV")))
        data->setData(QStringLiteral("text/csv"), csvText(table).toUtf8());
    if (Formats.contains(QLatin1String("HTML Format")))
        data->setHtml(htmlText(table));
    // Both names stand for the same text/plain entry, so it is written once even when both are
    // asked for.
    if (Formats.contains(QLatin1String("Plain text")) || Formats.contains(QLatin1String("Unicode text")))
        data->setText(plainText(table));
    const bool rtf = Formats.contains(QLatin1String("Rich Text Format"));
    const bool rtfPlain = Formats.contains(QLatin1String("Rich Text Format Without Objects"));
    if (rtf || rtfPlain) {
        const QByteArray text = rtfText(table);
        data->setData(QStringLiteral("text/rtf"), text);
        data->setData(QStringLiteral("application/rtf"), text);
        if (rtfPlain)
            data->setData(QStringLiteral("text/richtext"), text);
    }
    if (Formats.contains(QLatin1String("Virtual Tree Data"))) {
        QByteArray items;
        QDataStream stream(&items, QIODevice::WriteOnly);
        // QDataStream writes big-endian by default. With this order item 258 is stored as the
        // bytes 02 01 00 00; no count precedes the numbers, so the row count is the length divided
        // by four.
        stream.setByteOrder(QDataStream::LittleEndian);
        for (const qint32 item : table.Items)
            stream << item;
        data->setData(QLatin1String(kVirtualTreeDataMime), items);
    }
    return data;
}

QAction *EnableGridCopy(QTreeView *Grid, const QStringList &Formats, int ItemRole)
{
    auto *copy = new QAction(QStringLiteral("&Copy"), Grid);
    copy->setObjectName(QStringLiteral("mCopyRows"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    // With nothing selected there is no data, and the clipboard keeps what it had.
    QObject::connect(copy, &QAction::triggered, Grid, [Grid, Formats, ItemRole] {
        if (QMimeData *data = GridSelectionMimeData(Grid, Formats, ItemRole))
            QApplication::clipboard()->setMimeData(data);
    });
    Grid->addAction(copy);
    Grid->installEventFilter(new CopyKeyFilter(copy, Grid));
    // Only the default policy is replaced, so a grid that already handles its context menu in
    // another way keeps it.
    if (Grid->contextMenuPolicy() == Qt::DefaultContextMenu)
        Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return copy;
}

} // namespace tamzo::results
