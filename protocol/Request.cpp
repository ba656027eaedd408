/*
 * Builds an outgoing frame from a service code and payload bytes, and formats frames for the log.
 * The constructor prepares the header, derived commands add to the payload, and build() joins both
 * and closes the frame with a checksum. Any change to the length or payload belongs before
 * build(), because the checksum covers both.
 */
#include "Request.h"

#include "core/Log.h"

#include <numeric>

namespace peliko {
namespace {
constexpr std::uint8_t kSignature[] = {0x41, 0x62};
constexpr std::size_t kLongFrame = 30;
} // namespace

// The length goes high byte first: 300 (0x012C) is stored as 0x01, 0x2C.
Request::Request(SID sid)
    : header_{kSignature[0], kSignature[1], static_cast<std::uint8_t>(sid.requestLength >> 8),
              static_cast<std::uint8_t>(sid.requestLength & 0xFF), sid.modeMode, sid.typeCode},
      headerLength_(kHeaderLength), frameLength_(sid.requestLength), sid_(sid) {}

void Request::setFrameLength(std::uint16_t length) {
    frameLength_ = length;
    if (headerLength_ == 0) {
        return;
    }
    header_[2] = static_cast<std::uint8_t>(length >> 8);
    header_[3] = static_cast<std::uint8_t>(length & 0xFF);
    if (array_.size() >= 4) {
        array_[2] = header_[2];
        array_[3] = header_[3];
    }
}

void Request::setCheckSum() {
    // The inverted low byte of the sum makes the whole frame add up to 0xFF modulo 256. For 41 62
    // 00 07 01 02 (hex) the sum is 0xAD, so 0x52 is appended.
    const unsigned sum = std::accumulate(array_.begin(), array_.end(), 0u);
    checksum_ = static_cast<std::uint8_t>(~sum & 0xFF);
    array_.push_back(checksum_);
}

const Bytes& Request::build() {
    static const Bytes noFrame;
    if (array_.empty()) {
        // One allocation for the whole frame: header, payload and checksum byte.
        array_.reserve(headerLength_ + data.size() + 1);
        array_.assign(header_.begin(), header_.begin() + static_cast<std::ptrdiff_t>(headerLength_));
    }
    array_.insert(array_.end(), data.begin(), data.end());
    setCheckSum();
    // Only a default-constructed request on which no length was set gets here without one.
    if (!frameLength_) {
        return noFrame;
    }
    Log::fileLazily([this] { return toString(); });
    return array_;
}

ByteView Request::frame() const {
    if (array_.empty()) {
        return ByteView(header_).first(headerLength_);
    }
    return array_;
}

std::string Request::toString() const { return frameLogLine("<div><b>REQUEST: ", sid_, frame()); }

std::string Request::log() const { return "\nRequest:" + hexBytes(frame()); }

std::string frameLogLine(std::string_view prefix, const SID& sid, ByteView frame) {
    std::string line(prefix);
    line += sid.stringValue();
    line += "</b><br/>[";
    // A frame of exactly 30 bytes already takes the long form.
    if (frame.size() < kLongFrame) {
        line += hexBytes(frame);
        line += "]</div><br/><br/>";
    } else {
        line += hexBytes(frame.first(kLongFrame));
        line += "...";
        line += std::to_string(frame.back());
        line += "]<br/><br/>";
    }
    return line;
}

} // namespace peliko
