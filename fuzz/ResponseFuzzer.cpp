#include "core/PelikoError.h"
#include "protocol/Response.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const peliko::Response response(peliko::Bytes(data, data + size));
        (void)response.toString();
        response.validate();
    } catch (const peliko::PelikoError&) {
        // Refusing a frame is the expected answer to most inputs.
    }
    return 0;
}
