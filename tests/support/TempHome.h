#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace frota::test {

// A fresh application folder for one test: FROTA_HOME points at a temporary directory while
// the object lives and is restored afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace frota::test
