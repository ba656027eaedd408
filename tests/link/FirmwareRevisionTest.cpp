/*
 * Checks that firmwareRevisionNumber joins a revision's digits and reads them as one signed 64-bit
 * number, so "01.03" becomes 0103 and then 103.
 */
#include "link/FirmwareRevision.h"

#include <gtest/gtest.h>

#include <optional>

namespace peliko {
namespace {

TEST(FirmwareRevisionNumber, IsTheNumberOfTheDigitsAlone) {
    struct Case {
        const char* revision;
        std::optional<std::int64_t> number;
    };
    // Leading zeros cost no range, but one above the 64-bit maximum gives no number, as does text
    // without digits.
    const Case cases[] = {
        {"0104", 104},
        {"01.03", 103},
        {"v1.0.3-beta", 103},
        {"0000", 0},
        {"00000000000000000000000000103", 103},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"v.-", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firmwareRevisionNumber(c.revision), c.number) << '"' << c.revision << '"';
    }
}

} // namespace
} // namespace peliko
