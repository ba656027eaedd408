#pragma once

#include "imaging/Image.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace peliko {

// The film canvas a print starts from, or why there is none.
struct PrintCanvas {
    std::optional<Image> image;
    std::string failure;
};

// The corrected image turned by `degrees` and cropped to the film (bicubic,
// as the main view shows it), then put on the film canvas. Thread-safe.
PrintCanvas printCanvas(const QByteArray& corrected, double degrees);

} // namespace peliko
