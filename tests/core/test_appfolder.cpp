#include "core/AppFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "support/TempHome.h"

using frota::applicationFile;
using frota::applicationFolder;

TEST(AppFolder, FollowsFrotaHome)
{
    frota::test::TempHome home;
    EXPECT_EQ(applicationFolder(), home.path());
}

TEST(AppFolder, ExactNameFirstThenAnyCase)
{
    frota::test::TempHome home;
    // Missing file: the exact name is proposed.
    EXPECT_EQ(applicationFile("ConfigDB.ini"), home.path() + "/ConfigDB.ini");

    QFile lower(home.path() + "/logomarca.jpg");
    ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
    lower.close();
    EXPECT_EQ(applicationFile("LogoMarca.JPG"), home.path() + "/logomarca.jpg");

    QFile exact(home.path() + "/LogoMarca.JPG");
    ASSERT_TRUE(exact.open(QIODevice::WriteOnly));
    exact.close();
    EXPECT_EQ(applicationFile("LogoMarca.JPG"), home.path() + "/LogoMarca.JPG");
}
