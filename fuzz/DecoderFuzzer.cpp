#include "core/PelikoError.h"
#include "protocol/AutoSleepInfo.h"
#include "protocol/CameraLogLists.h"
#include "protocol/Data/Response/AdditionalPrinterInfoResponse.h"
#include "protocol/Data/Response/AutoSleepSettingsResponse.h"
#include "protocol/Data/Response/CameraInfoResponse.h"
#include "protocol/Data/Response/CameraLogResponses.h"
#include "protocol/Data/Response/CameraSettingsGetResponse.h"
#include "protocol/Data/Response/InfoResponses.h"
#include "protocol/Data/Response/PowerOnOffLedSettingsResponse.h"
#include "protocol/Data/Response/PrintImageResponse.h"
#include "protocol/Data/Response/PrinterHeadLightCorrectInfoResponse.h"
#include "protocol/Data/Response/PrinterOriginalsResponse.h"
#include "protocol/Data/Response/URLUploadResponse.h"
#include "protocol/PelikoAdditionalPrinterInfo.h"
#include "protocol/PelikoCameraInfo.h"
#include "protocol/PelikoInfo.h"
#include "protocol/PelikoPrinterInfo.h"
#include "protocol/SettingsLog.h"
#include "protocol/SubTotalLogInfo.h"
#include "protocol/Utf8.h"

#include <cstddef>
#include <cstdint>

// Input: one selector byte (which command the decoders that take one expect,
// and which identity string is asked for), then the rest. The rest is decoded
// twice: as a frame as it stands, and as the fields of an intact frame built
// around it (stated length, mode, type, result, payload), so that the
// decoders get past parsing. Every record update reads the rest as a payload.
namespace {

using namespace peliko;

constexpr SID kCommands[] = {
#define PELIKO_SERVICE_CODE(name, mode, type, request, response) SID::name,
#include "protocol/ServiceCodes.def"
#undef PELIKO_SERVICE_CODE
    SID::UNKNOWN,
};

template <typename Step>
void attempt(Step step) {
    try {
        step();
    } catch (const PelikoError&) {
        // Refusing a reply or a printer state is an expected answer.
    }
}

// Whether the frame parses and passes the base checks. Every reply class
// parses and validates through the base first, so a frame the base refuses is
// refused by all of them in the same way and need not be tried on each:
// throwing dominates the cost of a run.
struct BaseVerdict {
    bool parses = false;
    bool valid = false;
};

BaseVerdict baseVerdict(const Bytes& frame) {
    BaseVerdict verdict;
    attempt([&] {
        const Response response(frame);
        verdict.parses = true;
        response.validate();
        verdict.valid = true;
    });
    return verdict;
}

template <typename Reply, typename... Leading>
void decode(const Bytes& frame, bool validate, Leading... leading) {
    attempt([&] {
        const Reply reply(leading..., frame);
        (void)reply.toString();
        if (validate) {
            reply.validate();
        }
    });
}

Bytes intactFrame(const Bytes& fields) {
    Bytes frame{0x61, 0x42};
    frame.insert(frame.end(), fields.begin(), fields.end());
    while (frame.size() < 7) {
        frame.push_back(0x00);
    }
    unsigned sum = 0;
    for (const auto byte : frame) {
        sum += byte;
    }
    frame.push_back(static_cast<std::uint8_t>(~sum & 0xFF));
    return frame;
}

void decodeEveryReply(const Bytes& frame, const SID& expected, DEVICE_INFO_SERVICE_TYPE identity) {
    const BaseVerdict base = baseVerdict(frame);
    if (!base.parses) {
        return;
    }
    const bool v = base.valid;
    const auto now = PrintImageResponse::Clock::time_point{};
    decode<AdditionalPrinterInfoResponse>(frame, v);
    decode<AutoSleepSettingsResponse>(frame, v);
    decode<CameraLogDateResponse>(frame, v, expected);
    decode<CameraLogFilterResponse>(frame, v, expected);
    decode<CameraLogSubTotalResponse>(frame, v, expected);
    decode<CameraSettingsGetResponse>(frame, v);
    decode<CameraInfoResponse>(frame, v, expected);
    decode<SupportFunctionVersionRespose>(frame, v);
    decode<PelikoInfoResponse>(frame, v, identity);
    decode<SupportFunctionInfoRespose>(frame, v);
    decode<PowerOnOffLedSettingsResponse>(frame, v);
    decode<PrinterHeadLightCorrectInfoResponse>(frame, v);
    decode<PrinterOriginalsResponse>(frame, v);
    decode<URLUploadResponse>(frame, v, expected);
    decode<LiveViewResponse>(frame, v, expected);
    attempt([&] {
        const FirmwareResponse reply(expected, frame, now);
        if (v) {
            reply.validate();
        }
    });
    attempt([&] {
        AutoSleepInfo sleep(AutoSleepSettingsMode::GET_CURRENT_SLEEP_SETTING);
        sleep.setData(AutoSleepSettingsResponse(frame));
    });
    attempt([&] {
        SettingsLog settings;
        settings.updateValues(CameraSettingsGetResponse(frame));
        (void)settings.toString();
    });
    attempt([&] {
        const AdditionalPrinterInfoResponse reply(frame);
        PelikoAdditionalPrinterInfo additional;
        if (reply.colorInfo()) {
            additional.setColorInfo(*reply.colorInfo());
        }
    });
}

void updateEveryRecord(const Bytes& payload) {
    PelikoInfo info;
    info.updateVersionDetails(payload);
    info.updateImageDetails(payload);
    for (const std::uint16_t characteristic : {0x2A29, 0x2A24, 0x2A28, 0x2A26}) {
        info.deviceInfo->updateDeviceInformation(BluetoothUuid::fromShort(characteristic), payload);
    }
    (void)info.toString();

    PelikoPrinterInfo printer;
    printer.updateBatteryInfo(payload);
    printer.updatePrinterInfo(payload);
    attempt([&] { printer.isPrinterReady(false); });
    attempt([&] { printer.isPrinterReady(true); });
    attempt([&] { printer.isBatteryChargeExist(); });

    PelikoCameraInfo camera;
    camera.updateBatteryInfo(payload);
    camera.updateCameraInfo(payload);

    SubTotalLogInfoRy57 ry57(payload);
    ry57.settingsLog = std::make_shared<SettingsLog>();
    (void)ry57.toString();
    (void)SubTotalLogInfoVk4(payload).toString();
    (void)DateLogInfo(payload).toString();
    (void)FilterLogInfo(payload).toString();
    (void)utf8Text(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const SID& expected = kCommands[data[0] % std::size(kCommands)];
    const auto& identities = RawValueCases<DEVICE_INFO_SERVICE_TYPE>::cases;
    const DEVICE_INFO_SERVICE_TYPE identity = identities[data[0] % std::size(identities)];
    const Bytes rest(data + 1, data + size);
    decodeEveryReply(rest, expected, identity);
    decodeEveryReply(intactFrame(rest), expected, identity);
    updateEveryRecord(rest);
    return 0;
}
