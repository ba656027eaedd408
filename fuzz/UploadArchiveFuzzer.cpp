// The archive form of a camera upload record, as any program may have left
// it: decoding refuses it or gives a record, and a record's own archive
// decodes to the same record.

#include "link/AudioMorviData.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A picture or sound of an upload is capped at 32 MiB; a few MiB of archive
// reach every path of the decoder.
constexpr std::size_t kLargestInput = 4 << 20;

bool sameRecord(const peliko::AudioMorviData& a, const peliko::AudioMorviData& b) {
    return a.fileNameData == b.fileNameData && a.pictureData == b.pictureData && a.audioData == b.audioData &&
           a.urlData == b.urlData && a.dbIndex == b.dbIndex && a.uploadFileInformation == b.uploadFileInformation;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) {
        return 0;
    }
    const auto record =
        peliko::AudioMorviData::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!record) {
        return 0;
    }
    const auto again = peliko::AudioMorviData::decode(record->encode());
    if (!again || !sameRecord(*record, *again)) {
        std::abort();
    }
    return 0;
}
