// Quoting of the few statements that travel as text, and the split of a batch into statements
// with their placeholders.

#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

using frota::db::parseBatch;
using frota::db::quoted;

TEST(Quoted, EnclosesAndDoublesApostrophes)
{
    EXPECT_EQ(quoted(""), "''");
    EXPECT_EQ(quoted("ABC1D23"), "'ABC1D23'");
    EXPECT_EQ(quoted("d'água"), "'d''água'");
    EXPECT_EQ(quoted("'"), "''''");
    EXPECT_EQ(quoted("x' or '1'='1"), "'x'' or ''1''=''1'");
    EXPECT_EQ(quoted(QStringLiteral("carro ") + QChar(0xD83D) + QChar(0xDE97)), QStringLiteral("'carro ") + QChar(0xD83D) + QChar(0xDE97) + "'");
}

// A text that readers could take differently (a NUL ends it for some; a lone surrogate becomes
// another character or several) is refused, so no literal built here can end early.
TEST(Quoted, RefusesTextsNotEveryReaderReadsAlike)
{
    const QString casos[] = {
        QStringLiteral("abc") + QChar(0) + "' ; DELETE FROM MAQUINAS; --",
        QStringLiteral("abc") + QChar(0xD800) + "'",
        QStringLiteral("abc") + QChar(0xDC00),
        QString(QChar(0xDBFF)),
        QString(QChar(0xDE97)) + QChar(0xD83D),   // a pair in the wrong order
    };
    for (const QString &c : casos) {
        EXPECT_FALSE(frota::db::wellFormed(c));
        EXPECT_THROW(quoted(c), frota::db::DbError);
    }
}

struct BatchCase {
    const char *name;
    const char *sql;
    std::vector<const char *> texts;
    std::vector<std::vector<const char *>> placeholders;
};

class ParseBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(ParseBatch, SplitsAndFindsPlaceholders)
{
    const BatchCase &c = GetParam();
    const auto statements = parseBatch(QString::fromUtf8(c.sql));
    ASSERT_EQ(statements.size(), c.texts.size());
    for (size_t i = 0; i < statements.size(); ++i) {
        EXPECT_EQ(statements[i].text, QString::fromUtf8(c.texts[i])) << i;
        QStringList expected;
        for (const char *p : c.placeholders[i])
            expected << QString::fromUtf8(p);
        EXPECT_EQ(statements[i].placeholders, expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBatch,
    ::testing::Values(
        BatchCase{"OneStatement", "select 1", {"select 1"}, {{}}},
        BatchCase{"NamedPlaceholders", "select * from T where EMP = :EMP and cod=:cod",
                  {"select * from T where EMP = ? and cod=?"}, {{"EMP", "COD"}}},
        BatchCase{"SameNameTwice", "select :a + :A", {"select ? + ?"}, {{"A", "A"}}},
        BatchCase{"Positional", "insert into T values (?, ?)", {"insert into T values (?, ?)"}, {{"", ""}}},
        BatchCase{"Batch", "update T set A=:A;\nselect A from T where B=:B;",
                  {"update T set A=?", "select A from T where B=?"}, {{"A"}, {"B"}}},
        BatchCase{"SemicolonAndColonInLiteral", "select 'a;b :x' || :Y", {"select 'a;b :x' || ?"}, {{"Y"}}},
        BatchCase{"DoubledApostrophe", "select 'it''s; :z'; select 2", {"select 'it''s; :z'", "select 2"}, {{}, {}}},
        BatchCase{"QuotedNames", "select \"a;b\", [c;:d] from T", {"select \"a;b\", [c;:d] from T"}, {{}}},
        BatchCase{"Comments", "select 1 -- ; :no\n; /* ; :no */ select 2",
                  {"select 1 -- ; :no", "/* ; :no */ select 2"}, {{}, {}}},
        BatchCase{"EmptyPiecesDropped", " ; select 1 ;; -- end", {"select 1"}, {{}}},
        BatchCase{"DoubleColonLeftAlone", "select a::b", {"select a::b"}, {{}}},
        BatchCase{"TimeInLiteral", "select '10:30'", {"select '10:30'"}, {{}}}),
    [](const auto &info) { return std::string(info.param.name); });
