#include "window/MainView/MainTabView.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// The script that makes the README's pictures of the window, run on this
// build. What the pictures show depends on the fonts of the machine, so they
// are not compared with the committed ones; that they are made, one for each
// tab and one of the alert, all of the window's size and each showing
// something else, is what must hold.

namespace peliko {
namespace {

const QStringList kTabPictures = {QStringLiteral("bluetooth.png"), QStringLiteral("print-settings.png"),
                                  QStringLiteral("color-correction.png"), QStringLiteral("terms-and-region.png"),
                                  QStringLiteral("product-information.png")};
const QString kAlertPicture = QStringLiteral("alert-no-printer.png");

TEST(WindowPictures, TheScriptMakesAPictureOfTheWindowForEachTabAndOneOfTheAlert) {
    QTemporaryDir output;
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(PELIKO_MAKE_SCREENSHOTS),
                 {QStringLiteral("--build-folder"), QStringLiteral(PELIKO_BUILD_FOLDER), QStringLiteral("--output"),
                  output.path()});
    ASSERT_TRUE(script.waitForFinished(240000));
    ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(script.exitCode(), 0);

    QStringList expected = kTabPictures;
    expected << kAlertPicture;
    expected.sort();
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files, QDir::Name), expected);

    std::map<QString, QImage> pictures;
    for (const QString& name : expected) {
        const QImage picture(output.filePath(name));
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        pictures[name] = picture;
    }
    // The window: the main view and, above it, its menu bar.
    const QSize window = pictures[kAlertPicture].size();
    EXPECT_EQ(window.width(), MainTabView::kWidth);
    EXPECT_GT(window.height(), MainTabView::kHeight);
    for (const auto& [name, picture] : pictures) {
        EXPECT_EQ(picture.size(), window) << name.toStdString();
    }
    for (const auto& [name, picture] : pictures) {
        for (const auto& [other, otherPicture] : pictures) {
            if (name < other) {
                EXPECT_NE(picture, otherPicture) << name.toStdString() << " shows what " << other.toStdString()
                                                 << " shows";
            }
        }
    }
}

} // namespace
} // namespace peliko
