#include "core/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace peliko {
namespace {

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString make(const QString& folder) {
        const QString path = root_.filePath(folder);
        EXPECT_TRUE(QDir().mkpath(path));
        return QDir(path).canonicalPath();
    }

    void touch(const QString& file) {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(root_.filePath(file)).path()));
        QFile out(root_.filePath(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    }

    QTemporaryDir root_;
};

TEST_F(ResourcesTest, InstalledLayoutBesideTheExecutablesFolder) {
    const QString bin = make("usr/bin");
    const QString resources = make("usr/share/peliko-printer-driver/resources");
    EXPECT_EQ(resourceDirectory(bin), resources);
}

TEST_F(ResourcesTest, BuildTreeRootHoldsTheResources) {
    touch("build/CMakeCache.txt");
    const QString resources = make("build/resources");
    const QString tests = make("build/tests/imaging");
    EXPECT_EQ(resourceDirectory(tests), resources);
    EXPECT_EQ(resourceDirectory(make("build")), resources);
}

TEST_F(ResourcesTest, NearestBuildTreeWins) {
    touch("outer/CMakeCache.txt");
    make("outer/resources");
    touch("outer/inner/CMakeCache.txt");
    const QString inner = make("outer/inner/resources");
    EXPECT_EQ(resourceDirectory(make("outer/inner/app")), inner);
}

TEST_F(ResourcesTest, AProjectBuiltInsideAnotherHasItsOwnResources) {
    touch("build/CMakeCache.txt");
    make("build/resources");
    const QString own = make("build/driver/resources");
    EXPECT_EQ(resourceDirectory(make("build/driver/tests/imaging")), own);
}

TEST_F(ResourcesTest, NothingWithoutEitherLayout) {
    EXPECT_EQ(resourceDirectory(make("somewhere/bin")), std::nullopt);
    touch("tree/CMakeCache.txt");
    EXPECT_EQ(resourceDirectory(make("tree/app")), std::nullopt) << "a build tree without resources";
    EXPECT_EQ(resourceDirectory(QString()), std::nullopt);
    make("loose/resources");
    EXPECT_EQ(resourceDirectory(make("loose/bin")), std::nullopt) << "resources outside any build tree";
}

} // namespace
} // namespace peliko
