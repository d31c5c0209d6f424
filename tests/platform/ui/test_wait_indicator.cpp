// A save that must wait for a database another workstation holds tells the user so: from the
// start of the wait the wait cursor and the text "Aguardando o banco de dados, em uso por outra
// estação…" show in the window, the window keeps repainting, and the save ends as it would
// without them (refused as busy after the timeout, or done once the other lets go).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/WaitIndicator.h"
#include "support/QtApp.h"
#include "support/TestDb.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::Query;

namespace {

// A widget that counts how often it is painted.
class Probe : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// What the screen showed at one moment.
struct Seen {
    bool taken = false;
    bool waitCursor = false;
    QString text;   // the status bar's message, or the strip's text
};

Seen seenIn(QWidget *window)
{
    Seen s;
    s.taken = true;
    s.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    if (auto *bar = window->findChild<QStatusBar *>())
        s.text = bar->currentMessage();
    else if (auto *strip = window->findChild<QLabel *>(QStringLiteral("WaitIndicatorStrip")); strip && strip->isVisible())
        s.text = strip->text();
    return s;
}

void runEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class BusyDatabaseWait : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite()
    {
        frota::test::qtApp();
        frota::ui::installBusyDatabaseIndicator();
    }

    void SetUp() override
    {
        db.exec("create table T (ID integer primary key, NOME varchar(20) not null)");
        db.connection().setDisconnected();
        auto d = std::make_shared<ConnectionDescription>(*db.description());
        d->busyTimeoutMs = 1500;
        conn.setDescription(d);
        // The window the clerk works in: a main window with its status bar, or a window without.
        if (GetParam()) {
            auto *main = new QMainWindow;
            main->setCentralWidget(probe = new Probe);
            main->statusBar()->showMessage(QString());
            window.reset(main);
        } else {
            window = std::make_unique<QWidget>();
            probe = new Probe(window.get());
            probe->setGeometry(0, 0, 300, 200);
        }
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        runEventsFor(50);
        // Another workstation takes the write lock and keeps it.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void TearDown() override
    {
        if (other && !sqlite3_get_autocommit(other))
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }

    // The save, with `during` run 300 ms into it (from the event loop the wait lets run).
    QString save(const std::function<void()> &during)
    {
        QTimer::singleShot(300, during);
        try {
            Query write(conn);
            write.setSql(QStringLiteral("insert into T (ID, NOME) values (1, 'um')"));
            write.execSQL();
        } catch (const frota::db::DbError &e) {
            return e.message();
        }
        return QString();
    }

    frota::test::TestDb db{QString()};
    Connection conn{QStringLiteral("ADOCExecut")};
    sqlite3 *other = nullptr;
    std::unique_ptr<QWidget> window;
    Probe *probe = nullptr;
};

TEST_P(BusyDatabaseWait, ShowsTheWaitAndGivesUpAsBeforeAfterTheTimeout)
{
    Seen during;
    int paintsBefore = 0;
    bool repainted = false;
    QElapsedTimer t;
    t.start();
    const QString said = save([&] {
        during = seenIn(window.get());
        paintsBefore = probe->paints;
        probe->update();
        QTimer::singleShot(200, [&] { repainted = probe->paints > paintsBefore; });
    });
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_TRUE(said.contains(QStringLiteral("ocupado por outra estação"))) << said.toStdString();
    EXPECT_TRUE(during.taken);
    EXPECT_TRUE(repainted) << "a janela não foi redesenhada durante a espera";
    EXPECT_TRUE(during.waitCursor);
    EXPECT_EQ(during.text, frota::ui::busyDatabaseText());
    // Back in the event loop (where the message would be shown), the wait is no longer shown.
    runEventsFor(150);
    EXPECT_FALSE(frota::ui::busyDatabaseIndicatorShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(seenIn(window.get()).text.isEmpty());
    EXPECT_EQ(db.value("select count(*) from T").toInt(), 0);
}

TEST_P(BusyDatabaseWait, ShowsTheWaitAndSavesOnceTheOtherLetsGo)
{
    Seen during;
    QElapsedTimer t;
    t.start();
    const QString said = save([&] {
        during = seenIn(window.get());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_LT(t.elapsed(), 1400);
    EXPECT_TRUE(during.waitCursor);
    EXPECT_EQ(during.text, frota::ui::busyDatabaseText());
    runEventsFor(150);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(seenIn(window.get()).text.isEmpty());
    conn.setDisconnected();
    EXPECT_EQ(db.value("select NOME from T where ID = 1").toString(), "um");
}

INSTANTIATE_TEST_SUITE_P(Janelas, BusyDatabaseWait, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ComBarraDeStatus" : "SemBarraDeStatus"; });

} // namespace
