/*
 * Decodes one of two layouts, chosen by the first payload byte: a single yes-or-no flag, or six
 * favourite values.
 */
#include "CameraSettingsGetResponse.h"

namespace peliko {

CameraSettingsGetResponse::CameraSettingsGetResponse(const std::optional<Bytes>& data)
    : CommandResponse(data, SID::CAMERA_SETTINGS_GET, Validation::base) {
    // Needed because Validation::base leaves the command unchecked.
    refuseOtherCommand();
    const ByteView p = payload();
    const std::uint8_t kind = getUInt8(p, 0);
    if (kind == 0) {
        type_ = CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES;
        isFavoriteExperienceEvenOnce_ = getUInt8(p, 1) != 0;
        // Leaves the favourites at 0, as this layout does not carry them.
        return;
    }
    // An unknown kind leaves type_ empty, but the six values are still read.
    type_ = fromRawValue<CameraSettingsGetType>(kind);
    favorite1A_ = getUInt8(p, 1);
    favorite1B_ = getUInt8(p, 2);
    favorite2A_ = getUInt8(p, 3);
    favorite2B_ = getUInt8(p, 4);
    favorite3A_ = getUInt8(p, 5);
    favorite3B_ = getUInt8(p, 6);
}

} // namespace peliko
