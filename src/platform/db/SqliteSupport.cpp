#include "platform/db/SqliteSupport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <QChar>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/Cp1252.h"
#include "core/ErroSistema.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/ServerObjects.h"

namespace frota::db::sqlite {

namespace {

// ---------------------------------------------------------------------------------------------
// Character keys of the collation: the case-folded character, and its base letter (the folded
// character without accents) for the first ordering level.

char32_t foldChar(char32_t c)
{
    // Folding adds 32 to A–Z only, so 'Q' (0x51) becomes 'q' (0x71); every other ASCII character
    // is its own fold.
    if (c < 0x80)   // the common case, without the Unicode tables
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    // Outside ASCII, Qt's simple case folding maps one code point to one code point.
    return QChar::toCaseFolded(c);
}

// Follows a character's canonical decomposition to its first code point: 'á' decomposes to 'a'
// plus a combining accent and yields 'a'. A compatibility decomposition stops the walk, so such
// characters stay their own base.
char32_t computeBase(char32_t c)
{
    // At most four steps, for decompositions that start with another decomposable character; a
    // decomposition that returns the same character ends the walk at once.
    for (int depth = 0; depth < 4; ++depth) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            break;
        const QString d = QChar::decomposition(c);
        if (d.isEmpty())
            break;
        // A first code point outside the BMP arrives as a surrogate pair in the QString and is
        // joined before the comparison.
        const char32_t first = d.at(0).isHighSurrogate() && d.size() > 1
                                   ? QChar::surrogateToUcs4(d.at(0), d.at(1))
                                   : d.at(0).unicode();
        if (first == c)
            break;
        c = first;
    }
    return c;
}

// Base letters of the Latin blocks are looked up in a table; the rest is computed.
char32_t baseChar(char32_t folded)
{
    // Built once, on first call, for every code point below 0x250; the language guarantees that a
    // single thread initializes the static.
    static const auto table = [] {
        std::array<char32_t, 0x250> t{};
        for (char32_t c = 0; c < t.size(); ++c)
            t[c] = computeBase(c);
        return t;
    }();
    // Beyond the table the decomposition is computed again on each call.
    return folded < table.size() ? table[folded] : computeBase(folded);
}

// ---------------------------------------------------------------------------------------------
// Texts read one character at a time, in place: the UTF-8 that SQLite stores and hands to the
// collation and to LIKE, and the UTF-16 of QString. Nothing is copied or converted as a whole.

// UTF-8 bytes; a byte that starts no valid sequence stands for itself.
class Utf8Text {
public:
    // The bytes are not owned and must outlive the object. m_end may move back, but never past
    // m_p.
    Utf8Text(const unsigned char *s, size_t bytes) : m_p(s), m_end(s + bytes) {}
    bool atEnd() const { return m_p == m_end; }
    const unsigned char *position() const { return m_p; }
    void setPosition(const unsigned char *p) { m_p = p; }
    // Trailing blanks do not count (the collation ignores them).
    void dropTrailingBlanks()
    {
        // Only U+0020 counts as a blank; tabs and other spaces stay significant.
        while (m_end > m_p && m_end[-1] == ' ')
            --m_end;
    }
    // Precondition: not atEnd(). Returns one code point and advances past all of its bytes.
    char32_t next()
    {
        const unsigned char b = *m_p;
        if (b < 0x80) {
            ++m_p;
            return b;
        }
        // The lead byte gives the count of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. A continuation byte, or 0xF8 and above, gives zero and counts as
        // invalid.
        const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
        // The whole sequence must fit before m_end. For "ç" (C3 A7), one extra byte needs two
        // bytes left, and the result is (0x03 << 6) | 0x27 = 0xE7.
        bool valid = extra > 0 && m_end - m_p > extra;
        for (int k = 1; valid && k <= extra; ++k) {
            if ((m_p[k] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (m_p[k] & 0x3F);
        }
        // An invalid or truncated sequence uses up one byte: the lead byte comes back as a
        // character of its own, and reading resumes at the byte after it.
        if (!valid) {
            ++m_p;
            return b;
        }
        m_p += extra + 1;
        return c;
    }

private:
    const unsigned char *m_p;
    const unsigned char *m_end;
};

// UTF-16 code units; an unpaired surrogate stands for itself.
class Utf16Text {
public:
    // Points into the view's storage, so the string must outlive the object.
    explicit Utf16Text(QStringView s) : m_p(s.utf16()), m_end(s.utf16() + s.size()) {}
    bool atEnd() const { return m_p == m_end; }
    const char16_t *position() const { return m_p; }
    void setPosition(const char16_t *p) { m_p = p; }
    void dropTrailingBlanks()
    {
        while (m_end > m_p && m_end[-1] == u' ')
            --m_end;
    }
    char32_t next()
    {
        // Precondition: not atEnd(). A high surrogate is joined only when a low surrogate follows
        // inside the text.
        const char16_t c = *m_p++;
        if (QChar::isHighSurrogate(c) && m_p != m_end && QChar::isLowSurrogate(*m_p))
            return QChar::surrogateToUcs4(c, *m_p++);
        return c;
    }

private:
    const char16_t *m_p;
    const char16_t *m_end;
};

// The collation over two texts without their trailing blanks: ordered by the base letters
// first, then by the folded characters; equal exactly when the folded texts are equal.
template <typename Text>
int collate(Text x, Text y)
{
    // Keeps the first difference in accent alone while the scan goes on. A later difference in
    // base letter outranks it; a difference in case alone never sets it.
    int tie = 0;
    while (!x.atEnd() && !y.atEnd()) {
        const char32_t a = x.next(), b = y.next();
        if (a == b)
            continue;
        const char32_t fa = foldChar(a), fb = foldChar(b);
        if (fa == fb)
            continue;
        // Worked: "ação" against "acao". 'ç' and 'c' share the base 'c', so tie becomes 1 (0xE7 >
        // 0x63). 'ã' against 'a' leaves tie as it is, and the result is 1, so "ação" sorts after
        // "acao".
        const char32_t ba = baseChar(fa), bb = baseChar(fb);
        if (ba != bb)
            return ba < bb ? -1 : 1;
        if (tie == 0)
            tie = fa < fb ? -1 : 1;
    }
    // Length decides before tie: for "á" against "ab", tie is 1 after the first character, yet "á"
    // ends first and the result is -1.
    if (!x.atEnd())
        return 1;
    if (!y.atEnd())
        return -1;
    return tie;
}

// The collation on SQLite's UTF-8. ASCII letters have no accents, so two ASCII characters that
// differ after folding decide at once: the leading ASCII run is compared byte by byte.
int collateUtf8(const unsigned char *a, size_t lenA, const unsigned char *b, size_t lenB)
{
    // Trailing blanks are trimmed from both lengths first, so "abc  " and "ABC" compare equal.
    while (lenA > 0 && a[lenA - 1] == ' ')
        --lenA;
    while (lenB > 0 && b[lenB - 1] == ' ')
        --lenB;
    const size_t n = std::min(lenA, lenB);
    size_t i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = a[i], cb = b[i];
        // A byte with the high bit set ends the fast path. Every byte before i is ASCII in both
        // texts, so i is a character boundary in each, and decoding resumes there.
        if ((ca | cb) & 0x80)
            break;
        if (ca == cb)
            continue;
        const unsigned char fa = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
        const unsigned char fb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // Both texts are ASCII up to the shorter length and equal under folding, so the shorter text
    // sorts first.
    if (i == n)
        return lenA == lenB ? 0 : lenA < lenB ? -1 : 1;
    return collate(Utf8Text(a + i, lenA - i), Utf8Text(b + i, lenB - i));
}

// Single characters under the collation (used by LIKE ranges).
int compareChar(char32_t a, char32_t b)
{
    // The same rules as collate, for one pair: equal folds give 0, then the base letters decide,
    // then the folded code points.
    const char32_t fa = foldChar(a), fb = foldChar(b);
    if (fa == fb)
        return 0;
    const char32_t ba = baseChar(fa), bb = baseChar(fb);
    if (ba != bb)
        return ba < bb ? -1 : 1;
    return fa < fb ? -1 : 1;
}

// ---------------------------------------------------------------------------------------------
// LIKE

struct PatternItem {
    // AnyRun stands for "%", AnyOne for "_", Literal for one character and Set for a bracket
    // expression.
    enum Kind { AnyRun, AnyOne, Literal, Set } kind;
    char32_t ch = 0;                                  // Literal: folded character
    // Set bounds are stored unfolded; itemMatches compares them through compareChar, which folds
    // them.
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set: inclusive ranges
    bool negated = false;
};

// Decodes a whole text into code points. Only patterns go through here; the text being matched is
// read in place.
template <typename Text>
std::u32string codePoints(Text t)
{
    std::u32string out;
    while (!t.atEnd())
        out.push_back(t.next());
    return out;
}

std::vector<PatternItem> compilePattern(const std::u32string &p, char32_t escape, bool hasEscape)
{
    std::vector<PatternItem> items;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (hasEscape && c == escape) {
            // An escape that is the pattern's last character stands for itself as a literal.
            const char32_t lit = i + 1 < p.size() ? p[++i] : c;
            items.push_back({PatternItem::Literal, foldChar(lit), {}, false});
        } else if (c == U'%') {
            // Consecutive "%" collapse into one AnyRun, so "a%%b" compiles to three items.
            if (items.empty() || items.back().kind != PatternItem::AnyRun)
                items.push_back({PatternItem::AnyRun, 0, {}, false});
        } else if (c == U'_') {
            items.push_back({PatternItem::AnyOne, 0, {}, false});
        } else if (c == U'[') {
            // A set runs to the next "]" (a "]" right after "[" or "[^" belongs to the set).
            size_t j = i + 1;
            PatternItem set{PatternItem::Set, 0, {}, false};
            if (j < p.size() && p[j] == U'^') {
                set.negated = true;
                ++j;
            }
            const size_t first = j;
            size_t close = std::u32string::npos;
            for (size_t k = first; k < p.size(); ++k) {
                // The search for "]" starts after the set's first character, so "[]a]" is the set
                // of "]" and "a".
                if (p[k] == U']' && k > first) {
                    close = k;
                    break;
                }
            }
            // Without a closing "]", the "[" is an ordinary literal and the rest of the pattern
            // compiles as usual.
            if (close == std::u32string::npos) {
                items.push_back({PatternItem::Literal, foldChar(c), {}, false});
                continue;
            }
            for (size_t k = first; k < close; ++k) {
                // "a-f" becomes a range only when a character stands on each side of the dash
                // inside the brackets; in "[a-]" the "-" is a single member.
                if (k + 2 < close && p[k + 1] == U'-') {
                    set.ranges.emplace_back(p[k], p[k + 2]);
                    k += 2;
                } else {
                    set.ranges.emplace_back(p[k], p[k]);
                }
            }
            items.push_back(std::move(set));
            // The loop's ++i then resumes just after the "]".
            i = close;
        } else {
            items.push_back({PatternItem::Literal, foldChar(c), {}, false});
        }
    }
    return items;
}

// `c` is a folded character of the text.
bool itemMatches(const PatternItem &item, char32_t c)
{
    // An AnyRun item never matches a character here: matchItems consumes it before it reads text.
    switch (item.kind) {
    case PatternItem::AnyOne:
        return true;
    case PatternItem::Literal:
        return item.ch == c;
    case PatternItem::Set: {
        bool in = false;
        for (const auto &[lo, hi] : item.ranges) {
            // A character is in a range when it sorts between the bounds under the collation, so
            // "[a-c]" also takes "B" and "á".
            if (compareChar(c, lo) >= 0 && compareChar(c, hi) <= 0) {
                in = true;
                break;
            }
        }
        // Negation flips the result: "[^a]" rejects both "a" and "A", because they fold equal.
        return in != item.negated;
    }
    case PatternItem::AnyRun:
        break;
    }
    return false;
}

// The text is read in place, one folded character at a time.
template <typename Text>
bool matchItems(const std::vector<PatternItem> &items, Text text)
{
    // Greedy matching with one back-tracking point: the latest "%", with the text position
    // where its run ended so far.
    size_t p = 0;
    // npos means no "%" has been seen yet, so a mismatch ends the match with false.
    size_t starItem = std::u32string::npos;
    auto starText = text.position();
    while (!text.atEnd()) {
        if (p < items.size() && items[p].kind == PatternItem::AnyRun) {
            // starItem is the item after the "%"; starText is where the run's text ends so far.
            starItem = ++p;
            starText = text.position();
            continue;
        }
        // The text character is folded before it is compared; Literal items were folded when the
        // pattern was compiled.
        const char32_t c = foldChar(text.next());
        if (p < items.size() && itemMatches(items[p], c)) {
            ++p;
        } else if (starItem != std::u32string::npos) {
            // The run takes one more character; the items after it start again behind it.
            p = starItem;
            // Worked: for pattern "%ab" and text "aab", the first 'a' matches, then the second 'a'
            // fails against 'b'. The run then takes one character, and matching restarts at text
            // index 1, where "ab" matches.
            text.setPosition(starText);
            text.next();
            starText = text.position();
        } else {
            return false;
        }
    }
    // At the end of the text, only trailing "%" items may remain: "ab%" matches "ab".
    while (p < items.size() && items[p].kind == PatternItem::AnyRun)
        ++p;
    return p == items.size();
}

// The pattern cached for a statement, with the escape it was compiled for, so that a changed
// escape argument forces a new compilation.
struct CompiledPattern {
    std::vector<PatternItem> items;
    char32_t escape;
    bool hasEscape;
};

// ---------------------------------------------------------------------------------------------
// SQLite callbacks

Utf8Text utf8Arg(sqlite3_value *v)
{
    // sqlite3_value_text before sqlite3_value_bytes: the length is that of the UTF-8 form.
    const auto *data = sqlite3_value_text(v);
    return Utf8Text(data, size_t(sqlite3_value_bytes(v)));
}

// Asks SQLite for the UTF-16 form, converting if needed. The view points into SQLite's buffer and
// is valid only inside the callback; bytes / 2 gives the count of code units.
QStringView textArg(sqlite3_value *v)
{
    const void *data = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return QStringView(static_cast<const char16_t *>(data), bytes / 2);
}

// The lengths are UTF-8 byte counts, because the collation is registered with SQLITE_UTF8.
int collationCallback(void *, int lenA, const void *a, int lenB, const void *b)
{
    return collateUtf8(static_cast<const unsigned char *>(a), size_t(lenA), static_cast<const unsigned char *>(b),
                       size_t(lenB));
}

void likeCallback(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL in any argument, the escape included, makes the result NULL.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    char32_t escape = 0;
    const bool hasEscape = argc == 3;
    if (hasEscape) {
        Utf8Text e = utf8Arg(argv[2]);
        // The escape must be exactly one code point. An empty string gives 0, and a longer one
        // leaves characters unread; both are errors.
        escape = e.atEnd() ? 0 : e.next();
        if (escape == 0 || !e.atEnd()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // like(pattern, text): "text LIKE pattern". The pattern is compiled once per statement
    // (SQLite keeps it with the pattern argument while that stays the same).
    auto *compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(ctx, 0));
    // A cached pattern is reused only if it was compiled with the same escape settings.
    if (!compiled || compiled->escape != escape || compiled->hasEscape != hasEscape) {
        compiled = new CompiledPattern{compilePattern(codePoints(utf8Arg(argv[0])), escape, hasEscape), escape,
                                       hasEscape};
        // Ownership passes to SQLite, which runs the deleter when it drops the auxiliary data.
        sqlite3_set_auxdata(ctx, 0, compiled, [](void *p) { delete static_cast<CompiledPattern *>(p); });
        // SQLite may have freed it at once (a pattern that changes from row to row).
        compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            // The fallback compiles into a local vector that serves this row only.
            const auto items = compilePattern(codePoints(utf8Arg(argv[0])), escape, hasEscape);
            sqlite3_result_int(ctx, matchItems(items, utf8Arg(argv[1])) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, matchItems(compiled->items, utf8Arg(argv[1])) ? 1 : 0);
}

void caseCallback(sqlite3_context *ctx, int, sqlite3_value **argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QStringView in = textArg(argv[0]);
    const QString out = upper ? in.toString().toUpper() : in.toString().toLower();
    // upper() and lower() are registered for UTF-16, and QString applies Unicode case mapping, so
    // "ção" becomes "ÇÃO". The length is the count of code units times two, and SQLITE_TRANSIENT
    // has SQLite copy the result before out is destroyed.
    sqlite3_result_text16(ctx, out.utf16(), int(out.size() * 2), SQLITE_TRANSIENT);
}

void upperCallback(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseCallback(ctx, argc, argv, true); }
void lowerCallback(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseCallback(ctx, argc, argv, false); }

QString lastError(sqlite3 *db)
{
    // The text of the connection's most recent failure.
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

int compareCiAs(QStringView a, QStringView b)
{
    // Blanks are trimmed as in collateUtf8, and the same collate gives the same order, without the
    // ASCII byte path.
    Utf16Text x(a), y(b);
    x.dropTrailingBlanks();
    y.dropTrailingBlanks();
    return collate(x, y);
}

bool likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    // A null QChar means no escape. The pattern is compiled again on every call.
    const auto items = compilePattern(codePoints(Utf16Text(pattern)), escape.unicode(), !escape.isNull());
    return matchItems(items, Utf16Text(text));
}

bool registerExtensions(sqlite3 *db, QString *error)
{
    // upper() and lower() receive UTF-16, the form that QString's case mapping works on.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    // The collation and LIKE read the texts as SQLite stores them (UTF-8): no conversion of the
    // values for each comparison.
    const int likeFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registration stops at the first failure, and the message is the one from that call.
    int rc = sqlite3_create_collation_v2(db, CollationName, SQLITE_UTF8, nullptr, collationCallback, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, likeFlags, nullptr, likeCallback, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, likeFlags, nullptr, likeCallback, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, upperCallback, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, lowerCallback, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = lastError(db);
        return false;
    }
    // Runs only after all four registrations succeed; its result and message are returned as they
    // are.
    return ServerObjects::registerSqliteFunctions(db, error);
}

bool createDatabaseFile(const QString &path, const QString &schemaResource, const QString &upgradeFolder)
{
    // fail always throws, so no code after a call to it runs on that path.
    const auto fail = [&](const QString &detail) {
        throw DbError(QCoreApplication::translate("frota::db", "Não foi possível criar o banco de dados \"%1\": %2")
                          .arg(QDir::toNativeSeparators(path), detail));
    };

    QByteArray schema;
    // An empty schemaResource builds the file from the upgrade steps alone.
    if (!schemaResource.isEmpty()) {
        QFile file(schemaResource);
        if (!file.open(QIODevice::ReadOnly))
            fail(QCoreApplication::translate("frota::db", "o esquema \"%1\" não foi encontrado.").arg(schemaResource));
        schema = file.readAll();
    }
    QByteArray steps;
    try {
        // A DbError from the upgrade steps is thrown again, with this function's wording around
        // its message.
        steps = upgradeScript(upgradeFolder);
    } catch (const DbError &e) {
        fail(e.message());
    }

    const QFileInfo target(path);
    // The temporary file sits in the target's folder, so the final rename or link stays on one
    // file system. Its name is hidden and random: for "frota.db" with the value 0x1a2b, it is
    // ".frota.db.00001a2b.novo".
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.novo").arg(target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    const auto removeTemp = [&] {
        // SQLite may leave journal, WAL and shared-memory files beside the database, so all four
        // names are removed.
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(temp + QLatin1String(suffix));
    };

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString detail;
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a connection even when it fails, and that connection
        // carries the message; otherwise only the code's generic text is available.
        detail = db ? lastError(db) : QString::fromUtf8(sqlite3_errstr(rc));
    } else if (!registerExtensions(db, &detail)) {
        rc = SQLITE_ERROR;
    } else {
        char *message = nullptr;
        // One script in one transaction. The ";" between the parts ends a statement that was left
        // open, and empty statements are skipped. sqlite3_exec stops at the first failure, so
        // COMMIT is never reached.
        const QByteArray script = "BEGIN;\n" + schema + "\n;" + steps + "\n;COMMIT;";
        rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            detail = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
            sqlite3_free(message);
        } else {
            // WAL is set only after COMMIT, because the journal mode cannot be switched to WAL
            // inside a transaction.
            rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                detail = lastError(db);
        }
    }
    // Closing without COMMIT rolls the schema back; the temporary file is then removed.
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        // The connection is closed first, so the removal sees no open handle on the temporary
        // files.
        removeTemp();
        fail(detail);
    }

    // Returns false when placeNewFile finds that the target was created meanwhile.
    return placeNewFile(temp, path);
}

namespace {

std::mutex &hookMutex()
{
    static std::mutex m;
    return m;
}

std::function<void(const QString &)> &beforePlacement()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QString systemError(int error)
{
    return textoErroSistema(error);
}

} // namespace

// Replaces any earlier hook; an empty function turns the hook off.
void setBeforePlacementHook(std::function<void(const QString &target)> hook)
{
    std::lock_guard lock(hookMutex());
    beforePlacement() = std::move(hook);
}

bool placeNewFile(const QString &temporary, const QString &target)
{
    const auto removeTemp = [&] {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(temporary + QLatin1String(suffix));
    };
    std::function<void(const QString &)> hook;
    {
        std::lock_guard lock(hookMutex());
        // The hook is copied under the lock and called without it, so it may itself call
        // setBeforePlacementHook without a deadlock.
        hook = beforePlacement();
    }
    if (hook)
        hook(target);

    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    // Either call fails when the target exists; neither ever replaces it.
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // errno is read at once, before another call can change it.
    int error = rc == 0 ? 0 : errno;
    // These three codes mean the flag is not supported; any other error, EEXIST included, is kept
    // as it is.
    if (rc != 0 && (error == EINVAL || error == ENOSYS || error == ENOTSUP)) {
        // A file system without RENAME_NOREPLACE: a hard link is just as exclusive.
        rc = ::link(from.constData(), to.constData());
        error = rc == 0 ? 0 : errno;
    }
    // After a rename, only side files are left under the temporary name; after a link, the
    // temporary name is unlinked and the target keeps the data. On failure the temporary files are
    // removed as well.
    removeTemp();
    if (rc == 0)
        return true;
    // EEXIST: another process placed its file first, and that file is left alone.
    if (error == EEXIST)
        return false;
    throw DbError(QCoreApplication::translate("frota::db", "Não foi possível criar o banco de dados \"%1\": %2")
                      .arg(QDir::toNativeSeparators(target), systemError(error)));
}

bool isWritable(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // AT_EACCESS checks with the effective user and group ids. A missing file fails the first
    // check, so it counts as not writable.
    return ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0
           && ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0;
}

bool isEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo wal(path + QStringLiteral("-wal"));
    // A 0-byte file whose WAL holds data is not empty, because its pages are still in the WAL.
    return info.isFile() && info.size() == 0 && !(wal.exists() && wal.size() > 0);
}

QString messageFor(int code, const QString &sqliteText)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("frota::db", text); };
    // Masking with 0xff reduces an extended code to its primary code, e.g.
    // SQLITE_CONSTRAINT_UNIQUE to SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return tr(BusyMessage);
    case SQLITE_READONLY:
        return tr(ReadOnlyMessage);
    case SQLITE_FULL:
        return tr("Não há espaço em disco para gravar no banco de dados.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return tr("O arquivo do banco de dados está danificado ou não é um banco de dados.");
    case SQLITE_IOERR:
        return tr("Erro de leitura ou gravação no arquivo do banco de dados.");
    case SQLITE_CANTOPEN:
        return tr("Não foi possível abrir o arquivo do banco de dados ou os seus arquivos auxiliares (-wal, -shm).");
    // A statement that readOnlyAuthorizer denies fails its prepare with SQLITE_AUTH.
    case SQLITE_AUTH:
        return tr("Comando recusado: esta operação apenas lê o banco de dados.");
    case SQLITE_CONSTRAINT: {
        // SQLite names the columns after the colon: "UNIQUE constraint failed: T.A, T.B".
        static const QLatin1String unique("UNIQUE constraint failed:");
        static const QLatin1String notNull("NOT NULL constraint failed:");
        // The extended code decides when the caller passes one; the text prefix covers a caller
        // that passes only the primary code.
        const bool isUnique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY
                              || sqliteText.startsWith(unique);
        const bool isNotNull = code == SQLITE_CONSTRAINT_NOTNULL || sqliteText.startsWith(notNull);
        const qsizetype colon = sqliteText.indexOf(QLatin1Char(':'));
        // Worked: "UNIQUE constraint failed: T.A, T.B" has its colon at index 24, which gives the
        // columns "T.A, T.B".
        const QString columns = colon < 0 ? QString() : sqliteText.mid(colon + 1).trimmed();
        if (isUnique && !columns.isEmpty())
            return tr("O banco de dados recusou a gravação: já existe um registro com o mesmo valor em %1.").arg(columns);
        if (isNotNull && !columns.isEmpty())
            return tr("O banco de dados recusou a gravação: o campo %1 não pode ficar vazio.").arg(columns);
        return sqliteText;   // foreign keys and checks: worded by the caller from DbError::kind
    }
    case SQLITE_OK:
        // The driver's own refusal; SQLite's text would read "not an error".
        return QString();
    default:
        return sqliteText;
    }
}

bool meansLinkLost(int code)
{
    // Checked before masking, because its primary code, SQLITE_READONLY, does not by itself mean
    // the link is lost.
    if (code == SQLITE_READONLY_DBMOVED)
        return true;
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

namespace {

// Statements may read and call functions; everything else (writes, schema changes, ATTACH,
// PRAGMA, transactions) is refused when it is prepared.
int readOnlyAuthorizer(void *, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    // Each action is checked while a statement is prepared, and SQLITE_DENY makes the prepare
    // fail.
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // For SQLITE_FUNCTION, arg2 is the function name, compared without regard to case.
        return arg2 && sqlite3_stricmp(arg2, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        (void)arg1;
        return SQLITE_DENY;
    }
}

} // namespace

namespace {

// Owns the statement from construction on, and the destructor finalizes it, so no one else may
// finalize it.
class StatementRows : public CursorRows {
public:
    explicit StatementRows(sqlite3_stmt *statement) : m_statement(statement)
    {
        const int n = sqlite3_column_count(m_statement);
        for (int i = 0; i < n; ++i) {
            const auto *name = static_cast<const char16_t *>(sqlite3_column_name16(m_statement, i));
            // Double quotes are removed from each name; a column without a name gets an empty
            // string.
            m_columns << (name ? QString::fromUtf16(name).remove(QLatin1Char('"')) : QString());
        }
    }
    ~StatementRows() override { sqlite3_finalize(m_statement); }

    QStringList columns() const override { return m_columns; }

protected:
    bool statementOpen() const override { return !m_done; }

    bool fetchFromStatement(QVariantList &row) override
    {
        if (m_done)
            return false;
        // SQLITE_ROW gives a row and SQLITE_DONE ends the cursor; any other code is an error.
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            finish();
            return false;
        }
        if (rc != SQLITE_ROW) {
            sqlite3 *db = sqlite3_db_handle(m_statement);
            // The code and the message are read before finish() resets the statement.
            const int code = sqlite3_extended_errcode(db);
            const QString text = QString::fromUtf8(sqlite3_errmsg(db));
            finish();
            QString message = messageFor(code, text);
            // messageFor returns an empty text for SQLITE_OK, so a generic refusal takes its
            // place.
            throw DbError(message.isEmpty() ? QCoreApplication::translate("frota::db", "O banco de dados recusou o comando.")
                                            : message);
        }
        const int n = int(m_columns.size());
        // The caller's list is resized to the column count and filled in place.
        row.resize(n);
        for (int i = 0; i < n; ++i)
            row[i] = value(i);
        return true;
    }

    void releaseStatement() override { finish(); }

    // The same statement is stepped again from its start.
    bool runAgain() override
    {
        // sqlite3_reset keeps the bindings, so the statement runs again with the same parameters.
        sqlite3_reset(m_statement);
        m_done = false;
        return true;
    }

private:
    QVariant value(int i) const { return columnValue(m_statement, i); }

    // The statement lets go of its read transaction at once (it stays prepared for rewind()).
    void finish()
    {
        // Resetting ends the statement's read; m_done blocks further steps until runAgain.
        sqlite3_reset(m_statement);
        m_done = true;
    }

    sqlite3_stmt *m_statement;
    QStringList m_columns;
    bool m_done = false;
};

} // namespace

QVariant columnValue(sqlite3_stmt *statement, int i)
{
    // The storage class of this column's value in the current row.
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, i)));
    case SQLITE_NULL:
        // A QVariant of type QString that holds no value: isNull() is true, yet its type is text.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(statement, i);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(statement, i));
    }
    default: {   // text, and REAL as its text (exact decimals)
        // Read as SQLite stores it (UTF-8): no converted copy inside SQLite for each value.
        const QByteArrayView bytes(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                   sqlite3_column_bytes(statement, i));
        // SQLite turns a REAL into text here. A lone byte 0xE7 fails the UTF-8 check and is
        // decoded through the code page instead.
        return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : frota::fromCp1252(bytes);
    }
    }
}

std::unique_ptr<RowSource> statementRows(sqlite3_stmt *statement)
{
    // Ownership of the statement passes to the returned object.
    return std::make_unique<StatementRows>(statement);
}

void enterReadOnly(sqlite3 *db)
{
    if (!db)
        return;
    sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, readOnlyAuthorizer, nullptr);
}

void leaveReadOnly(sqlite3 *db)
{
    if (!db)
        return;
    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA query_only=0", nullptr, nullptr, nullptr);
}

void optimizeBeforeClose(sqlite3 *db)
{
    // Does nothing on a null handle, when the main database is read-only, or inside an open
    // transaction (autocommit off).
    if (!db || sqlite3_db_readonly(db, "main") != 0 || !sqlite3_get_autocommit(db))
        return;
    sqlite3_stmt *consulta = nullptr;
    bool somenteLeitura = false;
    // query_only is read back because enterReadOnly may have set it; a failing prepare or step
    // counts as not read-only.
    if (sqlite3_prepare_v2(db, "PRAGMA query_only", -1, &consulta, nullptr) == SQLITE_OK && sqlite3_step(consulta) == SQLITE_ROW)
        somenteLeitura = sqlite3_column_int(consulta, 0) != 0;
    sqlite3_finalize(consulta);
    if (somenteLeitura)
        return;
    // The connection is closing: another workstation's write is not waited for, the statistics
    // are kept another time.
    sqlite3_busy_timeout(db, 50);
    // analysis_limit bounds the rows that each table's analysis reads; failures are ignored.
    sqlite3_exec(db, "PRAGMA analysis_limit=1000; PRAGMA optimize", nullptr, nullptr, nullptr);
}

namespace {

int logStatement(unsigned type, void *, void *statement, void *)
{
    // The variable is checked on each statement, so logging can start or stop while the program
    // runs.
    if (type != SQLITE_TRACE_STMT || qEnvironmentVariableIsEmpty("FROTA_REGISTRO_SQL"))
        return 0;
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    if (!sql)
        return 0;
    // One mutex, path and file shared by all connections, so statements from several threads are
    // written as whole lines.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static QByteArray path;
    static FILE *file = nullptr;
    // A changed file name closes the old file and opens the new one for appending. If the new one
    // cannot be opened, file stays null and nothing is written.
    if (const QByteArray now = qgetenv("FROTA_REGISTRO_SQL"); now != path) {
        if (file)
            std::fclose(file);
        path = now;
        file = path.isEmpty() ? nullptr : std::fopen(path.constData(), "a");
    }
    if (!file)
        return 0;
    QByteArray line(sql);
    line.replace('\n', ' ').replace('\r', ' ');
    std::fprintf(file, "%s\n", line.constData());
    // Flushed after each line, so the file holds every statement written so far.
    std::fflush(file);
    return 0;
}

} // namespace

void logStatementsWhenAsked(sqlite3 *db)
{
    // Installed on every connection; whether anything is written is decided for each statement by
    // the environment variable.
    if (db)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, logStatement, nullptr);
}

} // namespace frota::db::sqlite
