#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace peliko {

// The settings the configuration file stores by raw value. A raw value outside
// a table gives no case.

// The print mode.
enum class ImageQuality {
    Rich = 0,
    Natural = 1,
};

enum class FilmType {
    VexaFilm,
};

inline constexpr std::array<FilmType, 1> kAllFilmTypes{FilmType::VexaFilm};

// The analytics consent.
enum class AgreeLogCollection {
    Agree = 0,
    Disagree = 1,
};

enum class Region {
    Europe = 0,
    US = 1,
    Chinese = 2,
    other = 3,
};

constexpr std::int64_t rawValue(ImageQuality quality) { return static_cast<std::int64_t>(quality); }
constexpr std::int64_t rawValue(AgreeLogCollection consent) { return static_cast<std::int64_t>(consent); }
constexpr std::int64_t rawValue(Region region) { return static_cast<std::int64_t>(region); }
QString rawValue(FilmType film);

std::optional<ImageQuality> imageQualityFromRawValue(std::int64_t raw);
std::optional<AgreeLogCollection> agreeLogCollectionFromRawValue(std::int64_t raw);
std::optional<Region> regionFromRawValue(std::int64_t raw);
// Only the exact text of a case gives it.
std::optional<FilmType> filmTypeFromRawValue(const QString& raw);

} // namespace peliko
