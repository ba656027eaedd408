/*
 * Maps the table file for a single call and runs the image through it; a missing path and a failed
 * mapping end in the same error.
 */
#include "PrintLookUp.h"

#include "core/RequestError.h"
#include "imaging/MappedLutFile.h"

namespace peliko {

Image printLookUp(const Image& image, const std::optional<QString>& tableFile) {
    const auto table = tableFile ? MappedLutFile::map(*tableFile) : std::nullopt;
    if (!table) {
        throw RequestError::Descrption("Invalid image");
    }
    return table->processLut(image);
}

} // namespace peliko
