/*
 * Checks the camera log records, which decode byte arrays into counters, dates or filter names and
 * print them as numbered text. The sub total tests feed counters whose values reveal their
 * position, so a field read from the wrong place shows up both in the field and in the text. Data
 * that ends early gives zero counters, while the date and filter lists drop an incomplete last
 * record. The settings log is filled separately from settings replies, and a sub total record that
 * holds one appends its text.
 */
#include "protocol/CameraLogLists.h"
#include "protocol/Data/Response/CameraSettingsGetResponse.h"
#include "protocol/SubTotalLogInfo.h"
#include "tests/protocol/ReplyFrames.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

// The line of 35 dashes under the headings of the sub total and settings texts.
const std::string kRule(35, '-');

// Counter i holds 1000 + i, so each field shows where it was read from.
Bytes numberedCounters(std::size_t count) {
    // Counter i takes the four bytes from 4 * i on, big-endian, so 37 counters make 148 bytes.
    Bytes data;
    for (std::size_t i = 0; i < count; ++i) {
        appendUInt32(data, static_cast<std::uint32_t>(1000 + i));
    }
    return data;
}

TEST(SubTotalLogs, Ry57CountersInWireOrderWithTheirLabels) {
    Bytes data = numberedCounters(37);
    // Two bytes beyond the 37 counters, too few for another one; the record must ignore them.
    data.insert(data.end(), {0xFF, 0xFF});
    const SubTotalLogInfoRy57 log(data);
    EXPECT_EQ(log.recordTimes, 1000u);
    // Wire positions count from 0 and the printed labels from 1: the fifth counter holds 1004 and
    // is printed as number 5.
    EXPECT_EQ(log.remotoRecordTimes, 1004u);
    EXPECT_EQ(log.fcExitTimes, 1005u);
    EXPECT_EQ(log.printTimes, 1006u);
    EXPECT_EQ(log.datePrintTimes, 1007u);
    EXPECT_EQ(log.threeDLutPrintTimes, 1009u);
    EXPECT_EQ(log.filterB10PrintTimes, 1030u);
    EXPECT_EQ(log.appVersionUPTimes, 1036u);
    EXPECT_EQ(log.toString(), "\nSub Totals\n" + kRule +
        "\n1.RecordTimes          : 1000"
        "\n2.Favorite1RecordTimes : 1001"
        "\n3.Favorite2RecordTimes : 1002"
        "\n4.Favorite3RecordTimes : 1003"
        "\n5.RemotoRecordTimes : 1004"
        "\n6.FCExitTimes       : 1005"
        "\n7.PrintTimes        : 1006"
        "\n8.DatePrintTimes    : 1007"
        "\n9.RemotoPrintTimes  : 1008"
        "\n10.3dlutPrintTimes  : 1009"
        "\n11.DoubleDensityPrintTimes : 1010"
        "\n12.FilterA01PrintTimes : 1011"
        "\n13.FilterA02PrintTimes : 1012"
        "\n14.FilterA03PrintTimes : 1013"
        "\n15.FilterA04PrintTimes : 1014"
        "\n16.FilterA05PrintTimes : 1015"
        "\n17.FilterA06PrintTimes : 1016"
        "\n18.FilterA07PrintTimes : 1017"
        "\n19.FilterA08PrintTimes : 1018"
        "\n20.FilterA09PrintTimes : 1019"
        "\n21.FilterA10PrintTimes : 1020"
        "\n22.FilterB01PrintTimes : 1021"
        "\n23.FilterB02PrintTimes : 1022"
        "\n24.FilterB03PrintTimes : 1023"
        "\n25.FilterB04PrintTimes : 1024"
        "\n26.FilterB05PrintTimes : 1025"
        "\n27.FilterB06PrintTimes : 1026"
        "\n28.FilterB07PrintTimes : 1027"
        "\n29.FilterB08PrintTimes : 1028"
        "\n30.FilterB09PrintTimes : 1029"
        "\n31.FilterB10PrintTimes : 1030"
        "\n32.Favorite1PrintTimes : 1031"
        "\n33.Favorite2PrintTimes : 1032"
        "\n34.Favorite3PrintTimes : 1033"
        "\n35.FavoriteResetTimes  : 1034"
        "\n36.CardVersionUPTimes  : 1035"
        "\n37.AppVersionUPTimes   : 1036");
}

TEST(SubTotalLogs, Vk4CountersInWireOrderWithTheirLabels) {
    const SubTotalLogInfoVk4 log(numberedCounters(39));
    // The two models order their counters differently: this one is second here but sixth in the
    // Ry57 record, so neither layout can stand in for the other.
    EXPECT_EQ(log.fcExitTimes, 1001u);
    EXPECT_EQ(log.qrPrintTimes, 1003u);
    EXPECT_EQ(log.datePrintTimes, 1004u);
    EXPECT_EQ(log.frame10PrintTimes, 1015u);
    EXPECT_EQ(log.synchronousSoundRecordTimes, 1038u);
    EXPECT_EQ(log.toString(), "\nSub Totals\n" + kRule +
        "\n1.RecordTimes    : 1000"
        "\n2.FCExitTimes    : 1001"
        "\n3.PrintTimes     : 1002"
        "\n4.QRPrintTimes   : 1003"
        "\n5.DatePrintTimes : 1004"
        "\n6.NoFramePrintTimes  : 1005"
        "\n7.Frame1PrintTimes   : 1006"
        "\n8.Frame2PrintTimes   : 1007"
        "\n9.Frame3PrintTimes   : 1008"
        "\n10.Frame4PrintTimes  : 1009"
        "\n11.Frame5PrintTimes  : 1010"
        "\n12.Frame6PrintTimes  : 1011"
        "\n13.Frame7PrintTimes  : 1012"
        "\n14.Frame8PrintTimes  : 1013"
        "\n15.Frame9PrintTimes  : 1014"
        "\n16.Frame10PrintTimes : 1015"
        "\n17.CustomFrame1PrintTimes : 1016"
        "\n18.CustomFrame2PrintTimes : 1017"
        "\n19.CustomFrame3PrintTimes : 1018"
        "\n20.NoFilterPrintTimes : 1019"
        "\n21.Filter1PrintTimes  : 1020"
        "\n22.Filter2PrintTimes  : 1021"
        "\n23.Filter3PrintTimes  : 1022"
        "\n24.Filter4PrintTimes  : 1023"
        "\n25.Filter5PrintTimes  : 1024"
        "\n26.Filter6PrintTimes  : 1025"
        "\n27.QRPositionRDPrintTimes : 1026"
        "\n28.QRPositionLUPrintTimes : 1027"
        "\n29.QRPositionRUPrintTimes : 1028"
        "\n30.QRPositionCPrintTimes  : 1029"
        "\n31.QRPositionLDPrintTimes : 1030"
        "\n32.QRBlackPrintTimes   : 1031"
        "\n33.QRRedPrintTimes     : 1032"
        "\n34.QRYellowPrintTimes  : 1033"
        "\n35.QRGreenPrintTimes   : 1034"
        "\n36.QRBluePrintTimes    : 1035"
        "\n37.QRMagentaPrintTimes : 1036"
        "\n38.AfterSoundRecordTimes       : 1037"
        "\n39.SynchronousSoundRecordTimes : 1038");
}

TEST(SubTotalLogs, CountersTheDataDoesNotHoldInFullAreZero) {
    Bytes cut = numberedCounters(37);
    // 146 bytes are 36 whole counters and two bytes of the last. Counter 35, in bytes 140 to 143,
    // is still read; the last one reads as zero, not as a value made from its half.
    cut.resize(146);
    const SubTotalLogInfoRy57 ry57(cut);
    EXPECT_EQ(ry57.cardVersionUPTimes, 1035u);
    EXPECT_EQ(ry57.appVersionUPTimes, 0u);

    // Two counters short of the 39 this record has: the last one present is number 37 with 1036,
    // and the two sound counters after it are zero.
    const SubTotalLogInfoVk4 vk4(numberedCounters(37));
    EXPECT_EQ(vk4.qrMagentaPrintTimes, 1036u);
    EXPECT_EQ(vk4.afterSoundRecordTimes, 0u);
    EXPECT_EQ(vk4.synchronousSoundRecordTimes, 0u);

    const SubTotalLogInfoVk4 empty(Bytes{});
    EXPECT_EQ(empty.recordTimes, 0u);
    // The constructor leaves the settings log null; whoever has one attaches it afterwards.
    EXPECT_EQ(empty.settingsLog, nullptr);
}

TEST(SubTotalLogs, TestValuesFillEveryCounter) {
    // 156 bytes are 39 counters of four bytes, two more than the Ry57 record reads.
    EXPECT_EQ(SubTotalLogInfoRy57::getTestValue(7).size(), 156u);
    const SubTotalLogInfoVk4 vk4(SubTotalLogInfoVk4::getTestValue(7));
    EXPECT_EQ(vk4.recordTimes, 7u);
    EXPECT_EQ(vk4.synchronousSoundRecordTimes, 7u);
    // Four different bytes show that the test value is written in the same byte order in which the
    // record reads it.
    const SubTotalLogInfoRy57 ry57(SubTotalLogInfoRy57::getTestValue(0x01020304));
    EXPECT_EQ(ry57.appVersionUPTimes, 0x01020304u);
}

TEST(SettingsLogs, TakeFavouritesOrTheExperienceFlagByReplyType) {
    SettingsLog settings;
    // The first byte is the reply type. With 0x01 the next six bytes are the favourites, 1A to 3B
    // in order, and the experience flag is left alone.
    settings.updateValues(CameraSettingsGetResponse(reply(SID::CAMERA_SETTINGS_GET, {0x01, 1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(settings.favorite1A, 1);
    EXPECT_EQ(settings.favorite3B, 6);
    EXPECT_FALSE(settings.isFavoriteExperienceEvenOnce);

    // Type 0x00 carries the experience flag instead, and the favourites from the earlier reply
    // must survive it: one log collects both kinds of reply.
    settings.updateValues(CameraSettingsGetResponse(reply(SID::CAMERA_SETTINGS_GET, {0x00, 0x01})));
    EXPECT_TRUE(settings.isFavoriteExperienceEvenOnce);
    EXPECT_EQ(settings.favorite1A, 1);
    EXPECT_EQ(settings.favorite3B, 6);

    // A reply of no known type carries favourites.
    settings.updateValues(CameraSettingsGetResponse(reply(SID::CAMERA_SETTINGS_GET, {0x07, 9})));
    EXPECT_EQ(settings.favorite1A, 9);
    // The reply ends after the first favourite, so the others are overwritten with 0 instead of
    // keeping their old values, while the flag from the reply before stays.
    EXPECT_EQ(settings.favorite1B, 0);
    EXPECT_TRUE(settings.isFavoriteExperienceEvenOnce);

    EXPECT_EQ(settings.toString(), "\n\nSettings Log\n" + kRule +
                                       "\n1.isFavoriteExperienceEvenOnce : true"
                                       "\n2.Favorite1A  : 9"
                                       "\n3.Favorite1B  : 0"
                                       "\n4.Favorite2A  : 0"
                                       "\n5.Favorite2B  : 0"
                                       "\n6.Favorite3A  : 0"
                                       "\n7.Favorite3B  : 0");
}

TEST(SubTotalLogs, TextEndsWithTheSettingsLog) {
    SubTotalLogInfoVk4 log(Bytes{});
    log.settingsLog = std::make_shared<SettingsLog>();
    const std::string text = log.toString();
    // The settings text follows the last counter directly, because it brings its own blank line
    // and heading.
    EXPECT_TRUE(text.ends_with("\n39.SynchronousSoundRecordTimes : 0" + log.settingsLog->toString())) << text;
}

TEST(DateLogs, FourByteRecordsAsDateTexts) {
    // Year since 2000, month, day and hour, one byte each: 24, 3, 15, 9 gives 2024031509. A year
    // byte of 255 is taken as it is and gives 2255. The last three bytes are no whole record and
    // are dropped.
    const DateLogInfo dates(Bytes{24, 3, 15, 9, 255, 12, 31, 23, 0, 1, 2});
    EXPECT_EQ(dates.dates, (std::vector<std::string>{"2024031509", "2255123123"}));
    EXPECT_EQ(dates.toString(), "\n1. 2024031509\n2. 2255123123");

    EXPECT_EQ(DateLogInfo(Bytes{1, 2, 3, 4, 5, 6, 7}).dates.size(), 1u);
    // No complete record gives an empty text, without even a heading.
    EXPECT_EQ(DateLogInfo(Bytes{1, 2, 3}).toString(), "");
    // The argument is a number of records here, while for the sub total records it is the value
    // put into the counters.
    EXPECT_EQ(DateLogInfo(DateLogInfo::getTestValue(2)).dates, (std::vector<std::string>{"2001010101", "2001010101"}));
}

TEST(FilterLogs, TwoByteRecordsAsFilterTexts) {
    // A byte for the A filter and one for the B filter, padded to two digits but not cut to them:
    // 100 and 5 give A100B05. The odd last byte is dropped.
    const FilterLogInfo filters(Bytes{3, 10, 0, 0, 100, 5, 7});
    EXPECT_EQ(filters.filters, (std::vector<std::string>{"A03B10", "A00B00", "A100B05"}));
    EXPECT_EQ(filters.toString(), "\n1. A03B10\n2. A00B00\n3. A100B05");
    EXPECT_EQ(FilterLogInfo(FilterLogInfo::getTestValue(3)).filters,
              (std::vector<std::string>{"A01B01", "A01B01", "A01B01"}));
    EXPECT_EQ(FilterLogInfo(Bytes{}).toString(), "");
}

} // namespace
} // namespace peliko
