#include "loadquery.h"

namespace tamzo::load {

void LoadQuery::SetSQL(const QString &sql)
{
    m_sql = sql;
    if (m_paramCheck) {
        m_params.clear();
        const int n = countParameterMarkers(sql);
        for (int i = 0; i < n; ++i)
            m_params.append(data::Value());
    }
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
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (i + 1 < n && sql[i + 1] == close) { // doubled: part of the text
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            if (c == u'?')
                ++count;
            ++i;
        }
    }
    return count;
}

} // namespace tamzo::load
