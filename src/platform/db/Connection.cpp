#include "platform/db/Connection.h"

#include <algorithm>
#include <atomic>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "core/RuntimeLibrary.h"
#include "platform/db/BusyWait.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Execution.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqliteSupport.h"

namespace frota::db {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("frota::db", text);
}

QString nextQtName(const QString &role)
{
    static std::atomic<int> serial{0};
    return QStringLiteral("%1#%2").arg(role).arg(++serial);
}

// The file as an SQLite URI: never created by the open itself ("rw", not "rwc").
QString sqliteUri(const QString &path, bool readOnly, bool immutable)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
           + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"))
           + (immutable ? QStringLiteral("&immutable=1") : QString());
}

// The identity of a file (device and inode): a file replaced or removed and made again under
// the same name has another one. False when there is no such file.
bool fileIdentity(const QString &path, dev_t *device, ino_t *inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

// Descriptions that open a file the same way may share its link.
bool opensAlike(const ConnectionDescription &a, const ConnectionDescription &b)
{
    return a.schemaResource == b.schemaResource && a.upgradeFolder == b.upgradeFolder
           && a.createWhenMissing == b.createWhenMissing && a.busyTimeoutMs == b.busyTimeoutMs;
}

sqlite3 *handleOf(const QString &qtName);

// Closes an open Qt connection for good (the connection or its shared link goes); an embedded
// database first keeps its planner statistics. A connection that is only disconnected for a
// while closes without them.
void closeDatabase(QSqlDatabase &db, const QString &qtName)
{
    sqlite::optimizeBeforeClose(handleOf(qtName));
    db.close();
}

} // namespace

// One open database file shared by the connections of a SharedLinkScope.
struct SharedLink {
    QString qtName;
    QString path;   // absolute
    ConnectionDescription description;
    dev_t device = 0;
    ino_t inode = 0;
    bool readOnly = false;
    quint64 functions = 0;   // the server functions' generation registered on it
    std::vector<Connection *> users;
    // The connection with a transaction or a read-only stretch on the link, if any.
    Connection *owner = nullptr;

    SharedLink() = default;
    SharedLink(const SharedLink &) = delete;
    SharedLink &operator=(const SharedLink &) = delete;
    ~SharedLink()
    {
        if (!QSqlDatabase::contains(qtName))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(qtName, false);
            if (db.isOpen())
                closeDatabase(db, qtName);
        }
        QSqlDatabase::removeDatabase(qtName);
    }

    bool stillSameFile() const
    {
        dev_t d = 0;
        ino_t i = 0;
        return fileIdentity(path, &d, &i) && d == device && i == inode;
    }
};

namespace {

// The SQLite handle of a Qt connection; nullptr when it is not open.
sqlite3 *handleOf(const QString &qtName)
{
    const QSqlDatabase db = QSqlDatabase::database(qtName, false);
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

sqlite3 *linkHandle(const SharedLink &link)
{
    return handleOf(link.qtName);
}

} // namespace

struct SharedLinkScope::State {
    std::vector<std::shared_ptr<SharedLink>> links;
    int opens = 0;
};

namespace {
SharedLinkScope *g_scope = nullptr;   // the innermost scope in force
} // namespace

SharedLinkScope::SharedLinkScope() : m_state(std::make_unique<State>()), m_outer(g_scope)
{
    g_scope = this;
}

SharedLinkScope::~SharedLinkScope()
{
    g_scope = m_outer;
    // A link closes here unless a connection is still on it; then it closes when that
    // connection leaves it.
    m_state->links.clear();
}

int SharedLinkScope::opens() const
{
    return m_state->opens;
}

Connection::Connection(const QString &role, SharedDescription description)
    : m_role(role), m_qtName(nextQtName(role)), m_description(std::move(description))
{
}

Connection::~Connection()
{
    for (DataSet *ds : std::vector<DataSet *>(m_dataSets))
        ds->connectionGone();
    m_dataSets.clear();
    if (m_link)
        leaveSharedLink();
    if (m_registered) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
            if (db.isOpen())
                closeDatabase(db, m_qtName);
        }
        QSqlDatabase::removeDatabase(m_qtName);
    }
}

void Connection::setDescription(SharedDescription description)
{
    setDisconnected();
    if (m_registered) {
        QSqlDatabase::removeDatabase(m_qtName);
        m_registered = false;
    }
    m_description = std::move(description);
}

Dialect Connection::dialect() const
{
    return m_description ? m_description->dialect() : Dialect(Engine::Sqlite);
}

const QString &Connection::connectionName() const
{
    return m_link ? m_link->qtName : m_qtName;
}

bool Connection::connected() const
{
    return m_open && (m_link || m_registered) && QSqlDatabase::database(connectionName(), false).isOpen();
}

void Connection::attachDataSet(DataSet *dataSet)
{
    if (std::find(m_dataSets.begin(), m_dataSets.end(), dataSet) == m_dataSets.end())
        m_dataSets.push_back(dataSet);
}

void Connection::detachDataSet(DataSet *dataSet)
{
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), dataSet), m_dataSets.end());
}

void Connection::setDisconnected()
{
    m_transactionUndone = false;
    for (DataSet *ds : std::vector<DataSet *>(m_dataSets))
        ds->close();
    if (m_link) {
        leaveSharedLink();
        m_transactionDepth = 0;
        m_open = false;
        return;
    }
    if (!m_registered) {
        m_open = false;
        m_transactionDepth = 0;
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen()) {
        if (m_transactionDepth > 0) {
            if (dialect().isSqlite())
                QSqlQuery(QStringLiteral("ROLLBACK"), db);
            else
                db.rollback();
        }
        db.close();
    }
    m_transactionDepth = 0;
    m_open = false;
}

QSqlDatabase Connection::database()
{
    if (!m_description)
        throw DbError(tr("A conexão %1 não tem banco de dados configurado.").arg(m_role));
    if (m_open) {
        if (m_link && m_link->owner && m_link->owner != this)
            moveToOwnLink();
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        if (db.isOpen())
            return db;
        // The link went away under us: start over.
        setDisconnected();
    }
    open();
    return QSqlDatabase::database(connectionName(), false);
}

void Connection::open()
{
    if (connected())
        return;
    if (!m_description)
        throw DbError(tr("A conexão %1 não tem banco de dados configurado.").arg(m_role));
    setDisconnected();
    if (m_description->engine == Engine::Sqlite) {
        if (!joinSharedLink())
            openOwnSqlite();
    } else {
        openSqlServer();
    }
    m_open = true;
}

bool Connection::joinSharedLink()
{
    if (!g_scope)
        return false;
    const QString path = QFileInfo(m_description->sqliteFile).absoluteFilePath();
    std::vector<std::shared_ptr<SharedLink>> &links = g_scope->m_state->links;
    std::shared_ptr<SharedLink> link;
    for (auto it = links.begin(); it != links.end(); ++it) {
        SharedLink &l = **it;
        if (l.path != path)
            continue;
        if (!opensAlike(l.description, *m_description) || (l.owner && l.owner != this))
            return false;
        if (!l.stillSameFile()) {
            // The file was replaced or removed since the link opened it. The connections still
            // on the link keep what they read; this one opens the file as it is now.
            if (!l.users.empty())
                return false;
            links.erase(it);   // closes it
            break;
        }
        if (l.functions != ServerObjects::functionsGeneration()) {
            // Server functions registered since the link opened: given to it while no statement
            // runs on it; otherwise this connection opens one of its own, which has them all.
            const quint64 now = ServerObjects::functionsGeneration();
            if (!l.users.empty() || !ServerObjects::registerSqliteFunctions(linkHandle(l)))
                return false;
            l.functions = now;
        }
        link = *it;
        break;
    }
    if (!link) {
        link = std::make_shared<SharedLink>();
        link->qtName = nextQtName(QStringLiteral("compartilhada"));
        link->path = path;
        link->description = *m_description;
        link->functions = ServerObjects::functionsGeneration();
        openSqlite(link->qtName);   // on failure the link goes away with its Qt connection
        link->readOnly = m_readOnly;
        if (!fileIdentity(path, &link->device, &link->inode))
            return false;   // gone already: the link closes, and this connection tries on its own
        ++g_scope->m_state->opens;
        links.push_back(link);
    }
    m_link = link;
    link->users.push_back(this);
    m_readOnly = link->readOnly;
    if (m_readOnlyDepth > 0) {
        link->owner = this;
        sqlite::enterReadOnly(sqliteHandle());
    }
    return true;
}

void Connection::leaveSharedLink()
{
    std::shared_ptr<SharedLink> link = std::move(m_link);
    m_link.reset();
    if (link->owner == this) {
        sqlite3 *h = linkHandle(*link);
        if (h && m_transactionDepth > 0 && !sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if (m_readOnlyDepth > 0)
            sqlite::leaveReadOnly(h);
        link->owner = nullptr;
    }
    link->users.erase(std::remove(link->users.begin(), link->users.end(), this), link->users.end());
}

void Connection::moveToOwnLink()
{
    for (DataSet *ds : std::vector<DataSet *>(m_dataSets))
        ds->keepRowsInMemory();
    leaveSharedLink();
    m_open = false;
    openOwnSqlite();
    m_open = true;
}

void Connection::openOwnSqlite()
{
    try {
        openSqlite(m_qtName);
    } catch (...) {
        m_registered = QSqlDatabase::contains(m_qtName);
        throw;
    }
    m_registered = true;
    if (m_readOnlyDepth > 0)
        sqlite::enterReadOnly(sqliteHandle());
}

void Connection::releaseSharedLink()
{
    if (m_link && m_link->owner == this && m_transactionDepth == 0 && m_readOnlyDepth == 0)
        m_link->owner = nullptr;
}

void Connection::openSqlite(const QString &qtName)
{
    const ConnectionDescription &d = *m_description;
    const QString path = QFileInfo(d.sqliteFile).absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        if (!d.createWhenMissing)
            throw DbError(tr("O banco de dados \"%1\" não foi encontrado.").arg(shown));
        sqlite::createDatabaseFile(path, d.schemaResource, d.upgradeFolder);
    } else if (!d.createWhenMissing && sqlite::isEmptyFile(path)) {
        // SQLite would take it as a new database and the schema upgrade would fail on it.
        throw DbError(tr("O banco de dados \"%1\" está vazio (0 bytes): não tem nenhuma tabela do Frota.").arg(shown));
    }
    // Without the right to write the file or its folder the database is only read: opened
    // read-only, without the switch to WAL or any other write.
    m_readOnly = !sqlite::isWritable(path);

    if (!QSqlDatabase::contains(qtName))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName);
    QSqlDatabase db = QSqlDatabase::database(qtName, false);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(d.busyTimeoutMs));

    // A read-only WAL database whose shared-memory file does not exist and cannot be created
    // (the folder is not writable) is read as an unchanging file.
    for (const bool immutable : {false, true}) {
        if (immutable && !m_readOnly)
            break;
        db.setDatabaseName(sqliteUri(path, m_readOnly, immutable));
        if (!db.open()) {
            if (!QFileInfo::exists(path))
                throw DbError(tr("O banco de dados \"%1\" não foi encontrado.").arg(shown));
            throw DbError(tr("Não foi possível abrir o banco de dados \"%1\": %2")
                              .arg(shown, detail::errorText(db.lastError(), Engine::Sqlite)));
        }

        sqlite3 *handle = handleOf(qtName);
        QString reason;
        int rc = SQLITE_OK;
        if (!handle) {
            reason = tr("o driver SQLite não entregou a conexão.");
            rc = SQLITE_ERROR;
        } else if (!sqlite::registerExtensions(handle, &reason)) {
            rc = SQLITE_ERROR;
        } else {
            sqlite::logStatementsWhenAsked(handle);
            installBusyWait(handle, d.busyTimeoutMs);
            // The journal mode reads the file header: a file that is not a database fails here.
            // A read-only file keeps its mode; reading its schema checks it instead.
            rc = m_readOnly ? sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                            : sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(handle, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                rc = sqlite3_extended_errcode(handle);
                reason = QString::fromUtf8(sqlite3_errmsg(handle));
            }
        }
        if (rc == SQLITE_OK) {
            // A file made by an earlier version of the program gets the steps it lacks; one that
            // may not be written cannot get them.
            try {
                if (!m_readOnly)
                    sqlite::upgradeDatabase(handle, d.upgradeFolder, shown);
                else if (sqlite::databaseVersion(handle) < sqlite::latestVersion(d.upgradeFolder))
                    throw DbError(tr("O banco de dados \"%1\" é de uma versão anterior do programa e precisa ser "
                                     "atualizado, mas está somente para leitura (não há permissão de gravação no "
                                     "arquivo ou na sua pasta).")
                                      .arg(shown));
            } catch (...) {
                db.close();
                throw;
            }
            return;
        }
        db.close();
        // SQLITE_READONLY_CANTINIT, SQLITE_READONLY_DIRECTORY: no shared memory to be had.
        if (m_readOnly && !immutable && ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN))
            continue;
        // Removed while it was being opened: said as at start-up. Otherwise SQLite's reason in
        // Portuguese where it says what happened ("disk I/O error", "unable to open database file").
        if (!QFileInfo::exists(path))
            throw DbError(tr("O banco de dados \"%1\" não foi encontrado.").arg(shown));
        if ((rc & 0xff) == SQLITE_NOTADB)
            throw DbError(tr("O arquivo \"%1\" não é um banco de dados válido (é de outro tipo ou está danificado).")
                              .arg(shown));
        if (const QString said = sqlite::messageFor(rc, reason); !said.isEmpty())
            reason = said;
        throw DbError(tr("Não foi possível abrir o banco de dados \"%1\": %2").arg(shown, reason));
    }
}

void Connection::openSqlServer()
{
    const ConnectionDescription &d = *m_description;
    for (const QString *value : {&d.server, &d.catalog, &d.user, &d.password}) {
        if (!odbcRepresentable(*value))
            throw DbError(tr("Não foi possível conectar ao servidor \"%1\": a configuração contém a sequência \"};\", "
                             "que o driver ODBC não aceita.").arg(d.server));
    }
    if (!m_registered) {
        QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_qtName);
        m_registered = true;
    }
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    db.setDatabaseName(d.odbcConnectionString());
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
    if (!db.open())
        throw DbError(tr("Não foi possível conectar ao servidor \"%1\": %2")
                          .arg(d.server, detail::errorText(db.lastError(), Engine::SqlServer)));
}

sqlite3 *Connection::sqliteHandle() const
{
    if (!m_link && !m_registered)
        return nullptr;
    return handleOf(connectionName());
}

void Connection::beginReadOnly()
{
    if (m_readOnlyDepth++ == 0 && dialect().isSqlite()) {
        if (m_link && m_link->owner && m_link->owner != this)
            moveToOwnLink();
        if (m_link)
            m_link->owner = this;
        sqlite::enterReadOnly(sqliteHandle());
    }
}

void Connection::endReadOnly()
{
    if (m_readOnlyDepth == 0)
        return;
    if (--m_readOnlyDepth == 0 && dialect().isSqlite()) {
        sqlite::leaveReadOnly(sqliteHandle());
        releaseSharedLink();
    }
}

void Connection::releaseCursors()
{
    if (!dialect().isSqlite())
        return;
    // On a shared link the lists of every connection on it read through the one snapshot.
    const std::vector<Connection *> on = m_link ? m_link->users : std::vector<Connection *>{this};
    for (Connection *c : on)
        for (DataSet *ds : std::vector<DataSet *>(c->m_dataSets))
            ds->keepRowsInMemory();
}

void Connection::statementFailed(const QSqlError &error)
{
    bool linkLost = error.type() == QSqlError::ConnectionError;
    if (dialect().isSqlite()) {
        // Qt's SQLite driver reports every failed step as a connection error, whatever SQLite
        // answered: only the engine's own code tells a file gone or unusable from a statement
        // refused (busy, a constraint...) on a link that is fine. An error without a code is
        // not SQLite's (the file could not be opened at all).
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        if (ok)
            linkLost = sqlite::meansLinkLost(code);
        // On some failures (a full disk, an I/O error) SQLite undoes the whole transaction, not
        // only the statement.
        if (!linkLost && m_transactionDepth > 0)
            if (sqlite3 *h = sqliteHandle(); h && sqlite3_get_autocommit(h))
                m_transactionUndone = true;
    }
    if (!linkLost && !dialect().isSqlite() && m_registered) {
        // The ODBC driver reports a broken link as a failed statement (its error code is the
        // driver's number, not the SQLSTATE) and keeps the connection open; the driver itself
        // knows whether its link is gone.
        const QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen() && db.driver()) {
            const QVariant handle = db.driver()->handle();
            // Qt's ODBC driver hands out its connection handle as an SQLHANDLE (a void*).
            // The driver manager is the one Qt's ODBC driver loaded, opened here by name (the
            // program does not link it: a run on the embedded database never loads it).
            static RuntimeLibrary odbc("libodbc.so.2");
            static decltype(&::SQLGetConnectAttr) getConnectAttr = nullptr;
            if (!getConnectAttr)
                odbc.resolve(getConnectAttr, "SQLGetConnectAttr");
            if (getConnectAttr && handle.isValid()
                && (qstrcmp(handle.typeName(), "void*") == 0 || qstrcmp(handle.typeName(), "SQLHANDLE") == 0)) {
                SQLHANDLE hdbc = *static_cast<SQLHANDLE const *>(handle.constData());
                SQLUINTEGER dead = SQL_CD_FALSE;
                const SQLRETURN rc = getConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr);
                linkLost = SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
            }
        }
    }
    if (linkLost)
        setDisconnected();
}

void Connection::execRaw(const QString &sql)
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        statementFailed(e);
        throw DbError(detail::errorText(e, dialect().engine()), sql, DbError::kindOf(e));
    }
}

void Connection::beginTransaction()
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        return;
    }
    if (dialect().isSqlite()) {
        database();
        if (m_readOnly)
            throw DbError(tr(sqlite::ReadOnlyMessage));
        releaseCursors();
        // Takes the write lock now (waiting the busy timeout), so that the transaction does not
        // fail half-way when another workstation writes.
        execRaw(QStringLiteral("BEGIN IMMEDIATE"));
        if (m_link)
            m_link->owner = this;
    } else {
        QSqlDatabase db = database();
        if (!db.transaction()) {
            const QSqlError e = db.lastError();
            statementFailed(e);
            throw DbError(detail::errorText(e, dialect().engine()), QString(), DbError::kindOf(e));
        }
    }
    m_transactionDepth = 1;
}

void Connection::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    if (dialect().isSqlite()) {
        if (m_transactionUndone) {
            m_transactionUndone = false;
            releaseSharedLink();
            throw DbError(tr(sqlite::TransactionUndoneMessage));
        }
        try {
            execRaw(QStringLiteral("COMMIT"));
        } catch (...) {
            if (sqlite3 *h = sqliteHandle(); h && !sqlite3_get_autocommit(h))
                sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            releaseSharedLink();
            throw;
        }
        releaseSharedLink();
    } else {
        QSqlDatabase db = database();
        if (!db.commit()) {
            const QSqlError e = db.lastError();
            db.rollback();
            statementFailed(e);
            throw DbError(detail::errorText(e, dialect().engine()), QString(), DbError::kindOf(e));
        }
    }
}

void Connection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    m_transactionDepth = 0;
    m_transactionUndone = false;
    if (!connected())
        return;
    if (dialect().isSqlite()) {
        if (sqlite3 *h = sqliteHandle(); h && !sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        releaseSharedLink();
    } else {
        QSqlDatabase::database(m_qtName, false).rollback();
    }
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_owner = !m_connection.inTransaction();
    if (m_owner)
        m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (m_owner && !m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_owner)
        m_connection.commit();
}

} // namespace frota::db
