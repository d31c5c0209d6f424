#pragma once
// A small SQLite file with a fuel-supply-like table for the grid tests.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>

namespace frota::test {

class GridDb {
public:
    GridDb()
    {
        static int counter = 0;
        m_name = QStringLiteral("grid_test_%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("grid.db")));
        db.open();
        exec("CREATE TABLE ABAST (CODIGO INTEGER PRIMARY KEY, EMPCOD INTEGER, PLACA VARCHAR(10), "
             "DESLAN VARCHAR(40), CONDAT DATE, QUALTR NUMERIC(14,3), VALTOT NUMERIC(14,2), MEDKMR NUMERIC(14,1))");
    }
    ~GridDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    GridDb(const GridDb &) = delete;
    GridDb &operator=(const GridDb &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    QString exec(const QString &sql, std::initializer_list<QVariant> values = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec() ? QString() : q.lastError().text();
    }

    // One supply: code, company, plate, fuel, date, quantity, total, average (texts are decimals).
    void add(int codigo, int empresa, const QString &placa, const QString &combustivel, const QString &data,
             const QVariant &qtd, const QVariant &total, const QVariant &media = QVariant())
    {
        exec("INSERT INTO ABAST VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {codigo, empresa, placa, combustivel, data, qtd, total, media});
    }

    // `count` supplies of company 1 in one transaction: plates "P00001"..., three fuels in turn,
    // quantity 1.5, total 10.25.
    void fill(int count)
    {
        QSqlDatabase d = db();
        d.transaction();
        QSqlQuery q(d);
        q.prepare("INSERT INTO ABAST VALUES (?, 1, ?, ?, '2024-01-05', 1.5, 10.25, 9.5)");
        static const char *fuels[] = {"GASOLINA", "DIESEL", "ETANOL"};
        for (int i = 1; i <= count; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(QString::fromLatin1(fuels[i % 3]));
            q.exec();
        }
        d.commit();
    }

private:
    QTemporaryDir m_dir;
    QString m_name;
};

} // namespace frota::test
