#include "core/NamedResources.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

// The pictures and colours the window shows by name come with the build.
TEST(NamedResources, TheAboutPictureIsDrawnForTwoPixelsAPoint) {
    const QImage image = namedImage(QStringLiteral("AboutImage"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(80, 80));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(40, 40).alpha(), 255);
}

TEST(NamedResources, TheStatusLineColourIsAnOpaqueColour) {
    const std::optional<QColor> color = namedColor(QStringLiteral("UIColor"));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->alpha(), 255);
}

TEST(NamedResources, ANameWithoutAResourceGivesNothing) {
    EXPECT_TRUE(namedImage(QStringLiteral("NoSuchImage")).isNull());
    EXPECT_FALSE(namedColor(QStringLiteral("NoSuchColor")));
    EXPECT_FALSE(namedColor(QStringLiteral("../colors")));
}

} // namespace
} // namespace peliko
