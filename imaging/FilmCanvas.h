#pragma once

#include "Image.h"

#include <optional>

namespace peliko {

constexpr int kFilmWidth = 1260;
constexpr int kFilmHeight = 840;

// The image drawn, scaled to targetWidth x targetHeight (truncated to whole
// pixels), onto a white film canvas of kFilmWidth x kFilmHeight at its
// lower-left corner; what it does not cover stays white. An image of the
// film's size covers the canvas with its own pixels. Nothing for an empty
// image or a size that is no whole pixel count.
std::optional<Image> resize(const Image& image, double targetWidth, double targetHeight);

} // namespace peliko
