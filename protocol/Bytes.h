#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace peliko {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Big-endian readers. A value that would reach past the end reads as 0 as a
// whole, so decoding a short reply never fails and never mixes in zeros.
std::uint8_t getUInt8(ByteView bytes, std::size_t index);
std::uint16_t getUInt16(ByteView bytes, std::size_t index);
std::int16_t getInt16(ByteView bytes, std::size_t index);
std::uint32_t getUInt32(ByteView bytes, std::size_t index);

// The elements from `from` to `to`, both included; empty when reversed or when
// `to` is past the end.
Bytes objects(ByteView bytes, std::size_t from, std::size_t to);
// The elements from `from` to the end; empty when `from` is past the end.
Bytes bytesFrom(ByteView bytes, std::size_t from);

// Big-endian writers of payload fields.
void appendUInt16(Bytes& bytes, std::uint16_t value);
void appendUInt32(Bytes& bytes, std::uint32_t value);

// The mask of the n low bits (n from 0 to 8), for reading bit fields as
// (byte >> position) & lowBitMask(width).
constexpr std::uint8_t lowBitMask(unsigned n) { return static_cast<std::uint8_t>((1u << n) - 1u); }

// Each byte as two upper-case hexadecimal digits, separated by one blank.
std::string hexBytes(ByteView bytes);

} // namespace peliko
