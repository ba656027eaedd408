#include "platform/bluetooth/virtualradio/RadioLineBuffer.h"
#include "platform/bluetooth/virtualradio/RadioMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Whatever a line parses to must read back unchanged from its own encoding.
template <typename Message>
void checkRoundTrip(const peliko::radio::ParsedLine<Message>& parsed,
                    peliko::radio::ParsedLine<Message> (*parse)(std::string_view)) {
    if (!parsed.message) {
        return;
    }
    if (parse(peliko::radio::encode(*parsed.message)).message != parsed.message) {
        std::abort();
    }
}

} // namespace

// The bytes arrive as a radio connection's stream, cut into lines as the
// application cuts them; every line is read both as an event and as a command.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    peliko::radio::RadioLineBuffer lines(4096);
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    const std::size_t half = size / 2;
    if (!lines.append(stream.substr(0, half)) || !lines.append(stream.substr(half))) {
        return 0;
    }
    while (const auto line = lines.nextLine()) {
        checkRoundTrip(peliko::radio::parseRadioEvent(*line), &peliko::radio::parseRadioEvent);
        checkRoundTrip(peliko::radio::parseRadioCommand(*line), &peliko::radio::parseRadioCommand);
    }
    return 0;
}
