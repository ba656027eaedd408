/*
 * Checks the records that keep what a device has told about itself: functions and versions,
 * identity, battery, printer and camera state, and sleep times. Most tests feed raw payloads to an
 * update method and read the fields back, often several payloads in a row, since it matters which
 * fields a short or different payload resets and which it leaves. The battery and printer payloads
 * meet again in the readiness check, which reads the stored fields and throws a PelikoError for
 * the first rule that refuses printing. That check is also tested with fields set directly, so its
 * rules don't depend on the decoding.
 */
#include "core/PelikoError.h"
#include "protocol/AutoSleepInfo.h"
#include "protocol/PelikoAdditionalPrinterInfo.h"
#include "protocol/PelikoCameraInfo.h"
#include "protocol/PelikoClientInfo.h"
#include "protocol/PelikoInfo.h"
#include "protocol/PelikoPrinterInfo.h"
#include "tests/protocol/ReplyFrames.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

TEST(PelikoInfoRecord, VersionsComeFromTheirBytesAndShortPayloadsResetTheRest) {
    PelikoInfo info;
    // Byte 0 holds the function flags, one bit each from the lowest: print, live view, URL upload,
    // frame image, camera log. 0x15 is binary 10101, so the first, third and fifth are available.
    // The bytes after it are the versions.
    info.updateVersionDetails(Bytes{0x15, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(info.supportFunctionInfo, 0x15);
    EXPECT_EQ(info.deviceInfoVersion, 1);
    EXPECT_EQ(info.supportImageInfoVersion, 2);
    EXPECT_EQ(info.batteryInfoVersion, 3);
    EXPECT_EQ(info.printerFunctionInfoVersion, 4);
    EXPECT_EQ(info.printerHistoryInfoVersion, 5);
    EXPECT_EQ(info.cameraFunctionInfoVersion, 6);
    EXPECT_EQ(info.cameraHistoryInfoVersion, 7);
    EXPECT_TRUE(info.isPrintFuncAvailable());
    EXPECT_FALSE(info.isLiveViewFuncAvailable());
    EXPECT_TRUE(info.isUrlUploadFuncAvailable());
    EXPECT_FALSE(info.isFrameImageFuncAvailable());
    EXPECT_TRUE(info.isCameraLogFuncAvailable());

    // Three bytes after a full payload: the versions that are missing go back to 0, so none from
    // the previous device reply can linger. 0x0A is binary 01010, the opposite set of functions.
    info.updateVersionDetails(Bytes{0x0A, 9, 8});
    EXPECT_EQ(info.supportFunctionInfo, 0x0A);
    EXPECT_EQ(info.deviceInfoVersion, 9);
    EXPECT_EQ(info.supportImageInfoVersion, 8);
    EXPECT_EQ(info.batteryInfoVersion, 0);
    EXPECT_EQ(info.printerHistoryInfoVersion, 0);
    EXPECT_EQ(info.cameraFunctionInfoVersion, 0);
    EXPECT_EQ(info.cameraHistoryInfoVersion, 0);
    EXPECT_FALSE(info.isPrintFuncAvailable());
    EXPECT_TRUE(info.isLiveViewFuncAvailable());
    EXPECT_TRUE(info.isFrameImageFuncAvailable());
}

TEST(PelikoInfoRecord, ImageSupportKeepsTheJpegSizeForOtherPictureTypes) {
    PelikoInfo info;
    // After the first byte come width 0x04EC = 1260, height 0x0348 = 840, the picture type, the
    // option byte and a four-byte size, 0x00032C00 = 207872.
    info.updateImageDetails(Bytes{0x00, 0x04, 0xEC, 0x03, 0x48, 0x02, 0x08, 0x00, 0x03, 0x2C, 0x00});
    EXPECT_EQ(info.supportImageSizeWidth, 1260);
    EXPECT_EQ(info.supportImageSizeHeight, 840);
    EXPECT_EQ(info.supportPictureType, PICTURE_TYPE::PICINF_PICTYPE_JPEG);
    EXPECT_EQ(info.supportPictureOption, 0x08);
    EXPECT_TRUE(info.is3DLutAvailable());
    EXPECT_EQ(info.supportJpegSize, 207872);

    // The type is PNG, so the four size bytes are not taken and the size from the JPEG reply
    // before stays. Width, height and option are replaced.
    info.updateImageDetails(Bytes{0x00, 0x00, 0x10, 0x00, 0x20, 0x04, 0x10, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(info.supportPictureType, PICTURE_TYPE::PICINF_PICTYPE_PNG);
    EXPECT_FALSE(info.is3DLutAvailable());
    EXPECT_EQ(info.supportJpegSize, 207872);

    // 3 is no known picture type and gives NONE; the option byte is missing and reads as 0.
    info.updateImageDetails(Bytes{0x00, 0x00, 0x10, 0x00, 0x20, 0x03});
    EXPECT_EQ(info.supportPictureType, PICTURE_TYPE::PICINF_PICTYPE_NONE);
    EXPECT_EQ(info.supportPictureOption, 0);

    // A JPEG reply with just two of the four size bytes: the size reads as 0 as a whole and
    // replaces the old one, unlike for the other types.
    info.updateImageDetails(Bytes{0x00, 0x00, 0x10, 0x00, 0x20, 0x02, 0x00, 0x00, 0x01});
    EXPECT_EQ(info.supportJpegSize, 0);
}

TEST(PelikoInfoRecord, DebugTable) {
    PelikoInfo info;
    // 0x1D is binary 11101: live view, the second bit, is the one function missing. The table
    // prints the byte in hex.
    info.updateVersionDetails(Bytes{0x1D, 1, 2, 3, 4, 5, 6, 7});
    info.deviceInfo->manufactureName = "VORTALUX";
    info.deviceInfo->modelNumber = "QZ731";
    info.deviceInfo->serialNumber = "S1";
    info.deviceInfo->hardwareRevision = "H";
    info.deviceInfo->firmwareRevision = "F";
    info.deviceInfo->softwareRevision = "W";
    const std::string rule(35, '-');
    EXPECT_EQ(info.toString(), "\nPeliko Info\n" + rule +
                                   "\n1.SupportFuncInfo              : 1D"
                                   "\n    1.1 PrintFunctionAvailable : true"
                                   "\n    1.2 LiveViewAvailable      : false"
                                   "\n    1.3 UrlUploadAvailable     : true"
                                   "\n    1.4 FrameSetAvailable      : true"
                                   "\n    1.5 CameraLogAvailable     : true"
                                   "\n2.DeviceInfoVersion            : 1"
                                   "\n3.SupportImgInfoVersion        : 2"
                                   "\n4.BatteryInfoVersion           : 3"
                                   "\n5.PrinterFuncInfoVersion       : 4"
                                   "\n6.PrinterHistoryInfoVersion    : 5"
                                   "\n7.CameraFuncInfoVersion        : 6"
                                   "\n8.CameraHistoryInfoVersion     : 7"
                                   "\n9.ManufacturerName  : VORTALUX"
                                   "\n10.ModelNumber      : QZ731"
                                   "\n11.SerialNumber     : S1"
                                   "\n12.HwRevision       : H"
                                   "\n13.FwRevision       : F"
                                   "\n14.SwRevision       : W");

    // The identity is held by a pointer that may be empty; the table then keeps its lines and
    // leaves the values blank.
    info.deviceInfo.reset();
    EXPECT_TRUE(info.toString().ends_with("\n9.ManufacturerName  : \n10.ModelNumber      : \n11.SerialNumber     : "
                                          "\n12.HwRevision       : \n13.FwRevision       : \n14.SwRevision       : "));
}

// A battery payload and what it must decode to. After the first byte come the level with the
// charging flag, the charge in percent, the charger type and the charge state.
struct BatteryCase {
    Bytes payload;
    BATTERY_LEVEL level;
    bool charging;
    int amount;
    CHARGER_TYPE charger;
    CHARGE_STATE state;
};

// Both the printer and the camera record decode the battery reply the same way.
TEST(BatteryRecords, DecodeLevelChargeChargerAndState) {
    using Level = BATTERY_LEVEL;
    using Charger = CHARGER_TYPE;
    using State = CHARGE_STATE;
    // The level is in the low three bits of its byte and charging is bit 3: 0x0B is 8 + 3, full
    // and charging, and the upper half of 0xF1 is ignored. Charges from 95 on count as 100, so 94
    // stays and 95 and 200 become 100. The state is the low half of its byte, so 0xF7 reads as 7.
    // Missing bytes read as 0, which means a failing battery, not an absent one.
    const BatteryCase cases[] = {
        {{0x01, 0x02, 50, 0x01, 0x03}, Level::BATTERY_HALF, false, 50, Charger::SDP_500_mA,
         State::RAPID_CHARGING_IN_PROGRESS},
        {{0x01, 0x0B, 94, 0x08, 0xF7}, Level::BATTERY_FULL, true, 94, Charger::OTHER_CHARGE, State::FAILURE_OCCURED},
        {{0x01, 0x0E, 95, 0x09, 0x08}, Level::NO_BATTERY, true, 100, Charger::UNKNOWN, State::UNKNOWN},
        {{0x01, 0x05, 200, 0x0A, 0x09}, Level::NO_BATTERY, false, 100, Charger::UNKNOWN, State::UNKNOWN},
        {{0x01, 0xF1, 5, 0x06, 0x10}, Level::BATTERY_LOW, false, 5, Charger::APPLE_CHARGE_2A_1_5_mA, State::STOP},
        {{0x01}, Level::BATTERY_NG, false, 0, Charger::NON_ATTACHMENT, State::STOP},
        {{}, Level::BATTERY_NG, false, 0, Charger::NON_ATTACHMENT, State::STOP},
    };
    for (const BatteryCase& c : cases) {
        SCOPED_TRACE(hexBytes(c.payload));
        PelikoPrinterInfo printer;
        PelikoCameraInfo camera;
        // The casts give both pointers one type, which the braced list needs, and send the calls
        // through the shared base.
        for (BatteryRecord* record : {static_cast<BatteryRecord*>(&printer), static_cast<BatteryRecord*>(&camera)}) {
            record->updateBatteryInfo(c.payload);
            EXPECT_EQ(record->batteryRemainingAmountType, c.level);
            EXPECT_EQ(record->isCharging(), c.charging);
            EXPECT_EQ(record->batteryRemainingAmount, c.amount);
            EXPECT_EQ(record->chargerType, c.charger);
            EXPECT_EQ(record->chargeState, c.state);
        }
    }
}

TEST(PrinterRecord, StartsWithItsDefaults) {
    const PelikoPrinterInfo printer;
    EXPECT_EQ(printer.printerErrorType, PRINTER_ERROR_TYPE::UNKNOWN);
    EXPECT_EQ(printer.resultPrintRequest, PRINTER_PRINT_OR_DISCRAGE_RESULT::NORMAL_TERMINATION);
    // A fresh record says there is no battery, while an empty battery payload decodes to
    // BATTERY_NG. The readiness check refuses both.
    EXPECT_EQ(printer.batteryRemainingAmountType, BATTERY_LEVEL::NO_BATTERY);
    EXPECT_EQ(printer.chargerType, CHARGER_TYPE::UNKNOWN);
    EXPECT_EQ(printer.chargeState, CHARGE_STATE::UNKNOWN);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(printer.originals, nullptr);
    EXPECT_FALSE(printer.originals->isCapture());
}

TEST(PrinterRecord, FunctionPayloadGivesFilmCoverBusyAndErrorWord) {
    PelikoPrinterInfo printer;
    // The film count is the low half of byte 1, so 0xF3 gives 3. Byte 2 has a flag each for the
    // open cover, busy and error in bits 0 to 2, all set in 0x07. Then come the print result, the
    // print time, to which 3 is added (0x0C gives 15), and the four-byte error word.
    printer.updatePrinterInfo(Bytes{0x02, 0xF3, 0x07, 0x02, 0x0C, 0x00, 0x00, 0x00, 0x41});
    EXPECT_EQ(printer.filmRemaining, 3);
    EXPECT_TRUE(printer.isBackDoorOpen());
    EXPECT_TRUE(printer.isOperational());
    EXPECT_TRUE(printer.hasError());
    EXPECT_EQ(printer.resultPrintRequest, PRINTER_PRINT_OR_DISCRAGE_RESULT::NO_FILM);
    EXPECT_EQ(printer.printTime, 15);
    EXPECT_EQ(printer.printerErrorType, PRINTER_ERROR_TYPE::DOOR_OPEN);

    // With the error flag off the error kind keeps its value.
    printer.updatePrinterInfo(Bytes{0x02, 0x0A, 0x02, 0x55, 0x00, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(printer.filmRemaining, 10);
    EXPECT_FALSE(printer.isBackDoorOpen());
    EXPECT_TRUE(printer.isOperational());
    EXPECT_FALSE(printer.hasError());
    EXPECT_EQ(printer.resultPrintRequest, PRINTER_PRINT_OR_DISCRAGE_RESULT::OTHER);
    EXPECT_EQ(printer.printTime, 3);
    EXPECT_EQ(printer.printerErrorType, PRINTER_ERROR_TYPE::DOOR_OPEN);

    // An error word that is not all there reads as 0.
    printer.updatePrinterInfo(Bytes{0x02, 0x05, 0x04, 0x00, 0x00, 0x00, 0x00, 0x20});
    EXPECT_EQ(printer.printerErrorType, PRINTER_ERROR_TYPE::UNKNOWN);

    // The flags and the film count fall to 0, and the print time is the bare 3 that is added to a
    // missing byte.
    printer.updatePrinterInfo(Bytes{0x02});
    EXPECT_EQ(printer.filmRemaining, 0);
    EXPECT_FALSE(printer.isOperational());
    EXPECT_EQ(printer.resultPrintRequest, PRINTER_PRINT_OR_DISCRAGE_RESULT::NORMAL_TERMINATION);
    EXPECT_EQ(printer.printTime, 3);
}

// The result the readiness check refuses with, or nothing when the printer is ready.
std::optional<PelikoResult> refusal(const PelikoPrinterInfo& printer, bool isPrinting) {
    try {
        printer.isPrinterReady(isPrinting);
        return std::nullopt;
    } catch (const PelikoError& error) {
        // Every refusal carries the same general code and supplementary code; the result code
        // alone tells the reasons apart. Another exception type is not caught here and fails the
        // test.
        EXPECT_EQ(error.errorCode(), PelikoErrorCode::PELIKO_ERROR);
        EXPECT_EQ(error.supplimentaryErrorCode(), supplementaryErrorrResult::UNKNOWN);
        return error.resultCode();
    }
}

// One state of the printer record, set field by field, and the result it must be refused with.
// isPrinting is the argument of the check, not part of the record.
struct ReadinessCase {
    const char* name;
    int amount;
    BATTERY_LEVEL level;
    bool error;
    PRINTER_ERROR_TYPE errorType;
    PRINTER_PRINT_OR_DISCRAGE_RESULT printResult;
    bool busy;
    bool coverOpen;
    int film;
    bool isPrinting;
    // Nothing when the printer is ready.
    std::optional<PelikoResult> refusal;
};

// The rules in their order; the first that applies decides.
TEST(PrinterRecord, ReadinessDecisionTable) {
    using Level = BATTERY_LEVEL;
    using Error = PRINTER_ERROR_TYPE;
    using Print = PRINTER_PRINT_OR_DISCRAGE_RESULT;
    using R = PelikoResult;
    const auto half = Level::BATTERY_HALF;
    const auto none = Error::UNKNOWN;
    const auto normal = Print::NORMAL_TERMINATION;
    // The order is battery, error flag, busy, open cover, film. A charge below 6 or a level of NG
    // or NO_BATTERY refuses whatever else is set. With the error flag on, a NO_FILM print result
    // counts as missing film, but only while not printing; otherwise the error kind decides. An
    // empty film count without an error also refuses only while not printing, so the last row is
    // ready with 0 films.
    const ReadinessCase cases[] = {
        {"ready", 50, half, false, none, normal, false, false, 5, false, {}},
        {"lowest usable charge", 6, half, false, none, normal, false, false, 5, false, {}},
        {"charge below 6 % wins over everything", 5, half, true, Error::DOOR_OPEN, normal, true, true, 0, false,
         R::BATTERY_SHORTAGE},
        {"failing battery", 80, Level::BATTERY_NG, false, none, normal, false, false, 5, false, R::BATTERY_SHORTAGE},
        {"no battery", 80, Level::NO_BATTERY, false, none, normal, false, false, 5, true, R::BATTERY_SHORTAGE},
        {"low but usable battery", 80, Level::BATTERY_LOW, false, none, normal, false, false, 5, false, {}},
        {"error with no film, not printing", 50, half, true, Error::FILM_COVER_JAMMED, Print::NO_FILM, false, false, 0,
         false, R::NO_FILM_REMAINING},
        {"error with no film while printing", 50, half, true, Error::FILM_COVER_JAMMED, Print::NO_FILM, false, false, 0,
         true, R::FILM_OR_COVER_JAMMED},
        {"error of no known kind", 50, half, true, none, Print::CANCEL, false, false, 5, false, R::OTHER_PRINT_ERROR},
        {"error wins over busy", 50, half, true, Error::HARDWARE_ABNORMALITY, normal, true, true, 5, false,
         R::HARDWARE_ABNORMALITY},
        {"busy wins over the cover", 50, half, false, none, normal, true, true, 0, false, R::PRINTER_BUSY},
        {"cover open wins over no film", 50, half, false, none, normal, false, true, 0, false, R::DOOR_OPEN},
        {"no film", 50, half, false, none, normal, false, false, 0, false, R::NO_FILM_REMAINING},
        {"no film while printing", 50, half, false, none, normal, false, false, 0, true, {}},
    };
    for (const ReadinessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row, so that nothing carries over from the row before.
        PelikoPrinterInfo printer;
        printer.batteryRemainingAmount = c.amount;
        printer.batteryRemainingAmountType = c.level;
        printer.printerErrorFlag = c.error;
        printer.printerErrorType = c.errorType;
        printer.resultPrintRequest = c.printResult;
        printer.printerOperationFlag = c.busy;
        printer.backCoverState = c.coverOpen;
        printer.filmRemaining = c.film;
        EXPECT_EQ(refusal(printer, c.isPrinting), c.refusal);
    }
}

TEST(PrinterRecord, ReadinessAfterShortPayloads) {
    PelikoPrinterInfo printer;
    // One byte is enough for an update: the level reads as NG and the charge as 0, and either of
    // them refuses.
    printer.updateBatteryInfo(Bytes{0x01});
    EXPECT_EQ(refusal(printer, false), PelikoResult::BATTERY_SHORTAGE);

    // Five bytes with the error flag: the error word is missing, so its kind is unknown.
    printer.updateBatteryInfo(Bytes{0x01, 0x03, 80, 0x00, 0x00});
    printer.updatePrinterInfo(Bytes{0x02, 0x05, 0x04, 0x02, 0x00});
    EXPECT_EQ(printer.printerErrorType, PRINTER_ERROR_TYPE::UNKNOWN);
    EXPECT_EQ(refusal(printer, true), PelikoResult::OTHER_PRINT_ERROR);
    // The film count is 5, yet the answer is missing film: with the error flag on, the print
    // result 0x02 is what counts, not the count. While printing, the same state is an unknown
    // error.
    EXPECT_EQ(refusal(printer, false), PelikoResult::NO_FILM_REMAINING);
    // The same payload with a normal print result: without NO_FILM the unknown error kind decides
    // even when not printing.
    printer.updatePrinterInfo(Bytes{0x02, 0x05, 0x04, 0x00, 0x00});
    EXPECT_EQ(refusal(printer, false), PelikoResult::OTHER_PRINT_ERROR);
}

TEST(PrinterRecord, BatteryChargeCheck) {
    // Charge and level must both pass: 6 with a low battery is usable, 5 is not even when the
    // level says full, and 90 doesn't help a failing or absent battery.
    const std::tuple<int, BATTERY_LEVEL, bool> cases[] = {
        {6, BATTERY_LEVEL::BATTERY_LOW, true},   {5, BATTERY_LEVEL::BATTERY_FULL, false},
        {90, BATTERY_LEVEL::BATTERY_NG, false},  {90, BATTERY_LEVEL::NO_BATTERY, false},
        {100, BATTERY_LEVEL::BATTERY_FULL, true},
    };
    for (const auto& [amount, level, usable] : cases) {
        PelikoPrinterInfo printer;
        printer.batteryRemainingAmount = amount;
        printer.batteryRemainingAmountType = level;
        if (usable) {
            EXPECT_NO_THROW(printer.isBatteryChargeExist()) << amount;
        } else {
            EXPECT_THROW(printer.isBatteryChargeExist(), PelikoError) << amount;
        }
    }
}

TEST(CameraRecord, CameraFunctionPayload) {
    PelikoCameraInfo camera;
    EXPECT_EQ(camera.imageQualityMode, IMAGE_QUALITY_MODE::UNKNOWN);
    EXPECT_EQ(camera.selfTimerOption, TIMER_OPTION::OFF);

    // After the first byte come the frame maximum, the flash option, the image quality mode and
    // the upload number.
    camera.updateCameraInfo(Bytes{0x04, 10, 1, 1, 4});
    EXPECT_EQ(camera.maxFrameNumber, 10);
    EXPECT_EQ(camera.flashOption, FLASH_OPTION::FLASH_ON);
    EXPECT_EQ(camera.imageQualityMode, IMAGE_QUALITY_MODE::THREED_LUT_ON);
    EXPECT_EQ(camera.uploadNumber, 4);

    // Values outside the known ones are treated differently: flash 5 falls back to OFF, while
    // quality 7 becomes UNKNOWN. The missing upload number replaces the old 4 with 0.
    camera.updateCameraInfo(Bytes{0x04, 10, 5, 7});
    EXPECT_EQ(camera.flashOption, FLASH_OPTION::OFF);
    EXPECT_EQ(camera.imageQualityMode, IMAGE_QUALITY_MODE::UNKNOWN);
    EXPECT_EQ(camera.uploadNumber, 0);

    // Missing bytes read as 0: the image quality is then off, not unknown.
    camera.updateCameraInfo(Bytes{0x04});
    EXPECT_EQ(camera.maxFrameNumber, 0);
    EXPECT_EQ(camera.flashOption, FLASH_OPTION::FLASH_AUTO);
    EXPECT_EQ(camera.imageQualityMode, IMAGE_QUALITY_MODE::THREED_LUT_OFF);
}

struct IdentityCase {
    // Names the row in a failure message. A value of nullopt stands for a characteristic that came
    // without data, which is not the same as empty data.
    const char* name;
    BluetoothUuid characteristic;
    std::optional<Bytes> value;
    // Manufacturer, model, software revision, firmware revision after the update.
    std::array<std::string, 4> expected;
};

TEST(DeviceIdentity, DeviceInformationStrings) {
    const auto uuid = [](const char* text) { return BluetoothUuid::parse(text).value(); };
    // The four strings are cleaned in different ways: the manufacturer is put in upper case, the
    // model loses blanks and NULs, and the software revision loses its NUL but keeps its leading
    // blank. In the row that is not UTF-8, 0xC3 must be followed by a byte from 0x80 to 0xBF and
    // 0x28 is none, so the model becomes empty. Without a value the old text stays. A
    // characteristic is matched by its whole UUID: the long form of 2A26 is accepted, but a vendor
    // UUID that merely begins with 00002A29 changes nothing.
    const IdentityCase cases[] = {
        {"manufacturer in upper case", uuid("2A29"), Bytes{'V', 'o', 'r', 't', 'a', 'l', 'u', 'x', 0x00},
         {"VORTALUX", "old", "old", "old"}},
        {"model without blanks and NULs", uuid("2A24"), Bytes{'Q', 'Z', '7', ' ', '3', '1', 0x00, 0x00},
         {"old", "QZ731", "old", "old"}},
        {"software revision as it stands", uuid("2A28"), Bytes{' ', '1', '.', '0', 0x00},
         {"old", "old", " 1.0", "old"}},
        {"firmware revision", uuid("00002a26-0000-1000-8000-00805f9b34fb"), Bytes{'0', '1', '0', '2'},
         {"old", "old", "old", "0102"}},
        {"not UTF-8", uuid("2A24"), Bytes{'Q', 0xC3, 0x28}, {"old", "", "old", "old"}},
        {"no value", uuid("2A29"), std::nullopt, {"old", "old", "old", "old"}},
        {"serial number characteristic", uuid("2A25"), Bytes{'S', '1'}, {"old", "old", "old", "old"}},
        {"vendor characteristic of the same digits", uuid("00002A29-3C17-D293-8E48-14FE2E4DA212"), Bytes{'X'},
         {"old", "old", "old", "old"}},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        PelikoDeviceInfo identity;
        // All four start as "old", so a row also shows which fields the update must leave alone.
        identity.manufactureName = identity.modelNumber = identity.softwareRevision = identity.firmwareRevision = "old";
        identity.updateDeviceInformation(c.characteristic, c.value);
        EXPECT_EQ(identity.manufactureName, c.expected[0]);
        EXPECT_EQ(identity.modelNumber, c.expected[1]);
        EXPECT_EQ(identity.softwareRevision, c.expected[2]);
        EXPECT_EQ(identity.firmwareRevision, c.expected[3]);
    }
}

TEST(DeviceIdentity, ModelPredicatesAndIdentifier) {
    PelikoDeviceInfo identity;
    // The blank and the NUL are removed when the value is stored, which is why the exact
    // comparison with QZ731 succeeds below.
    identity.updateDeviceInformation(BluetoothUuid::fromShort(0x2A24), Bytes{'Q', 'Z', '7', ' ', '3', '1', 0x00});
    identity.serialNumber = "A100";
    EXPECT_TRUE(identity.isVexa());
    EXPECT_FALSE(identity.isRy57());
    EXPECT_EQ(identity.id(), "QZ731-A100");

    // Each model satisfies one predicate, in the order isVK4, isQOX, isVexa, isRy57. The
    // comparison is exact: neither the lower case qz731 nor the longer QZ7310 is taken for QZ731.
    const std::pair<const char*, std::array<bool, 4>> models[] = {
        {"WN3", {true, false, false, false}}, {"XR-9", {false, true, false, false}},
        {"QZ731", {false, false, true, false}}, {"QZ158", {false, false, false, true}},
        {"qz731", {false, false, false, false}}, {"QZ7310", {false, false, false, false}},
    };
    for (const auto& [model, expected] : models) {
        identity.modelNumber = model;
        const std::array<bool, 4> actual{identity.isVK4(), identity.isQOX(), identity.isVexa(), identity.isRy57()};
        EXPECT_EQ(actual, expected) << model;
    }
}

TEST(OtherRecords, ClientVersionsAdditionalInformationAndSleepTimes) {
    const PelikoClientInfo client;
    EXPECT_EQ(client.printerFunctionInfoVersion, 0);
    EXPECT_EQ(client.hardwareRevision, "0001");
    EXPECT_EQ(client.firmwareRevision, "0001");

    PelikoAdditionalPrinterInfo additional;
    // The first number uses the full 32 bits. The last becomes a flag that is true for 1; the 2
    // below gives false, so not every value other than zero counts as true.
    additional.setColorInfo({0xFFFFFFFF, 2, 3, 1});
    EXPECT_EQ(additional.totalNumberOfPrintAttempts, 0xFFFFFFFF);
    EXPECT_EQ(additional.batteryType, 2);
    EXPECT_EQ(additional.colorVariant, 3);
    EXPECT_TRUE(additional.varwithOrWithoutFilmPI);
    additional.setColorInfo({1, 0, 0, 2});
    EXPECT_FALSE(additional.varwithOrWithoutFilmPI);

    AutoSleepInfo sleep(AutoSleepSettingsMode::GET_CURRENT_SLEEP_SETTING);
    // Four big-endian 16-bit times: 0x003C = 60, 0x012C = 300, 0 and 5. The mode was given to the
    // constructor, and setData leaves it as it was.
    sleep.setData(
        AutoSleepSettingsResponse(reply(SID::AUTO_SLEEP_SETTINGS, {0x00, 0x3C, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x05})));
    EXPECT_EQ(sleep.mode(), AutoSleepSettingsMode::GET_CURRENT_SLEEP_SETTING);
    EXPECT_EQ(sleep.autoSleepTime1, 60);
    EXPECT_EQ(sleep.autoSleepTime2, 300);
    EXPECT_EQ(sleep.autoSleepTime3, 0);
    EXPECT_EQ(sleep.autoSleepTime4, 5);
}

} // namespace
} // namespace peliko
