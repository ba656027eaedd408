/*
 * Answers the commands by which a camera's waiting upload is described, fetched and completed.
 * Each reply is made from the one upload held, if there is one. Picture and sound share the same
 * announcing and slicing code, and only the completion command changes anything. Without an
 * upload, the information and completion commands still reply OK, while the others report a
 * sequence error.
 */
#include "CameraUploads.h"

#include "tools/simulated_printer/ReplyFrame.h"

#include <algorithm>

namespace peliko::simulator {
namespace {

constexpr std::size_t kNameLength = 20;

// A lasting empty buffer, so that answer can bind a reference to it when no upload is held,
// without copying a picture or sound.
const Bytes& noContent() {
    static const Bytes none;
    return none;
}

} // namespace

std::optional<Bytes> CameraUploads::answer(const SID& sid, ByteView payload, std::uint8_t& uploadNumber) {
    if (sid == SID::URL_UPLOAD_INFO) {
        return information();
    }
    const Bytes& picture = upload ? upload->picture : noContent();
    const Bytes& audio = upload ? upload->audio : noContent();
    if (sid == SID::URL_PICTURE_UPLOAD_START) {
        return announce(sid, picture);
    }
    if (sid == SID::URL_AUDIO_UPLOAD_START) {
        return announce(sid, audio);
    }
    if (sid == SID::URL_PICTURE_UPLOAD) {
        return slice(sid, picture, payload);
    }
    if (sid == SID::URL_AUDIO_UPLOAD) {
        return slice(sid, audio, payload);
    }
    if (sid == SID::URL_PICTURE_UPLOAD_END || sid == SID::URL_AUDIO_UPLOAD_END) {
        // Checks only that an upload is held, not that its slices were fetched.
        return replyFrame(sid, upload ? PelikoResult::OK : PelikoResult::SEQUENCE_ERROR);
    }
    if (sid == SID::URL_UPLOAD_ADDRESS) {
        return address();
    }
    if (sid == SID::URL_UPLOAD_DATA_COMPLETE) {
        return complete(payload, uploadNumber);
    }
    return std::nullopt;
}

Bytes CameraUploads::information() const {
    Bytes reply{upload ? upload->flags : std::uint8_t{0}};
    Bytes name = upload ? upload->fileName : Bytes{};
    // Pads a short name with NUL bytes and cuts a longer one, so the index after it keeps its
    // place.
    name.resize(kNameLength, 0);
    reply.insert(reply.end(), name.begin(), name.end());
    appendUInt32(reply, upload ? upload->dbIndex : 0);
    return replyFrame(SID::URL_UPLOAD_INFO, PelikoResult::OK, reply);
}

Bytes CameraUploads::announce(const SID& sid, const Bytes& content) const {
    if (!upload) {
        return replyFrame(sid, PelikoResult::SEQUENCE_ERROR);
    }
    Bytes reply{0};
    appendUInt32(reply, static_cast<std::uint32_t>(content.size()));
    appendUInt32(reply, frameSize);
    return replyFrame(sid, PelikoResult::OK, reply);
}

Bytes CameraUploads::slice(const SID& sid, const Bytes& content, ByteView payload) const {
    const std::uint64_t first = std::uint64_t{getUInt32(payload, 0)} * frameSize;
    // Empty content is announced with size 0, but any slice of it is refused here.
    if (!upload || payload.size() < 4 || first >= content.size()) {
        return replyFrame(sid, PelikoResult::SEQUENCE_ERROR);
    }
    // With frames of 400, slice 2 of 1000 bytes runs from 800 to 1000; slice 3 would start at 1200
    // and is refused.
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(first + frameSize, content.size()));
    // Sends the slice number back as it came, ahead of the data.
    Bytes reply(payload.begin(), payload.begin() + 4);
    reply.insert(reply.end(), content.begin() + static_cast<std::ptrdiff_t>(first),
                 content.begin() + static_cast<std::ptrdiff_t>(end));
    return replyFrame(sid, PelikoResult::OK, reply);
}

Bytes CameraUploads::address() const {
    if (!upload) {
        return replyFrame(SID::URL_UPLOAD_ADDRESS, PelikoResult::SEQUENCE_ERROR);
    }
    Bytes reply{1};
    reply.insert(reply.end(), upload->url.begin(), upload->url.end());
    return replyFrame(SID::URL_UPLOAD_ADDRESS, PelikoResult::OK, reply);
}

Bytes CameraUploads::complete(ByteView payload, std::uint8_t& uploadNumber) {
    // Only the upload named is done with.
    if (upload && getUInt32(payload, 0) == upload->dbIndex) {
        upload.reset();
        // The count is the caller's and unsigned; at zero it stays there instead of wrapping to
        // 255.
        if (uploadNumber > 0) {
            --uploadNumber;
        }
    }
    // OK even when the index matched nothing, so completing an upload twice does no harm to the
    // next one's data or the count, unless both have the same index.
    return replyFrame(SID::URL_UPLOAD_DATA_COMPLETE, PelikoResult::OK);
}

} // namespace peliko::simulator
