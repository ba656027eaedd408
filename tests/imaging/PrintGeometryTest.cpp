/*
 * Follows marked pixels through the print geometry: scaling and cropping a photograph to the 1260
 * x 840 film with a slight turn, placing an image on a white canvas of that size, and quarter
 * turns. For the film, a dark cross is drawn into the input, encoded as PNG and found again in the
 * result by the darkest row and column. Canvas and quarter turns are exact enough to compare
 * single pixels. Input that cannot be processed must give an empty result, which is why results
 * are asserted before they are dereferenced.
 */
#include "imaging/FilmCanvas.h"
#include "imaging/ImageRotate.h"
#include "imaging/ImageRotation/OpenCVWrapper.h"
#include "imaging/ImageRotation/OpenCVWrapperModel.h"
#include "imaging/ImageRotation/RotatePreferenceVM.h"
#include "tests/support/SampleImages.h"

#include <QPainter>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace peliko {
namespace {

// The value of OpenCV's INTER_CUBIC, passed on as a plain int.
constexpr int kBicubic = 2;

// Grey, crossed by a dark line three pixels wide at `row` and one at `column`.
QImage crossAt(int width, int height, int row, int column) {
    // Starting one pixel before `row` and `column` centres the three-pixel lines on them: row 200
    // darkens rows 199 to 201.
    QImage image(width, height, QImage::Format_RGBX8888);
    image.fill(QColor(180, 180, 180));
    QPainter painter(&image);
    painter.fillRect(0, row - 1, width, 3, Qt::black);
    painter.fillRect(column - 1, 0, 3, height, Qt::black);
    return image;
}

int luma(const Image& image, int x, int y) { return qGray(image.toQImage().pixel(x, y)); }

// Where the cross lies after the geometry: the darkest row of the image, and
// the darkest column within `columns` over a band of rows.
int darkestRow(const Image& image) {
    // The comparison is strict, so among equally dark rows the topmost wins. At scale 1 a line
    // centred on row 200 is reported as 199, which is one reason the callers allow a difference of
    // 1.
    int best = 0;
    long bestSum = std::numeric_limits<long>::max();
    for (int y = 0; y < image.height(); ++y) {
        long sum = 0;
        for (int x = 0; x < image.width(); ++x) {
            sum += luma(image, x, y);
        }
        if (sum < bestSum) {
            bestSum = sum, best = y;
        }
    }
    return best;
}

// Both ranges leave out their end. The default columns span the film, so the image must be at
// least 1260 wide unless a narrower range is given. For a tilted line the band of rows should be
// short, or the line spreads over several columns and has no clear darkest one.
int darkestColumn(const Image& image, int firstRow, int endRow, QPair<int, int> columns = {0, 1260}) {
    int best = 0;
    long bestSum = std::numeric_limits<long>::max();
    for (int x = columns.first; x < columns.second; ++x) {
        long sum = 0;
        for (int y = firstRow; y < endRow; ++y) {
            sum += luma(image, x, y);
        }
        if (sum < bestSum) {
            bestSum = sum, best = x;
        }
    }
    return best;
}

// The expected position is the input position times s, less the start of the crop. For 1000 x
// 1000, s is 1.26 and the scaled height 1260, so the crop starts at (1260 - 840) / 2 = 210; row
// 300 lands at 378 - 210 = 168 and column 200 at 252.
struct FitCase {
    int width, height;
    int row, column;                 // of the cross in the input
    int expectedRow, expectedColumn; // of the cross on the film image
};

void PrintTo(const FitCase& row, std::ostream* out) { *out << row.width << " x " << row.height; }

class FitToFilmTest : public testing::TestWithParam<FitCase> {};

// Scale s = max(1260 / w, 840 / h), then the centred 1260 x 840 crop; without
// a turn the cross lands where s and the crop put it.
TEST_P(FitToFilmTest, ScalesToCoverAndCropsAboutTheCentre) {
    const FitCase& c = GetParam();
    // The angle of 0.0 leaves scale and crop as the only things that move the cross.
    const auto film = OpenCVWrapper::rotateAndCropImage(samples::png(crossAt(c.width, c.height, c.row, c.column)),
                                                        kBicubic, 0.0, 1260, 840);
    ASSERT_TRUE(film);
    ASSERT_EQ(film->width(), 1260);
    ASSERT_EQ(film->height(), 840);
    EXPECT_NEAR(darkestRow(*film), c.expectedRow, 1);
    EXPECT_NEAR(darkestColumn(*film, 0, 840), c.expectedColumn, 1);
}

INSTANTIATE_TEST_SUITE_P(InputSizes, FitToFilmTest,
                         testing::Values(FitCase{1260, 840, 200, 300, 200, 300},   // s = 1, the whole image
                                         FitCase{2520, 1680, 400, 600, 200, 300},  // s = 0.5
                                         FitCase{1890, 1260, 300, 450, 200, 300},  // s = 2/3, a turned portrait page
                                         FitCase{1000, 1000, 300, 200, 168, 252},  // s = 1.26, crop from row 210
                                         FitCase{840, 1260, 500, 200, 225, 300},   // s = 1.5, crop from row 525
                                         FitCase{3000, 1000, 250, 1200, 210, 378}, // s = 0.84, crop from column 630
                                         FitCase{1261, 841, 420, 630, 420, 630}),  // barely more than the film
                         [](const testing::TestParamInfo<FitCase>& info) {
                             // Joined by a plain x because a test name may not contain the blanks
                             // that PrintTo writes.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(RotateAndCropTest, PrintAngleTurnsCounterClockwiseWithBlackCorners) {
    const RotatePreferenceVM preference(-0.5);
    const auto film = OpenCVWrapper::rotateAndCropImage(samples::png(crossAt(1260, 840, 420, 630)), kBicubic,
                                                        preference.rotationDegree, 1260, 840);
    ASSERT_TRUE(film);
    ASSERT_EQ(film->width(), 1260);
    ASSERT_EQ(film->height(), 840);
    // Turning the picture without enlarging it uncovers a thin wedge at every corner of the frame,
    // and that must be filled with black.
    for (const QPoint corner : {QPoint(0, 0), QPoint(1259, 0), QPoint(0, 839), QPoint(1259, 839)}) {
        EXPECT_EQ(film->toQImage().pixel(corner), qRgb(0, 0, 0)) << corner.x() << ", " << corner.y();
    }
    // A point away from the cross and the edges keeps its exact grey, so the black fill and the
    // interpolation do not reach into the picture.
    EXPECT_EQ(film->toQImage().pixel(300, 200), qRgb(180, 180, 180));
    // 0.5 degree moves the upright line by about 3.5 pixels 400 pixels above
    // and below the centre: its top to the left, its foot to the right. (The
    // film's own edges tilt the same way, so the search keeps away from them.)
    EXPECT_NEAR(darkestColumn(*film, 20, 25, {100, 1160}), 626.5, 1);
    EXPECT_NEAR(darkestColumn(*film, 815, 820, {100, 1160}), 633.5, 1);
}

TEST(RotateAndCropTest, ImageFormHasThePixelsOfThePngForm) {
    // At this size all the steps take part: s is 0.84, the scaled height is 924, and 84 rows are
    // cropped. PNG loses nothing, so the two forms must agree in every pixel.
    const QByteArray input = samples::png(samples::photograph(1500, 1100));
    const auto encoded = OpenCVWrapperModel::shared().rotateAndCropImageData(input, kBicubic, -0.5, 1260, 840);
    ASSERT_TRUE(encoded);
    const auto decoded = Image::decode(*encoded);
    ASSERT_TRUE(decoded);
    const auto direct = OpenCVWrapperModel::shared().rotateAndCropImage(input, kBicubic, -0.5, 1260, 840);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->toQImage(), decoded->toQImage());
}

// Runs `action` and returns the text of every Qt message logged meanwhile, whatever its type. A
// message handler is a plain function pointer and its lambda can capture nothing, so the list is
// reached through a static pointer. Calls must therefore not be nested, and `action` has to return
// normally for the previous handler to be put back.
std::vector<std::string> warningsOf(const std::function<void()>& action) {
    static std::vector<std::string>* captured = nullptr;
    std::vector<std::string> messages;
    captured = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { captured->push_back(text.toStdString()); });
    action();
    // The old handler returns before the pointer is cleared; the other way round, a message in
    // between would go through a null pointer.
    qInstallMessageHandler(previous);
    captured = nullptr;
    return messages;
}

TEST(RotateAndCropTest, BytesThatAreNoImageGiveNothingAndALogLine) {
    // One call for each form, one with text and one with no bytes at all: both must log the same
    // line, once each.
    const auto messages = warningsOf([] {
        EXPECT_FALSE(OpenCVWrapper::rotateAndCropImageData("no image", kBicubic, -0.5, 1260, 840));
        EXPECT_FALSE(OpenCVWrapper::rotateAndCropImage(QByteArray(), kBicubic, -0.5, 1260, 840));
    });
    EXPECT_THAT(messages, testing::ElementsAre("Failed to decode image data", "Failed to decode image data"));
}

// OpenCV's refusals stay inside: no exception, no image.
TEST(RotateAndCropTest, InputsOpenCVRefusesGiveNothing) {
    const QByteArray photograph = samples::png(samples::photograph(300, 200));
    // The messages are thrown away; the wrapper is there to keep expected complaints out of the
    // test output.
    warningsOf([&] {
        EXPECT_FALSE(OpenCVWrapper::rotateAndCropImageData(photograph, 99, -0.5, 1260, 840)) << "interpolation";
        EXPECT_FALSE(OpenCVWrapper::rotateAndCropImage(photograph, kBicubic, -0.5, 0, 840)) << "empty target";
        EXPECT_FALSE(OpenCVWrapper::rotateAndCropImage(photograph, kBicubic, -0.5, -1260, 840)) << "negative target";
        // A strip one pixel high would be scaled to over a million pixels wide.
        EXPECT_FALSE(
            OpenCVWrapper::rotateAndCropImage(samples::png(samples::photograph(1260, 1)), kBicubic, -0.5, 1260, 840));
    });
}

TEST(FilmCanvasTest, FilmSizedImageCoversTheCanvasWithItsOwnPixels) {
    const Image photograph(samples::photograph(1260, 840));
    const auto canvas = resize(photograph, 1260.0, 840.0);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->toQImage(), photograph.toQImage());
}

TEST(FilmCanvasTest, FilmSizedImageWithTransparencyIsDrawnOnWhite) {
    QImage halfClear(1260, 840, QImage::Format_RGBA8888);
    // A new QImage has undefined pixels, so the half that is not painted needs this fill to be
    // transparent for certain.
    halfClear.fill(Qt::transparent);
    for (int y = 0; y < 840; ++y) {
        for (int x = 0; x < 630; ++x) {
            halfClear.setPixelColor(x, y, Qt::blue);
        }
    }
    const auto canvas = resize(Image(halfClear), 1260.0, 840.0);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->toQImage().pixel(0, 0), qRgb(0, 0, 255));
    // Clear pixels must show the white beneath them, not the black that their colour bytes hold.
    EXPECT_EQ(canvas->toQImage().pixel(1259, 839), qRgb(255, 255, 255));
}

TEST(FilmCanvasTest, SmallerImageSitsAtTheLowerLeftOnWhite) {
    QImage blue(600, 800, QImage::Format_RGBX8888);
    blue.fill(Qt::blue);
    const auto canvas = resize(Image(blue), 600.0, 800.0);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->width(), 1260);
    ASSERT_EQ(canvas->height(), 840);
    const QImage& pixels = canvas->toQImage();
    // The image covers columns 0 to 599 and rows 840 - 800 = 40 to 839. The points checked are its
    // lower left and upper right pixels, and then the first pixels beyond its top and right edges.
    EXPECT_EQ(pixels.pixel(0, 839), qRgb(0, 0, 255));
    EXPECT_EQ(pixels.pixel(599, 40), qRgb(0, 0, 255));
    EXPECT_EQ(pixels.pixel(599, 39), qRgb(255, 255, 255));
    EXPECT_EQ(pixels.pixel(600, 839), qRgb(255, 255, 255));
    EXPECT_EQ(pixels.pixel(1259, 0), qRgb(255, 255, 255));
}

TEST(FilmCanvasTest, ImageIsScaledToTheGivenSize) {
    QImage red(100, 50, QImage::Format_RGBX8888);
    red.fill(Qt::red);
    // The source is 2:1 and the target about 3:2. Keeping the proportions would give a height of
    // 630 and leave the top 210 rows white, so red at the upper right corner shows that both
    // directions are stretched independently.
    const auto canvas = resize(Image(red), 1260.9, 840.0);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->toQImage().pixel(1259, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas->toQImage().pixel(630, 420), qRgb(255, 0, 0));
}

TEST(FilmCanvasTest, NothingForAnEmptyImageOrASizeThatIsNoPixelCount) {
    const Image photograph(samples::photograph(60, 40));
    EXPECT_FALSE(resize(Image(), 1260.0, 840.0));
    EXPECT_FALSE(resize(photograph, std::nan(""), 840.0));
    EXPECT_FALSE(resize(photograph, 1260.0, std::numeric_limits<double>::infinity()));
    // Finite, but far beyond any int; converting such a double is undefined in C++, so it has to
    // be refused beforehand.
    EXPECT_FALSE(resize(photograph, 1e300, 840.0));
}

// Pixels numbered so that every turn can be followed.
QImage numbered(int width, int height) {
    // Red holds the column and green the row, in steps of 40. Coordinates up to 6 fit into a byte
    // (240); from 7 on they would wrap and no longer be unique.
    QImage image(width, height, QImage::Format_RGBX8888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 40, y * 40, 7));
        }
    }
    return image;
}

TEST(RotateTest, PortraitTurnsAQuarterClockwise) {
    const QImage portrait = numbered(2, 3);
    const Image turned = rotate(Image(portrait));
    ASSERT_EQ(turned.width(), 3);
    ASSERT_EQ(turned.height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Clockwise, the left column read from the bottom up becomes the top row: the result's
            // (0, 0) comes from the portrait's (0, 2).
            EXPECT_EQ(turned.toQImage().pixel(x, y), portrait.pixel(y, 2 - x)) << x << ", " << y;
        }
    }
}

TEST(RotateTest, LandscapeAndSquareStayAsTheyAre) {
    for (const QSize size : {QSize(3, 2), QSize(3, 3)}) {
        const Image image(numbered(size.width(), size.height()));
        EXPECT_EQ(rotate(image).toQImage(), image.toQImage());
    }
    // An empty image comes back empty instead of raising an error.
    EXPECT_TRUE(rotate(Image()).isNull());
}

TEST(RotateTest, PositiveDegreesTurnCounterClockwise) {
    const QImage landscape = numbered(3, 2);
    const Image turned = imageRotatedByDegreess(Image(landscape), 90.0);
    ASSERT_EQ(turned.width(), 2);
    ASSERT_EQ(turned.height(), 3);
    // The upper left pixel moves to the lower left and the upper right one to the upper left, the
    // opposite direction to `rotate`.
    EXPECT_EQ(turned.toQImage().pixel(0, 2), landscape.pixel(0, 0));
    EXPECT_EQ(turned.toQImage().pixel(0, 0), landscape.pixel(2, 0));
}

} // namespace
} // namespace peliko
