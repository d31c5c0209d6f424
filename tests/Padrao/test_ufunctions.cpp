#include "Padrao/UFunctions.h"

#include <gtest/gtest.h>
#include <set>

namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

std::string S(const QString &text) { return text.toStdString(); }

} // namespace

TEST(CodificarTexto, UndoesItself)
{
    // What server names, catalogs, users and passwords are made of.
    const char *plain[] = {
        "SRV-BANCO\\SQLEXPRESS", "192.168.0.10,1433", "Frota_Empresa", "sa", "operador@empresa.com.br",
        "S3nh@!#$%&*;}=,:/", "Senha com espaços e ção", "2", "1", "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789", "()[]{}<>+?^|~'\"`x", "ÁÉÍÓÚáéíóúÃÕãõÂÊÔâêôÀàÇçÜüÑñ",
    };
    for (const char *p : plain) {
        const QString text = U(p);
        const QString scrambled = CodificarTexto(text);
        EXPECT_EQ(scrambled.size(), text.size()) << p;
        EXPECT_NE(scrambled, text) << p;
        EXPECT_EQ(S(CodificarTexto(scrambled)), std::string(p));
    }
}

TEST(CodificarTexto, EveryPrintableAsciiCharacterHasAPartner)
{
    std::set<QChar> seen;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        const QString one(QChar{c});
        const QString scrambled = CodificarTexto(QStringLiteral("x") + one + QStringLiteral("x"));
        ASSERT_EQ(scrambled.size(), 3) << char(c);
        EXPECT_EQ(CodificarTexto(scrambled), QStringLiteral("x") + one + QStringLiteral("x")) << char(c);
        // No two characters share an image.
        EXPECT_TRUE(seen.insert(scrambled[1]).second) << char(c);
    }
}

TEST(CodificarTexto, DropsAndTrims)
{
    const struct { const char *in; const char *out; } cases[] = {
        {"", ""},
        {"   ", ""},
        // Characters of no alphabet are dropped.
        {"\t", ""},
        {"€", ""},
        {"日本", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S(CodificarTexto(U(c.in))), std::string(c.out)) << c.in;

    // The partnerless character of the longer alphabet produces nothing.
    EXPECT_EQ(CodificarTexto(U("¤")), QString());
    EXPECT_EQ(CodificarTexto(U("a€b")), CodificarTexto(U("ab")));

    // The count comes from the trimmed text, the characters from the text passed in: leading
    // blanks push the last characters out; trailing blanks are never reached.
    EXPECT_EQ(CodificarTexto(CodificarTexto(U("  ab"))), U("  "));
    EXPECT_EQ(CodificarTexto(CodificarTexto(U(" abc"))), U(" ab"));
    EXPECT_EQ(CodificarTexto(U("abc  ")), CodificarTexto(U("abc")));
    // Blanks inside the text are kept (and scrambled).
    EXPECT_EQ(CodificarTexto(CodificarTexto(U("a b"))), U("a b"));
    // A text whose scrambled form ends in a blank loses it on the way back: the writer of
    // "ConfigDB.ini" has to refuse such values.
    EXPECT_TRUE(CodificarTexto(U("ab`")).endsWith(u' '));
    EXPECT_EQ(CodificarTexto(CodificarTexto(U("ab`"))), U("ab"));
}

TEST(TextRoutines, SimpleOnes)
{
    EXPECT_EQ(TrocarVirgula(U("1,5,0")), U("1.5.0"));
    EXPECT_EQ(TrocarVirgula(U("")), U(""));
    EXPECT_EQ(RemoverAspas(U("d'água'")), U("dágua"));
    EXPECT_EQ(RemoverAspas(U("''")), U(""));
    EXPECT_EQ(SomenteNumeros(U("12.345-6")), U("123456"));
    EXPECT_EQ(SomenteNumeros(U("CNPJ: 12.345.678/0001-90")), U("12345678000190"));
    EXPECT_EQ(SomenteNumeros(U("sem dígitos")), U(""));
    EXPECT_EQ(SomenteNumeros(U("١٢٣")), U(""));   // other scripts' digits are not "0" to "9"
    EXPECT_EQ(TamanhoTexto(U("")), 0);
    EXPECT_EQ(TamanhoTexto(U("Ação")), 4);
}

TEST(RemoverAcentos, Table)
{
    EXPECT_EQ(RemoverAcentos(U("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ'")), U("aaeouaoaeioucuAAEOUAOAEIOUCU "));
    const struct { const char *in; const char *out; } cases[] = {
        {"d'água", "d agua"},
        {"Ação", "Acao"},
        {"São Paulo - SÃO JOSÉ", "Sao Paulo - SAO JOSE"},
        {"èìòùñÈÑäö", "èìòùñÈÑäö"},   // not in the list: unchanged
        {"", ""},
        {"abc 123", "abc 123"},
    };
    for (const auto &c : cases) {
        const QString out = RemoverAcentos(U(c.in));
        EXPECT_EQ(S(out), std::string(c.out)) << c.in;
        EXPECT_EQ(out.size(), U(c.in).size());
    }
}

TEST(FillRoutines, Table)
{
    enum Routine { Esquerda, Direita, Zeros };
    const struct {
        Routine routine;
        const char *flag;
        const char *text;
        int width;
        const char *expected;
    } cases[] = {
        {Esquerda, "S", "Ação", 6, "Acao  "},
        {Esquerda, "N", "Ação", 6, "Ação  "},
        {Esquerda, "s", "Ação", 6, "Ação  "},     // only "S" removes accents
        {Esquerda, "S", "ABCDEFG", 4, "ABCD"},
        {Esquerda, "N", "", 3, "   "},
        {Esquerda, "N", "abc", 3, "abc"},
        {Esquerda, "N", "abc", 0, ""},
        {Esquerda, "N", "abc", -2, ""},
        {Direita, "N", "ABCDEFG", 4, "ABCD"},      // the left end remains
        {Direita, "S", "Ação", 6, "  Acao"},
        {Direita, "N", "Ação", 6, "  Ação"},
        {Direita, "N", "1.234,50", 12, "    1.234,50"},
        {Direita, "N", "", 2, "  "},
        {Direita, "N", "x", 0, ""},
        {Direita, "S", "x", -1, ""},
        {Zeros, "", "42", 6, "000042"},
        {Zeros, "", "1234567", 6, "123456"},
        {Zeros, "", "57", 10, "0000000057"},
        {Zeros, "", "", 3, "000"},
        {Zeros, "", "ab", 4, "00ab"},             // no digit check
        {Zeros, "", "Ação", 5, "0Ação"},          // no accent handling
        {Zeros, "", "42", 0, ""},
        {Zeros, "", "42", -5, ""},
    };
    for (const auto &c : cases) {
        QString out;
        switch (c.routine) {
        case Esquerda: out = AlinharEsquerda(U(c.flag), U(c.text), c.width); break;
        case Direita: out = AlinharDireita(U(c.flag), U(c.text), c.width); break;
        case Zeros: out = CompletarZeros(U(c.text), c.width); break;
        }
        EXPECT_EQ(S(out), std::string(c.expected)) << "routine " << c.routine << " flag " << c.flag << " text '"
                                                   << c.text << "' width " << c.width;
        EXPECT_EQ(out.size(), std::max(c.width, 0));
    }
}

TEST(SepararDigito, Table)
{
    const struct { const char *text; const char *part; const char *expected; } cases[] = {
        {"123-4", "N", "123"},
        {"123-4", "D", "4"},
        {"123-4", "", "4"},
        {"123-4", "n", "4"},    // only "N" asks for the first part
        {"123", "D", "0"},
        {"123", "N", "123"},
        {"-5", "N", ""},
        {"-5", "D", "5"},
        {"12a3-X", "N", "123"},
        {"12-3-4", "D", "34"},   // further dashes are skipped
        {"1.234-5 6", "D", "56"},
        {"", "N", ""},
        {"", "D", "0"},
        {"12-", "D", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S(SepararDigito(U(c.text), U(c.part))), std::string(c.expected)) << c.text << " / " << c.part;
}

TEST(TextRoutines, ArgumentsUnchanged)
{
    const QString texto = U("d'Ação, 1-2");
    const QString copia = texto;
    RemoverAcentos(texto);
    TrocarVirgula(texto);
    RemoverAspas(texto);
    AlinharEsquerda(U("S"), texto, 3);
    AlinharDireita(U("S"), texto, 30);
    CodificarTexto(texto);
    EXPECT_EQ(texto, copia);
}
