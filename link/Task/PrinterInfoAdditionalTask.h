#pragma once

#include "link/Task/Task.h"
#include "protocol/PelikoAdditionalPrinterInfo.h"

namespace peliko {

// The printer's additional information: its voltage and temperature, then its
// colour information, delivered together in one record to the callback.
class PrinterInfoAdditionalTask final : public Task {
public:
    using Callback = std::function<void(const std::shared_ptr<PelikoAdditionalPrinterInfo>& info)>;

    PrinterInfoAdditionalTask(PelikoService& service, Callback callback);

    void startTask() override;

    Callback callback;
    // The information asked for last.
    AdditionalPrinterInfoType type = AdditionalPrinterInfoType::VOLTAGE_INFO;
    std::shared_ptr<PelikoAdditionalPrinterInfo> printerInfo = std::make_shared<PelikoAdditionalPrinterInfo>();

private:
    void askForType();
    void continueTask(const std::optional<Bytes>& data);
};

} // namespace peliko
