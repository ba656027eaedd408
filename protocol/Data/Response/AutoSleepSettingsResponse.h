/*
 * Holds the four 16-bit sleep times of one reply, set during construction and only read
 * afterwards.
 */
#pragma once

#include "protocol/Data/Response/CommandResponse.h"

namespace peliko {

// The printer's four sleep times, the answer to AUTO_SLEEP_SETTINGS.
class AutoSleepSettingsResponse final : public CommandResponse {
public:
    // Passes Validation::command to the base, so validate() throws for a reply that carries
    // another command.
    explicit AutoSleepSettingsResponse(const std::optional<Bytes>& data);

    std::uint16_t autoSleepTime1() const { return autoSleepTime1_; }
    std::uint16_t autoSleepTime2() const { return autoSleepTime2_; }
    std::uint16_t autoSleepTime3() const { return autoSleepTime3_; }
    std::uint16_t autoSleepTime4() const { return autoSleepTime4_; }

private:
    // These have no default values, so the constructor's initializer list has to set each of them.
    std::uint16_t autoSleepTime1_;
    std::uint16_t autoSleepTime2_;
    std::uint16_t autoSleepTime3_;
    std::uint16_t autoSleepTime4_;
};

} // namespace peliko
