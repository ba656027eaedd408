/*
 * Turns stored raw values back into enum cases, giving nothing for values that match no case.
 */
#include "SettingEnumerations.h"

namespace peliko {
namespace {

template <typename Enum>
std::optional<Enum> inRange(std::int64_t raw, Enum last) {
    // Works because the cases count up from 0 without gaps, so last is the only upper bound
    // needed. For Region, 3 gives other and 4 gives nothing.
    if (raw < 0 || raw > static_cast<std::int64_t>(last)) {
        return std::nullopt;
    }
    return static_cast<Enum>(raw);
}

} // namespace

// Ignores its argument, as there is one film; a second one needs its own text, or
// filmTypeFromRawValue returns the first for both.
QString rawValue(FilmType) { return QStringLiteral("Vexa Film"); }

std::optional<ImageQuality> imageQualityFromRawValue(std::int64_t raw) { return inRange(raw, ImageQuality::Natural); }

std::optional<AgreeLogCollection> agreeLogCollectionFromRawValue(std::int64_t raw) {
    return inRange(raw, AgreeLogCollection::Disagree);
}

std::optional<Region> regionFromRawValue(std::int64_t raw) { return inRange(raw, Region::other); }

std::optional<FilmType> filmTypeFromRawValue(const QString& raw) {
    for (const FilmType film : kAllFilmTypes) {
        if (raw == rawValue(film)) {
            return film;
        }
    }
    return std::nullopt;
}

} // namespace peliko
