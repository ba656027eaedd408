/*
 * Checks how SlicedDownload gathers a file in numbered slices. start() takes the announced total
 * and frame size, append() accepts the slice whose number is next, and isComplete() tells when the
 * total is reached. What breaks the rules is refused with INVALID_RESPONSE and must leave the
 * earlier state untouched. The refusal tests therefore first load a 4-byte slice and look for it
 * afterwards.
 */
#include "core/PelikoError.h"
#include "link/Task/SlicedDownload.h"

#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

const PelikoError kInvalidResponse(PelikoErrorCode::INVALID_RESPONSE, PelikoResult::UNKNOWN,
                                   supplementaryErrorrResult::UNKNOWN);

// `largest` is the limit the download is made with; the two sizes are what the device announces.
struct AnnouncementCase {
    const char* name;
    std::uint32_t largest;
    std::uint32_t totalSize;
    std::uint32_t frameSize;
    bool accepted;
};

void PrintTo(const AnnouncementCase& c, std::ostream* out) { *out << c.name; }

class SlicedDownloadAnnouncement : public testing::TestWithParam<AnnouncementCase> {};

TEST_P(SlicedDownloadAnnouncement, IsKeptOnlyWithinTheLimits) {
    const AnnouncementCase& c = GetParam();
    SlicedDownload download(c.largest);
    // Leaves 4 of 10 bytes collected. Without this earlier download, neither the clearing by an
    // accepted announcement nor the keeping by a refused one could be seen.
    download.start(10, 4);
    download.append(0, Bytes{1, 2, 3, 4});
    if (c.accepted) {
        download.start(c.totalSize, c.frameSize);
        EXPECT_EQ(download.totalSize, c.totalSize);
        EXPECT_EQ(download.frameSize, c.frameSize);
        // The number stood at 1 after the slice above, so 0 shows that it was set back.
        EXPECT_EQ(download.sequenceNumber, 0u);
        EXPECT_TRUE(download.dataArray.empty()) << "a new download starts with nothing";
        return;
    }
    try {
        download.start(c.totalSize, c.frameSize);
        // Records a failure without throwing, so the handler below does not take it for a refusal.
        ADD_FAILURE() << "accepted";
    } catch (const PelikoError& error) {
        EXPECT_EQ(error, kInvalidResponse);
    }
    EXPECT_EQ(download.totalSize, 10u) << "a refused announcement changes nothing";
    EXPECT_EQ(download.dataArray, (Bytes{1, 2, 3, 4}));
}

// Each limit is tried at its edge: 32u << 20 is 33554432 bytes and passes, one more does not. The
// frame size may run from 1 to 65524. A size of 0 is refused when there are bytes to fetch, but
// accepted with a total of 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SlicedDownloadAnnouncement,
    testing::Values(AnnouncementCase{"empty upload", SlicedDownload::kLargestUpload, 0, 400, true},
                    AnnouncementCase{"largest upload", SlicedDownload::kLargestUpload, 32u << 20, 400, true},
                    AnnouncementCase{"upload a byte too large", SlicedDownload::kLargestUpload, (32u << 20) + 1, 400,
                                     false},
                    AnnouncementCase{"largest log", SlicedDownload::kLargestLog, 1u << 20, 400, true},
                    AnnouncementCase{"log a byte too large", SlicedDownload::kLargestLog, (1u << 20) + 1, 400, false},
                    AnnouncementCase{"largest 32-bit total", SlicedDownload::kLargestUpload, 0xFFFFFFFF, 400, false},
                    AnnouncementCase{"frame size 0", SlicedDownload::kLargestLog, 100, 0, false},
                    AnnouncementCase{"nothing to fetch with frame size 0", SlicedDownload::kLargestLog, 0, 0, true},
                    AnnouncementCase{"frame size 1", SlicedDownload::kLargestLog, 100, 1, true},
                    AnnouncementCase{"largest frame size", SlicedDownload::kLargestLog, 100, 65524, true},
                    AnnouncementCase{"frame size too large", SlicedDownload::kLargestLog, 100, 65525, false}),
    [](const auto& info) { return test::testName(info.param.name); });

TEST(SlicedDownload, CollectsTheSlicesAskedForUntilTheTotalIsReached) {
    SlicedDownload download(SlicedDownload::kLargestUpload);
    // 1000 bytes in frames of 400 make three slices: 400, 400 and 200.
    download.start(1000, 400);
    for (std::uint32_t slice = 0; slice < 3; ++slice) {
        EXPECT_FALSE(download.isComplete());
        EXPECT_EQ(download.sequenceNumber, slice);
        // Every byte holds its slice number, so the checks at 399, 400 and 999 show where one
        // slice ends and the next begins.
        download.append(slice, Bytes(slice < 2 ? 400 : 200, static_cast<std::uint8_t>(slice)));
    }
    EXPECT_TRUE(download.isComplete());
    EXPECT_EQ(download.sequenceNumber, 3u);
    // Stops the test here if bytes are lacking, before the indexes below would read past the end.
    ASSERT_EQ(download.dataArray.size(), 1000u);
    EXPECT_EQ(download.dataArray[399], 0);
    EXPECT_EQ(download.dataArray[400], 1);
    EXPECT_EQ(download.dataArray[999], 2);
}

TEST(SlicedDownload, AnEmptyDownloadTakesOneEmptySlice) {
    SlicedDownload download(SlicedDownload::kLargestLog);
    download.start(0, 64);
    // Nothing out of nothing is already complete, yet the one empty slice is still taken and
    // counted.
    EXPECT_TRUE(download.isComplete());
    download.append(0, {});
    EXPECT_TRUE(download.dataArray.empty());
    EXPECT_EQ(download.sequenceNumber, 1u);
}

TEST(SlicedDownload, RefusesASliceNotAskedForOrWithoutBytes) {
    struct Case {
        const char* name;
        std::uint32_t sequenceNumber;
        Bytes data;
    };
    // Slice 1 is due in each case. The last entry has the right number, so its lack of bytes alone
    // gets it refused.
    const Case cases[] = {
        {"the same slice again", 0, {7}},
        {"a slice skipped", 2, {7}},
        {"the largest slice number", 0xFFFFFFFF, {7}},
        {"no bytes", 1, {}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that one wrongly accepted slice cannot spoil the cases after
        // it.
        SlicedDownload download(SlicedDownload::kLargestLog);
        download.start(10, 4);
        download.append(0, Bytes{1, 2, 3, 4});
        try {
            download.append(c.sequenceNumber, c.data);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const PelikoError& error) {
            EXPECT_EQ(error, kInvalidResponse) << c.name;
        }
        EXPECT_EQ(download.sequenceNumber, 1u) << c.name;
        EXPECT_EQ(download.dataArray, (Bytes{1, 2, 3, 4})) << c.name;
    }
}

} // namespace
} // namespace peliko
