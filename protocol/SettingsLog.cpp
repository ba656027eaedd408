/*
 * Keeps the latest favorite settings from camera replies and prints them as a debug table. Each
 * reply updates one of two groups, the experience flag or the six favorite values, so a complete
 * record needs both kinds of reply.
 */
#include "SettingsLog.h"

#include "protocol/Data/Response/CameraSettingsGetResponse.h"
#include "protocol/DebugText.h"

namespace peliko {

void SettingsLog::updateValues(const CameraSettingsGetResponse& response) {
    if (response.type() == CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES) {
        // An absent answer counts as false and replaces an earlier true.
        isFavoriteExperienceEvenOnce = response.isFavoriteExperienceEvenOnce().value_or(false);
        // Returning here keeps the six favorites as they were, since this kind of reply is used
        // only for the flag.
        return;
    }
    favorite1A = response.favorite1A();
    favorite1B = response.favorite1B();
    favorite2A = response.favorite2A();
    favorite2B = response.favorite2B();
    favorite3A = response.favorite3A();
    favorite3B = response.favorite3B();
}

std::string SettingsLog::toString() const {
    std::string text = debugHeading("\n\nSettings Log\n");
    appendLine(text, "1.isFavoriteExperienceEvenOnce : ", isFavoriteExperienceEvenOnce ? "true" : "false");
    appendLine(text, "2.Favorite1A  : ", std::to_string(favorite1A));
    appendLine(text, "3.Favorite1B  : ", std::to_string(favorite1B));
    appendLine(text, "4.Favorite2A  : ", std::to_string(favorite2A));
    appendLine(text, "5.Favorite2B  : ", std::to_string(favorite2B));
    appendLine(text, "6.Favorite3A  : ", std::to_string(favorite3A));
    appendLine(text, "7.Favorite3B  : ", std::to_string(favorite3B));
    return text;
}

} // namespace peliko
