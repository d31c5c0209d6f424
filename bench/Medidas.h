#pragma once
// Timing and memory figures shared by the benchmarks.

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

namespace frota::bench {

// Takes the planner statistics out of a database file: the programs keep them when they close
// (PRAGMA optimize), and a benchmark measures a database without them, as a customer's is at
// first. False when the file cannot be written.
inline bool semEstatisticas(const QString &arquivo)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, "DROP TABLE IF EXISTS sqlite_stat1; DROP TABLE IF EXISTS sqlite_stat4", nullptr, nullptr,
                              nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// CPU time of the process (all its threads) in milliseconds: on a busy machine it varies less
// than the wall-clock time.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's peak resident memory so far.
inline double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline double statusMb(const char *key)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double mb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            mb = std::atof(line + n + 1) / 1024.0;   // kB
            break;
        }
    }
    std::fclose(f);
    return mb;
}

// The peak resident memory of one stretch of work: the kernel's high-water mark is set back to
// the present size at the start (Linux: "5" into /proc/self/clear_refs), and read at the end.
class PeakWindow {
public:
    PeakWindow()
    {
        if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
            m_reset = std::fputs("5", f) >= 0;
            m_reset = std::fclose(f) == 0 && m_reset;
        }
        m_startMb = statusMb("VmRSS");
    }
    // Peak of the stretch so far; the process's peak when the mark could not be set back.
    double peakMb() const { return m_reset ? statusMb("VmHWM") : frota::bench::peakMb(); }
    double startMb() const { return m_startMb; }

private:
    bool m_reset = false;
    double m_startMb = -1;
};

// Pages of a PDF file, from its page objects; -1 when it cannot be read. The file is read in
// blocks of 1 MB (a marker cut by a block's end is found in the next one), so the count adds
// nothing like the file's size to the process's peak memory.
inline int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static constexpr char kMarker[] = "/Type /Page";
    constexpr qsizetype kMarkerSize = sizeof kMarker - 1;
    constexpr qsizetype kBlock = 1 << 20;
    QByteArray buffer;
    int pages = 0;
    for (;;) {
        const QByteArray block = f.read(kBlock);
        if (block.isEmpty())
            break;
        buffer += block;
        // A marker is counted once the byte after it is here ("/Type /Pages" is no page).
        qsizetype at = buffer.indexOf(kMarker);
        qsizetype keepFrom = std::max<qsizetype>(0, buffer.size() - kMarkerSize);
        for (; at >= 0 && at + kMarkerSize < buffer.size(); at = buffer.indexOf(kMarker, at + 1))
            if (buffer.at(at + kMarkerSize) != 's')
                ++pages;
        if (at >= 0)
            keepFrom = std::min(keepFrom, at);
        buffer = buffer.mid(keepFrom);
    }
    // A marker at the very end of the file.
    if (buffer.endsWith(kMarker))
        ++pages;
    return pages;
}

// Repeated timings of one measurement.
struct Stats {
    std::vector<double> ms;
    double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double best() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

// The wall-clock time of `vezes` runs of f.
template <typename F>
Stats medirVezes(int vezes, F &&f)
{
    Stats s;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        s.ms.push_back(msSince(t));
    }
    return s;
}

} // namespace frota::bench
