#pragma once

#include "protocol/Bytes.h"
#include "protocol/SID.h"

#include <cstdint>
#include <optional>

namespace peliko::simulator {

// What a camera holds for the user, and its upload commands: the upload's
// name, index and content flags, its picture and sound in numbered slices of
// the camera's frame size, and its web address. Completing the upload clears
// it and counts the waiting uploads down.
class CameraUploads {
public:
    struct Upload {
        // Up to 20 name bytes, padded with NUL bytes on the wire.
        Bytes fileName;
        std::uint32_t dbIndex = 0;
        // Picture (bit 0), sound (1), web address (2), print image (3).
        std::uint8_t flags = 0;
        Bytes picture;
        Bytes audio;
        Bytes url;
    };

    // The reply to an upload command; nothing for any other command.
    // `uploadNumber` is the count of waiting uploads the camera tells.
    std::optional<Bytes> answer(const SID& sid, ByteView payload, std::uint8_t& uploadNumber);

    std::optional<Upload> upload;
    // The slice size announced for a picture or a sound.
    std::uint32_t frameSize = 400;

private:
    Bytes information() const;
    Bytes announce(const SID& sid, const Bytes& content) const;
    Bytes slice(const SID& sid, const Bytes& content, ByteView payload) const;
    Bytes address() const;
    Bytes complete(ByteView payload, std::uint8_t& uploadNumber);
};

} // namespace peliko::simulator
