/*
 * Checks how pane plug-ins are found in a folder and loaded from paths, and what is reported when
 * either goes wrong. Each test builds its folders in a temporary directory, with small text files
 * standing in for libraries where only the name counts and the real plug-in where a pane must come
 * out. pluginsBeside() turns a program folder into paths or an error, and loadPanes() turns paths
 * into panes plus a list of errors. The parameterized tests at the end change the process-wide
 * current folder and put it back afterwards.
 */
#include "installer/PanePlugins.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

const QString kZonePicker = QStringLiteral(PELIKO_ZONE_PICKER);

// Turned into std::string so that matchers such as StartsWith apply and a failure prints readable
// text.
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
        // The tests compare the pane's title with the English text, so the machine's own locale
        // must not decide it.
        QLocale::setDefault(QLocale(QLocale::English));
    }

    // Writes a file at a path relative to the temporary folder, creating the folders above it. The
    // open is checked with EXPECT, since ASSERT cannot be used in a function that returns a value.
    // The file is closed on return, so the caller finds its content on disk.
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
    // The same path twice must give two panes with separate pages, not one shared object.
    const LoadedPanes loaded = loadPanes({kZonePicker, kZonePicker});
    EXPECT_THAT(standard(loaded.errors), IsEmpty());
    ASSERT_EQ(loaded.panes.size(), 2u);
    EXPECT_EQ(loaded.panes[0]->title().toStdString(), "Region");
    EXPECT_NE(loaded.panes[0]->contentView(), loaded.panes[1]->contentView());
}

TEST_F(PanePluginsTest, APluginThatGivesNoPaneIsNamedAndTheOthersStillLoad) {
    const QString missing = folder_.filePath(QStringLiteral("missing.so"));
    const QString notALibrary = file(QStringLiteral("text.so"));
    // A genuine Qt plug-in of another kind: it is a proper library, so the refusal has to come
    // from the check of what it provides.
    const QString otherKind =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
    const LoadedPanes loaded = loadPanes({missing, notALibrary, kZonePicker, otherKind});
    ASSERT_EQ(loaded.panes.size(), 1u);
    // The errors keep the order of the paths, and the working plug-in in third place adds none.
    // The first two are compared up to the colon, because the rest is not fixed here; the last one
    // is compared whole.
    EXPECT_THAT(standard(loaded.errors),
                ElementsAre(StartsWith(missing.toStdString() + ": "), StartsWith(notALibrary.toStdString() + ": "),
                            otherKind.toStdString() + ": not an installer pane plug-in"));
}

TEST_F(PanePluginsTest, FindsTheLibrariesInThePluginFolderByName) {
    const QString bin = folder_.filePath(QStringLiteral("bin"));
    const QString plugins = bin + QStringLiteral("/" PELIKO_INSTALLER_PLUGIN_FOLDER "/");
    // b.so is made before a.so, so the expected order shows sorting by name, not by creation. The
    // other three must be left out: one has a different suffix, one lies a level too deep and one
    // lies beside the plug-in folder.
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/b.so"));
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/a.so"));
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/notes.txt"));
    file(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/nested/c.so"));
    file(QStringLiteral("bin/d.so"));
    const FoundPlugins found = pluginsBeside(bin);
    EXPECT_THAT(standard(found.paths), ElementsAre((plugins + QStringLiteral("a.so")).toStdString(),
                                                   (plugins + QStringLiteral("b.so")).toStdString()));
    EXPECT_TRUE(found.error.isEmpty()) << found.error.toStdString();
}

TEST_F(PanePluginsTest, APluginFolderThatIsMissingOrHoldsNoPluginIsNamed) {
    const QString plugins = QStringLiteral("/" PELIKO_INSTALLER_PLUGIN_FOLDER);
    const QString missing = folder_.filePath(QStringLiteral("missing"));
    const QString empty = folder_.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty + plugins);
    const QString noPlugin = folder_.filePath(QStringLiteral("no-plugin"));
    file(QStringLiteral("no-plugin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/notes.txt"));
    file(QStringLiteral("no-plugin/" PELIKO_INSTALLER_PLUGIN_FOLDER "/nested/c.so"));

    const FoundPlugins inMissing = pluginsBeside(missing);
    EXPECT_THAT(standard(inMissing.paths), IsEmpty());
    EXPECT_EQ(inMissing.error.toStdString(),
              "the plug-in folder " + (missing + plugins).toStdString() + " is missing");
    // An empty folder and one with just a text file and a nested library give the same error, as
    // neither holds a library directly.
    for (const QString& bin : {empty, noPlugin}) {
        const FoundPlugins found = pluginsBeside(bin);
        EXPECT_THAT(standard(found.paths), IsEmpty());
        EXPECT_EQ(found.error.toStdString(),
                  "the plug-in folder " + (bin + plugins).toStdString() + " holds no plug-in");
    }
}

// A plug-in named relative to the current folder, in each form a user may type it.
struct RelativePlugin {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* workingFolder;
    const char* path;
};

// GoogleTest finds this by the argument's type and uses it to describe the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const RelativePlugin& plugin, std::ostream* out) {
    *out << plugin.path << " from " << plugin.workingFolder;
}

class RelativePluginTest : public PanePluginsTest, public testing::WithParamInterface<RelativePlugin> {
protected:
    // The current folder belongs to the whole process. It is put back before folder_ is destroyed,
    // so later tests do not start in a deleted folder.
    void TearDown() override { QDir::setCurrent(startingFolder_); }

    // Initialized with the fixture, before the test body changes the folder.
    const QString startingFolder_ = QDir::currentPath();
};

TEST_P(RelativePluginTest, LoadsThePluginFromTheCurrentFolder) {
    const QDir root(folder_.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("plugins/nested")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("other")));
    // A copy inside the temporary folder gives the plug-in a known place that the relative paths
    // can lead to.
    ASSERT_TRUE(QFile::copy(kZonePicker, root.filePath(QStringLiteral("plugins/ZonePicker.so"))));
    ASSERT_TRUE(QDir::setCurrent(root.filePath(QLatin1String(GetParam().workingFolder))));

    const LoadedPanes loaded = loadPanes({QLatin1String(GetParam().path)});
    EXPECT_THAT(standard(loaded.errors), IsEmpty());
    ASSERT_EQ(loaded.panes.size(), 1u);
    EXPECT_EQ(loaded.panes[0]->title().toStdString(), "Region");
}

// Each pair leads to the same copy. With "plugins/nested" as the current folder,
// "../ZonePicker.so" goes up one level to plugins/ZonePicker.so; with ".", the root itself is
// current and the path names the subfolder.
INSTANTIATE_TEST_SUITE_P(
    Forms, RelativePluginTest,
    testing::Values(RelativePlugin{"DotSlash", "plugins", "./ZonePicker.so"},
                    RelativePlugin{"BareName", "plugins", "ZonePicker.so"},
                    RelativePlugin{"FromASiblingFolder", "other", "../plugins/ZonePicker.so"},
                    RelativePlugin{"FromANestedFolder", "plugins/nested", "../ZonePicker.so"},
                    RelativePlugin{"IntoASubfolder", ".", "plugins/ZonePicker.so"},
                    RelativePlugin{"ThroughDotDot", "plugins", "../plugins/./ZonePicker.so"}),
    [](const testing::TestParamInfo<RelativePlugin>& info) { return std::string(info.param.name); });

} // namespace
} // namespace peliko
