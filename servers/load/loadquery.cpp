/*
 * Runs one SQL text at a time on a borrowed connection and holds its rows, after turning named
 * markers into positional ones. SetSQL stores the text and its parameter list, command() packs
 * both with the timeout, and Open or ExecSQL sends them. Open, Attach and ExecSQL close the
 * previous rows first, so at most one result is held. One scanner, parameterText, serves both
 * rewriting and counting.
 */
#include "loadquery.h"

namespace tamzo::load {

void LoadQuery::SetSQL(const QString &sql)
{
    // The flag must be set before the text. When it is off, markers stay as written and the
    // existing parameter list is kept, so command() still sends it.
    if (!m_paramCheck) {
        m_sql = sql;
        return;
    }
    int n = 0;
    m_sql = parameterText(sql, &n);
    // A name used twice gets two entries: "a = :x OR b = :x" needs values 0 and 1.
    m_params.clear();
    for (int i = 0; i < n; ++i)
        m_params.append(data::Value());
}

data::Command LoadQuery::command() const
{
    data::Command c(m_sql, m_params);
    c.timeout = m_commandTimeout;
    return c;
}

void LoadQuery::ensureConnected()
{
    if (!m_connection)
        throw data::DataError(QStringLiteral("The query has no connection"));
    if (!m_connection->isOpen())
        m_connection->open();
}

void LoadQuery::Open()
{
    Close();
    ensureConnected();
    std::unique_ptr<data::Reader> reader = m_connection->openReader(command());
    m_rows = std::shared_ptr<data::Rows>(std::move(reader));
}

void LoadQuery::Attach(const data::Recordset &recordset)
{
    Close();
    m_rows = std::make_shared<data::Recordset>(recordset);
}

void LoadQuery::Close()
{
    if (!m_rows)
        return;
    // Only a live reader has to be closed, since others may share it; an attached recordset is
    // just let go.
    if (auto *reader = dynamic_cast<data::Reader *>(m_rows.get()))
        reader->close();
    m_rows.reset();
}

void LoadQuery::ExecSQL()
{
    Close();
    ensureConnected();
    m_connection->execute(command());
}

int LoadQuery::countParameterMarkers(const QString &sql)
{
    int count = 0;
    parameterText(sql, &count);
    return count;
}

QString LoadQuery::parameterText(const QString &sql, int *count)
{
    const auto nameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    const auto namePart = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    int markers = 0;
    QString text;
    text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    qsizetype copied = 0; // sql up to here is in text
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // In 'it''s :x' the doubled quote does not end the literal, so :x is not
                    // counted.
                    if (i + 1 < n && sql[i + 1] == close) { // doubled: part of the text
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing character; an unterminated literal leaves i at n + 1, which
            // still ends the loop.
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // "::" (a scope qualifier) is no marker, nor what follows it.
            i += 2;
        } else if (c == u':' && i + 1 < n && nameStart(sql[i + 1])) {
            ++markers;
            // For "a = :id", copies "a = ", adds "?", then moves copied to 7, past the name.
            text += QStringView(sql).mid(copied, i - copied);
            text += u'?';
            i += 2;
            while (i < n && namePart(sql[i]))
                ++i;
            copied = i;
        } else {
            if (c == u'?')
                ++markers;
            ++i;
        }
    }
    text += QStringView(sql).mid(copied);
    if (count)
        *count = markers;
    return text;
}

} // namespace tamzo::load
