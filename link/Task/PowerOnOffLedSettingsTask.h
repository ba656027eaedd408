#pragma once

#include "link/Task/Task.h"

#include <cstdint>

namespace peliko {

// Reads the LED pattern the printer shows when it is switched on or off, or
// writes one; the callback gets the pattern the printer then uses.
class PowerOnOffLedSettingsTask final : public Task {
public:
    using Callback = std::function<void(std::uint8_t currentLedPattern)>;

    // Writes `writeValue`.
    PowerOnOffLedSettingsTask(PelikoService& service, std::uint8_t writeValue, Callback callback);
    // Only reads.
    PowerOnOffLedSettingsTask(PelikoService& service, Callback callback);

    void startTask() override;

    std::optional<std::uint8_t> writeValue;
    Callback callback;

private:
    void processResponse(const std::optional<Bytes>& data);
};

} // namespace peliko
