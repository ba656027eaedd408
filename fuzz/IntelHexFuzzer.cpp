#include "core/RequestError.h"
#include "link/FirmwareImage.h"
#include "link/IntelHexCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Input: a firmware file. The lenient reading takes any text; the strict check
// either refuses the file or lets through one whose reading has data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Firmware files of the printers are a few hundred KiB; the checks are
    // linear, so larger inputs add time and nothing else.
    constexpr std::size_t kLargestInput = 1 << 20;
    if (size > kLargestInput) {
        return 0;
    }
    const peliko::ByteView file(data, size);
    (void)peliko::FirmwareImage::read(file);
    try {
        const peliko::FirmwareImage image = peliko::validateIntelHex(file);
        if (image.data.empty()) {
            std::abort();
        }
    } catch (const peliko::RequestError&) {
        // Refusing the file is the expected answer to most inputs.
    }
    return 0;
}
