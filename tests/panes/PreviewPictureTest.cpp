#include "panes/ColorCorrection/PreviewView.h"
#include "panes/PrintSettings/PreviewPopover.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "tests/support/EventLoop.h"

#include <QBuffer>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace peliko {
namespace {

// A print-sized picture of one-pixel columns, one black to two white, as
// PNG: shrunk by averaging it is an even light grey; sampled, its columns
// beat into bands of darker grey and white.
const QByteArray& stripesPng() {
    static const QByteArray png = [] {
        QImage stripes(1260, 840, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x) {
            const QRgb shade = x % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int y = 0; y < stripes.height(); ++y) {
                stripes.setPixel(x, y, shade);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        stripes.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

// The darkest and the lightest grey inside `area` of `image`.
std::pair<int, int> greyRange(const QImage& image, const QRect& area) {
    int darkest = 255;
    int lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    }
    return {darkest, lightest};
}

// Two thirds of white, give or take the columns a pixel covers in part.
constexpr int kEvenGreyLow = 125;
constexpr int kEvenGreyHigh = 215;

// The middle of where a view shows its picture, half as wide and high: clear
// of the picture's edges and of the captions and buttons near them.
QRect inside(QPointF centre, QSizeF size) {
    return QRectF(centre.x() - size.width() / 4, centre.y() - size.height() / 4, size.width() / 2, size.height() / 2)
        .toAlignedRect();
}

TEST(PreviewPictureTest, TheColourPanesPreviewShowsThePictureAveragedAndShrinksItOnce) {
    PreviewView view(QStringLiteral("Preview"), QImage());
    view.setImageData(stripesPng());
    const QImage shown = view.grab().toImage();
    const auto [darkest, lightest] =
        greyRange(shown, inside(view.boxFrame().topLeft() + PreviewView::kImageCoordinates, PreviewView::kPictureSize));
    EXPECT_GE(darkest, kEvenGreyLow);
    EXPECT_LE(lightest, kEvenGreyHigh);

    const FramedPicture& picture = view.framedPicture();
    EXPECT_EQ(picture.shownPicture().size(), QSize(204, 134));
    const qint64 shrunk = picture.shownPicture().cacheKey();
    view.grab();
    EXPECT_EQ(picture.shownPicture().cacheKey(), shrunk) << "a second paint draws the same copy";
    view.setImageData(stripesPng());
    view.grab();
    EXPECT_NE(picture.shownPicture().cacheKey(), shrunk) << "a new image is shrunk anew";
}

TEST(PreviewPictureTest, ThePrintPreviewShowsThePictureAveraged) {
    QPushButton anchor;
    PreviewPopover popover(QImage(), &anchor);
    popover.setPicture(QImage::fromData(stripesPng()));
    const QImage shown = popover.grab().toImage();
    const QPointF frameTopLeft((PreviewPopover::kSize.width() - PreviewPopover::kPictureFrame.width()) / 2.0,
                               (PreviewPopover::kSize.height() - PreviewPopover::kPictureFrame.height() -
                                PreviewPopover::kPictureTop) / 2.0 + PreviewPopover::kPictureTop);
    const auto [darkest, lightest] = greyRange(
        shown, inside(frameTopLeft + PreviewPopover::kImageCoordinates, QSizeF(PreviewPopover::kPictureFrame)));
    EXPECT_GE(darkest, kEvenGreyLow);
    EXPECT_LE(lightest, kEvenGreyHigh);
    EXPECT_EQ(popover.framedPicture().shownPicture().size(), PreviewPopover::kPictureFrame);
}

TEST(PreviewPictureTest, TheThumbnailIsThePictureAveraged) {
    const std::optional<QImage> thumbnail =
        PrintingPreferencesItem::resizeImage(QImage::fromData(stripesPng()), QSize(90, 60));
    ASSERT_TRUE(thumbnail.has_value());
    ASSERT_EQ(thumbnail->size(), QSize(90, 60));
    const auto [darkest, lightest] = greyRange(*thumbnail, thumbnail->rect().adjusted(1, 1, -1, -1));
    EXPECT_GE(darkest, kEvenGreyLow);
    EXPECT_LE(lightest, kEvenGreyHigh);
}

} // namespace
} // namespace peliko
