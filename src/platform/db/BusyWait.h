#pragma once
// The wait of an embedded-database statement for a file another connection (another workstation)
// holds: SQLite retries for the description's busy timeout before the statement fails as busy.
// A program with windows hooks an observer in, so that the user sees the wait instead of a window
// that stopped answering; without one the statement simply sleeps between tries.

struct sqlite3;

namespace frota::db {

class BusyWaitObserver {
public:
    virtual ~BusyWaitObserver() = default;
    // A statement of this thread starts waiting for the database.
    virtual void waitStarted() = 0;
    // Let `ms` milliseconds pass before the next try.
    virtual void pause(int ms) = 0;
};

// The observer of every wait from now on (nullptr: none). The caller keeps it alive while set.
void setBusyWaitObserver(BusyWaitObserver *observer);

// Makes `handle` wait up to `timeoutMs` for a busy database, through the observer.
void installBusyWait(sqlite3 *handle, int timeoutMs);

} // namespace frota::db
