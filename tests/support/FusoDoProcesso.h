#pragma once
// The time zone of the test process (TZ) changed for a scope and put back afterwards, so that a
// test shows what happens on a machine whose clock is, say, UTC.
#include <cstdlib>
#include <ctime>

#include <QByteArray>

namespace frota::test {

class FusoDoProcesso {
public:
    explicit FusoDoProcesso(const char *tz) : m_tinha(qEnvironmentVariableIsSet("TZ")), m_antes(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~FusoDoProcesso()
    {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    FusoDoProcesso(const FusoDoProcesso &) = delete;
    FusoDoProcesso &operator=(const FusoDoProcesso &) = delete;

private:
    bool m_tinha;
    QByteArray m_antes;
};

} // namespace frota::test
