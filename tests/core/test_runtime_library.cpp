// A library opened at run time: its functions by name, and a library or a function that cannot
// be had said in Portuguese, naming it.
#include <gtest/gtest.h>

#include <cstring>

#include "core/RuntimeLibrary.h"

using frota::RuntimeLibrary;

TEST(RuntimeLibrary, FindsTheFunctionsOfALibraryByName)
{
    // zlib is on every machine the program runs on (Qt needs it).
    RuntimeLibrary zlib("libz.so.1");
    ASSERT_TRUE(zlib.loaded()) << zlib.error().toStdString();
    const char *(*version)() = nullptr;
    ASSERT_TRUE(zlib.resolve(version, "zlibVersion"));
    EXPECT_EQ(std::strncmp(version(), "1.", 2), 0) << version();
    EXPECT_TRUE(zlib.error().isEmpty());

    void (*missing)() = nullptr;
    EXPECT_FALSE(zlib.resolve(missing, "funcaoQueNaoExiste"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(zlib.error(), QStringLiteral("A biblioteca libz.so.1 não tem a função funcaoQueNaoExiste (versão incompatível)."));
}

TEST(RuntimeLibrary, AMissingLibraryIsSaidAndFindsNothing)
{
    RuntimeLibrary none("libfrota-nao-existe.so.9");
    EXPECT_FALSE(none.loaded());
    EXPECT_TRUE(none.error().startsWith(QStringLiteral("Não foi possível carregar a biblioteca libfrota-nao-existe.so.9: ")))
        << none.error().toStdString();
    void (*f)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(none.resolve(f, "zlibVersion"));
    EXPECT_EQ(f, nullptr);
}

namespace {

struct Zlib {
    const char *(*version)() = nullptr;
};
int g_zlibFinds = 0;

struct ZlibWithMore {
    const char *(*version)() = nullptr;
    void (*missing)() = nullptr;
};

} // namespace

TEST(RuntimeLibrary, AStructOfFunctionsIsFoundOnceForTheProcess)
{
    const auto find = [](RuntimeLibrary &lib, Zlib &z) {
        ++g_zlibFinds;
        return lib.resolve(z.version, "zlibVersion");
    };
    QString error;
    const Zlib *first = frota::loadFunctions<Zlib>("libz.so.1", +find, &error);
    const Zlib *again = frota::loadFunctions<Zlib>("libz.so.1", +find, &error);
    ASSERT_NE(first, nullptr) << error.toStdString();
    EXPECT_EQ(first, again);
    EXPECT_EQ(g_zlibFinds, 1);
    EXPECT_EQ(std::strncmp(first->version(), "1.", 2), 0);

    const auto findMore = [](RuntimeLibrary &lib, ZlibWithMore &z) {
        return lib.resolve(z.version, "zlibVersion") && lib.resolve(z.missing, "funcaoQueNaoExiste");
    };
    EXPECT_EQ(frota::loadFunctions<ZlibWithMore>("libz.so.1", +findMore, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("A biblioteca libz.so.1 não tem a função funcaoQueNaoExiste (versão incompatível)."));
}
