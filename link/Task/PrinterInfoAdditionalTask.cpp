#include "PrinterInfoAdditionalTask.h"

#include "protocol/Data/Request/SettingsRequests.h"
#include "protocol/Data/Response/AdditionalPrinterInfoResponse.h"

namespace peliko {

PrinterInfoAdditionalTask::PrinterInfoAdditionalTask(PelikoService& service, Callback callback)
    : Task(service), callback(std::move(callback)) {}

void PrinterInfoAdditionalTask::startTask() {
    Task::startTask();
    task = PelikoTask::PRINTER_INFO_ADITIONAL;
    startTaskDelegate();
    type = AdditionalPrinterInfoType::VOLTAGE_INFO;
    askForType();
}

void PrinterInfoAdditionalTask::askForType() {
    AdditionalPrinterInfoRequest request(type);
    send(request,
         [self = self<PrinterInfoAdditionalTask>()](const std::optional<Bytes>& data) { self->continueTask(data); });
}

void PrinterInfoAdditionalTask::continueTask(const std::optional<Bytes>& data) {
    // The reply's class looks at no command: the information type below tells an earlier request's reply.
    const ReplyReading<AdditionalPrinterInfoResponse> reading(std::nullopt,
                                                              [&] { return AdditionalPrinterInfoResponse(data); });
    if (const auto& failure = reading.failure()) {
        // A busy printer is asked again once its print is done.
        refuseReply(*failure, Refusal::endTask, [self = self<PrinterInfoAdditionalTask>()] { self->askForType(); });
        return;
    }
    const auto& reply = reading.reply();
    // Information of another type answers an earlier request, or none that was asked.
    if (reply->type() != type) {
        awaitAnotherReply();
        return;
    }
    if (type == AdditionalPrinterInfoType::VOLTAGE_INFO) {
        if (const auto& voltage = reply->voltageInfo()) {
            printerInfo->batteryVoltage = voltage->batteryVoltage;
            printerInfo->printerTemperature = voltage->printerTemperature;
        }
        type = AdditionalPrinterInfoType::COLOR_INFO;
        askForType();
        return;
    }
    if (const auto& color = reply->colorInfo()) {
        printerInfo->setColorInfo(*color);
    }
    if (callback) {
        callback(printerInfo);
    }
    closeTask(PelikoTask::PRINTER_INFO_ADITIONAL);
}

} // namespace peliko
