#include "installer/PanePlugins.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

const QString kZonePicker = QStringLiteral(PELIKO_ZONE_PICKER);

std::vector<std::string> standard(const QStringList& texts) {
    std::vector<std::string> converted;
    for (const QString& text : texts) {
        converted.push_back(text.toStdString());
    }
    return converted;
}

class PanePluginsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QLocale::setDefault(QLocale(QLocale::English));
    }

    QString file(const QString& name) {
        const QString path = folder_.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a library");
        return path;
    }

    QTemporaryDir folder_;
};

TEST_F(PanePluginsTest, EachPaneOfThePluginIsANewOne) {
    const LoadedPanes loaded = loadPanes({kZonePicker, kZonePicker});
    EXPECT_THAT(standard(loaded.errors), IsEmpty());
    ASSERT_EQ(loaded.panes.size(), 2u);
    EXPECT_EQ(loaded.panes[0]->title().toStdString(), "Region");
    EXPECT_NE(loaded.panes[0]->contentView(), loaded.panes[1]->contentView());
}

TEST_F(PanePluginsTest, APluginThatGivesNoPaneIsNamedAndTheOthersStillLoad) {
    const QString missing = folder_.filePath(QStringLiteral("missing.so"));
    const QString notALibrary = file(QStringLiteral("text.so"));
    const QString otherKind =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
    const LoadedPanes loaded = loadPanes({missing, notALibrary, kZonePicker, otherKind});
    ASSERT_EQ(loaded.panes.size(), 1u);
    EXPECT_THAT(standard(loaded.errors),
                ElementsAre(StartsWith(missing.toStdString() + ": "), StartsWith(notALibrary.toStdString() + ": "),
                            otherKind.toStdString() + ": not an installer pane plug-in"));
}

TEST_F(PanePluginsTest, FindsTheLibrariesInThePluginFolderByName) {
    const QString bin = folder_.filePath(QStringLiteral("bin"));
    const QString plugins = bin + QStringLiteral("/" PELIKO_INSTALLER_PLUGIN_FOLDER "/");
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/b.so"));
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/a.so"));
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/notes.txt"));
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/nested/c.so"));
    file(QStringLiteral("bin/d.so"));
    EXPECT_THAT(standard(pluginsBeside(bin)),
                ElementsAre((plugins + QStringLiteral("a.so")).toStdString(),
                            (plugins + QStringLiteral("b.so")).toStdString()));
    EXPECT_THAT(standard(pluginsBeside(folder_.path())), IsEmpty()) << "no plug-in folder";
}

} // namespace
} // namespace peliko
