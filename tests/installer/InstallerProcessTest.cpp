#include "installer/InstallerDefaults.h"
#include "installer/InstallerLayout.h"
#include "tests/support/DisplayProgram.h"
#include "tests/support/XdoTool.h"
#include "tests/support/XvfbDisplay.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

namespace peliko::test {
namespace {

using testing::MatchesRegex;

// The installer as its own program on an X display, with the region pane it
// finds beside itself, driven from outside by a person at mouse and keyboard.
class InstallerProcess : public testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) {
            const auto* test = testing::UnitTest::GetInstance()->current_test_info();
            const QString path = QDir::current().filePath(QStringLiteral("%1.%2.png")
                                                               .arg(QLatin1String(test->test_suite_name()),
                                                                    QLatin1String(test->name())));
            if (display_.saveScreenshot(path)) {
                std::cerr << "screen at the failure: " << path.toStdString() << '\n';
            }
        }
    }

    // Goes through the welcome page, chooses the United States on the region
    // pane and closes the installer on its final page; then checks what the
    // pane kept.
    void chooseTheUnitedStates(DisplayProgram& installer) {
        ASSERT_TRUE(display_.isRunning()) << display_.errorString().toStdString();
        ASSERT_TRUE(installer.start()) << installer.errorString().toStdString();

        XdoTool person(display_);
        const auto window = person.findWindow(QStringLiteral("printer driver installer$"));
        ASSERT_TRUE(window) << person.errorString().toStdString();
        ASSERT_TRUE(person.focus(*window)) << person.errorString().toStdString();
        // Welcome, then the region pane, whose list takes the keyboard: one step
        // down from Europe is US.
        ASSERT_TRUE(person.click(*window, InstallerLayout::continueButtonCentre()))
            << person.errorString().toStdString();
        ASSERT_TRUE(person.pressKeys(*window, {QStringLiteral("Down")})) << person.errorString().toStdString();
        ASSERT_TRUE(person.click(*window, InstallerLayout::continueButtonCentre()))
            << person.errorString().toStdString();
        // Close, on the final page.
        ASSERT_TRUE(person.click(*window, InstallerLayout::continueButtonCentre()))
            << person.errorString().toStdString();
        ASSERT_TRUE(installer.waitForExit());
        EXPECT_TRUE(installer.exitedCleanly());

        const QSettings defaults(QStringLiteral("%1/%2/%3.conf")
                                     .arg(installer.configFolder(), QLatin1String(InstallerDefaults::kOrganization),
                                          QLatin1String(InstallerDefaults::kApplication)),
                                 QSettings::IniFormat);
        EXPECT_EQ(defaults.value(QStringLiteral("selectedRegion")).toString().toStdString(), "1");
        EXPECT_THAT(defaults.value(QStringLiteral("distinct_id")).toString().toStdString(),
                    MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    }

    XvfbDisplay display_;
};

TEST_F(InstallerProcess, ContinuingThroughTheRegionPaneKeepsTheChosenRegionAndAnIdentifier) {
    DisplayProgram installer(display_, QStringLiteral(PELIKO_INSTALLER));
    chooseTheUnitedStates(installer);
}

// The installer and its plug-in as `cmake --install` places them in a prefix
// of the test's own.
class InstalledInstaller : public InstallerProcess {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefix_.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.start(QStringLiteral(PELIKO_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(PELIKO_BUILD_FOLDER), QStringLiteral("--prefix"),
                       prefix_.path(), QStringLiteral("--component"), QStringLiteral("installer")});
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(install.exitCode(), 0);
    }

    QString installed(const QString& path) const { return prefix_.filePath(path); }

    QTemporaryDir prefix_;
};

TEST_F(InstalledInstaller, FindsItsPluginBesideItself) {
    DisplayProgram installer(display_, installed(QStringLiteral("bin/peliko-installer")));
    chooseTheUnitedStates(installer);
}

TEST_F(InstalledInstaller, EndsWithStatus1WithoutItsPluginFolder) {
    ASSERT_TRUE(QDir(installed(QStringLiteral("bin/" PELIKO_INSTALLER_PLUGIN_FOLDER))).removeRecursively());
    ASSERT_TRUE(display_.isRunning()) << display_.errorString().toStdString();
    DisplayProgram installer(display_, installed(QStringLiteral("bin/peliko-installer")));
    ASSERT_TRUE(installer.start()) << installer.errorString().toStdString();
    ASSERT_TRUE(installer.waitForExit());
    EXPECT_EQ(installer.exitCode(), 1);
}

} // namespace
} // namespace peliko::test
