#include "PrintLookUp.h"

#include "core/RequestError.h"

namespace peliko {

Image printLookUp(const Image& image, const Peliko3DLut& table, int loadResult) {
    if (loadResult != Peliko3DLut::kLoaded || table.loadedEntryCount() != Peliko3DLut::kEntryCount) {
        throw RequestError::Descrption("Invalid image");
    }
    return table.processLut(image);
}

} // namespace peliko
