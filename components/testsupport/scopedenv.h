#pragma once
// An environment variable given back, on leaving the scope, the value it
// had when the object was made, or unset again when it had none.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace tamzo::testing {

class ScopedEnv
{
public:
    // Keeps the variable's value to give back; the test changes it at will.
    explicit ScopedEnv(const char *Name) : m_name(Name)
    {
        if (qEnvironmentVariableIsSet(Name))
            m_old = qgetenv(Name);
    }
    // The same, and sets the variable to Value.
    ScopedEnv(const char *Name, const QByteArray &Value) : ScopedEnv(Name) { qputenv(Name, Value); }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

} // namespace tamzo::testing
