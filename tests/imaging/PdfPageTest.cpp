/*
 * Checks how a one-page PDF becomes a picture: its pixel size, the colours drawn, the turn of
 * portrait pages into landscape, the text printed on standard output and the inputs that give no
 * image. Most documents come from the sample generator; those it is not used for, with a locked
 * document or a page without extent, are put together here as raw PDF text. The last tests cover
 * the page size handed on beside the picture and the reading of job files up to a size bound.
 */
#include "imaging/ImageRotate.h"
#include "imaging/PdfPage.h"
#include "tests/support/SampleImages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace peliko {
namespace {

// Page sizes are in points, expected sizes in pixels for a target of 1260 x 840.
struct PageCase {
    double widthPoints, heightPoints;
    int expectedWidth, expectedHeight;
};

void PrintTo(const PageCase& row, std::ostream* out) { *out << row.widthPoints << " x " << row.heightPoints; }

class PageSizeTest : public testing::TestWithParam<PageCase> {};

// Scaled by 1 / s with s = min(w / 1260, h / 840), each side truncated.
TEST_P(PageSizeTest, GivesThePixelSizeOfTheScaledPage) {
    // The smaller ratio decides, so one side meets its target and the other reaches or passes it.
    // For 190 x 285, s = min(0.151, 0.339), which gives a width of 1260 and a height of 285 /
    // 0.151 = 1890.
    const PageCase& page = GetParam();
    const auto image = convertToJpeg(samples::pdf(QSizeF(page.widthPoints, page.heightPoints)), 1260, 840);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), page.expectedWidth);
    EXPECT_EQ(image->height(), page.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSizeTest,
                         testing::Values(PageCase{285, 190, 1260, 840},   // the film's page
                                         PageCase{190, 285, 1260, 1890},  // portrait
                                         PageCase{300, 190, 1326, 840},   // 1326.3 truncated
                                         PageCase{595, 842, 1260, 1783}), // A4, 1783.06 truncated
                         [](const testing::TestParamInfo<PageCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are cut to whole numbers. Two pages that differ only in their
                             // fractions would get the same name.
                             return std::to_string(static_cast<int>(info.param.widthPoints)) + "x" +
                                    std::to_string(static_cast<int>(info.param.heightPoints));
                         });

// The margins accept small deviations in the drawn colours while still keeping red and white well
// apart.
bool isRed(QRgb pixel) { return qRed(pixel) > 230 && qGreen(pixel) < 30 && qBlue(pixel) < 30; }
bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }

// The sample page is red over its top-left quarter and white elsewhere.
TEST(ConvertToJpegTest, DrawsThePageOnWhite) {
    const auto image = convertToJpeg(samples::pdf(QSizeF(285, 190)), 1260, 840);
    ASSERT_TRUE(image);
    const QImage& pixels = image->toQImage();
    EXPECT_TRUE(isRed(pixels.pixel(10, 10)));
    // The red quarter ends at x = 630 and y = 420. This point and the next ones lie ten pixels to
    // either side of those edges, which catches a page drawn at the wrong scale or place without
    // testing the blended edge itself.
    EXPECT_TRUE(isRed(pixels.pixel(620, 410)));
    EXPECT_TRUE(isWhite(pixels.pixel(640, 10)));
    EXPECT_TRUE(isWhite(pixels.pixel(10, 430)));
    EXPECT_TRUE(isWhite(pixels.pixel(1250, 830)));
}

TEST(ConvertToJpegTest, PortraitPageTurnsClockwiseIntoLandscape) {
    const auto page = convertToJpeg(samples::pdf(QSizeF(190, 285)), 1260, 840);
    ASSERT_TRUE(page);
    const Image turned = rotate(*page);
    ASSERT_EQ(turned.width(), 1890);
    ASSERT_EQ(turned.height(), 1260);
    // The page's top-left quarter is now the top-right one.
    EXPECT_TRUE(isRed(turned.toQImage().pixel(1880, 10)));
    // A clockwise turn takes page pixel (x, y) to (1889 - y, x), so this is the page's (620, 929),
    // just inside the red quarter's inner corner at (630, 945).
    EXPECT_TRUE(isRed(turned.toQImage().pixel(960, 620)));
    EXPECT_TRUE(isWhite(turned.toQImage().pixel(10, 10)));
    EXPECT_TRUE(isWhite(turned.toQImage().pixel(1880, 1250)));
}

TEST(ConvertToJpegTest, FilmPageIsNotTurned) {
    const auto page = convertToJpeg(samples::pdf(QSizeF(285, 190)), 1260, 840);
    ASSERT_TRUE(page);
    // The page is already landscape, so rotate has to give back the same pixels.
    EXPECT_EQ(rotate(*page).toQImage(), page->toQImage());
}

std::string standardOutputOf(const QByteArray& bytes) {
    // Only one capture can be active at a time, so each start needs its matching GetCapturedStdout
    // before the next. The image itself is dropped, as only the printed text matters here.
    testing::internal::CaptureStdout();
    convertToJpeg(bytes, 1260, 840);
    return testing::internal::GetCapturedStdout();
}

TEST(ConvertToJpegTest, PrintsThePageSizeOrNil) {
    // The size printed is the page's own in points, not the 1260 x 840 pixels it is drawn at. The
    // text is compared exactly, down to the double spaces.
    EXPECT_EQ(standardOutputOf(samples::pdf(QSizeF(285, 190))),
              "pdf width :  Optional(285.0)\npdf Height :  Optional(190.0)\n");
    EXPECT_EQ(standardOutputOf("no pdf"), "pdf width :  nil\npdf Height :  nil\n");
}

struct RefusalCase {
    const char* name;
    QByteArray bytes;
    // Defaults let a case name only its bytes; the cases about the target size override them.
    int targetWidth = 1260;
    int targetHeight = 840;
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class RefusedInputTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedInputTest, GivesNoImage) {
    // Keeps the printed page size out of the test output; the captured text is thrown away.
    testing::internal::CaptureStdout();
    const auto image = convertToJpeg(GetParam().bytes, GetParam().targetWidth, GetParam().targetHeight);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(image);
}

// The first half keeps the PDF header but loses the end of the file, where a reader looks for the
// cross-reference table's position.
QByteArray truncated(const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }

QByteArray corrupted(QByteArray bytes) {
    // Starts at byte 0, so the header goes too: '%' is 0x25, and 0x25 ^ 0x5A = 0x7F. The length
    // stays as it was, and the caller's array is untouched because the parameter is a copy.
    for (qsizetype i = 0; i < bytes.size(); i += 7) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    return bytes;
}

// A one-page PDF written object by object: `pageEntries` go into the page's
// dictionary, and `encryption`, when given, is the document's encryption dictionary.
QByteArray handWrittenPdf(const std::string& pageEntries, const std::string& encryption = {}) {
    // The position in this list is the object's number less one, and references such as 3 0 R are
    // written out by hand, so the order must not change.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R " + pageEntries + " /Contents 4 0 R >>",
        "<< /Length 0 >>\nstream\n\nendstream",
    };
    if (!encryption.empty()) {
        // Becomes object 5, the number the trailer's /Encrypt entry names. Another object added to
        // the list above would shift it.
        objects.push_back(encryption);
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte position of its "N 0 obj" line.
        // The first is 9, the length of the version line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    // The count is one more than the number of objects, because the table starts with the entry
    // for object 0, the head of the free list.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        // Table entries must be exactly 20 bytes long, as readers may jump to them by number. The
        // offset is padded to ten digits, so 9 becomes 0000000009, and the space before the line
        // break is part of the length.
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
    if (!encryption.empty()) {
        // The standard security handler works the file identifier into its key, so an encrypted
        // document needs /ID. 32 hex digits make 16 bytes.
        pdf += " /Encrypt 5 0 R /ID [<" + std::string(32, '3') + "> <" + std::string(32, '3') + ">]";
    }
    // A reader starts from the end of the file, where startxref gives the byte position of the
    // word xref.
    pdf += " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}

// The standard security handler with password checks that no password
// passes, the empty one included: to a reader, a document locked by a user
// password it does not know.
QByteArray lockedPdf() {
    // Two hex digits make one byte, so 64 digits give the 32 bytes that /O and /U must have in
    // revision 2.
    return handWrittenPdf("/MediaBox [0 0 285 190]", "<< /Filter /Standard /V 1 /R 2 /O <" + std::string(64, '1') +
                                                        "> /U <" + std::string(64, '2') + "> /P -4 >>");
}

// Shows that the hand-written frame is readable as such, so that the refusal of a page without
// width or height can be put down to its /MediaBox.
TEST(HandWrittenPdfTest, IsReadAsTheFilmPage) {
    const auto image = convertToJpeg(handWrittenPdf("/MediaBox [0 0 285 190]"), 1260, 840);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1260);
    EXPECT_EQ(image->height(), 840);
}

TEST(ConvertToJpegTest, PrintsNilForALockedDocument) {
    EXPECT_EQ(standardOutputOf(lockedPdf()), "pdf width :  nil\npdf Height :  nil\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedInputTest,
                         testing::Values(RefusalCase{"Empty", {}}, RefusalCase{"NoPdf", "%PNG not a document"},
                                         RefusalCase{"Truncated", truncated(samples::pdf(QSizeF(285, 190)))},
                                         RefusalCase{"Corrupted", corrupted(samples::pdf(QSizeF(285, 190)))},
                                         RefusalCase{"TwoPages", samples::pdf(QSizeF(285, 190), 2)},
                                         // 285 x 5000 points would be 1260 x 22105 pixels.
                                         RefusalCase{"TallerThanTheRasterBounds", samples::pdf(QSizeF(285, 5000))},
                                         // 10000 x 10000 pixels: within the side bound, over 64 megapixels.
                                         RefusalCase{"MoreThanTheRasterBounds", samples::pdf(QSizeF(100, 100)), 10000,
                                                     10000},
                                         RefusalCase{"NoTargetWidth", samples::pdf(QSizeF(285, 190)), 0, 840},
                                         RefusalCase{"LockedByAUserPassword", lockedPdf()},
                                         RefusalCase{"PageWithoutWidth", handWrittenPdf("/MediaBox [0 0 0 190]")},
                                         RefusalCase{"PageWithoutHeight", handWrittenPdf("/MediaBox [0 0 285 0]")},
                                         RefusalCase{"PageThatIsAPoint", handWrittenPdf("/MediaBox [10 10 10 10]")}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The page's own size, whatever the size it is drawn at.
TEST(DrawnPageTest, CarriesThePagesSizeInPointsBesideItsPicture) {
    // Neither page has the target's proportions, so the pictures differ in shape, 1260 x 1890 and
    // 1326 x 840, while the size in points must come through unchanged.
    for (const QSizeF points : {QSizeF(190, 285), QSizeF(300, 190)}) {
        const std::optional<DrawnPage> drawn = drawPage(samples::pdf(points), 1260, 840);
        ASSERT_TRUE(drawn) << points.width() << " x " << points.height();
        EXPECT_EQ(drawn->pagePoints, points);
        EXPECT_FALSE(drawn->image.isNull());
    }
    EXPECT_FALSE(drawPage(QByteArray("%PNG not a document"), 1260, 840));
}

TEST(ReadJobFileTest, ReadsTheWholeFileUpToTheBound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray pdf = samples::pdf(QSizeF(285, 190));
    QFile job(folder.filePath("job.pdf"));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(pdf);
    // Writes out what QFile still buffers, so that the read below finds the whole document on
    // disk.
    job.close();
    EXPECT_EQ(readJobFile(job.fileName()), pdf);

    // Sparse: larger than the bound without taking the space.
    QFile large(folder.filePath("large.pdf"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the bound, the smallest size that must be refused.
    ASSERT_TRUE(large.resize(kMaximumJobFileSize + 1));
    large.close();
    // A file that is too large and a missing one both read as empty, so a caller cannot tell the
    // two apart by the result.
    EXPECT_TRUE(readJobFile(large.fileName()).isEmpty());

    EXPECT_TRUE(readJobFile(folder.filePath("missing.pdf")).isEmpty());
}

} // namespace
} // namespace peliko
