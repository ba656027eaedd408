#pragma once

#include "protocol/Bytes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace peliko {

class URLUploadResponse;

// What a camera-type device uploaded for the user: a picture, a sound and a
// web address, with the upload's file name, database index and content flags.
// The upload task fills one record and hands it to the user interface. The
// file name and the web address are the device's bytes: they are kept as
// such, never used as a path and never opened.
class AudioMorviData {
public:
    AudioMorviData() = default;
    AudioMorviData(const AudioMorviData&) = delete;
    AudioMorviData& operator=(const AudioMorviData&) = delete;

    // The archive form: an XML property list of the six fields under their
    // own names, the absent ones left out.
    QByteArray encode() const;
    // A record from its archive form (XML or binary property list). Nothing
    // when the archive holds another key, a key twice, a value of another
    // type, or a number outside its field's range; a missing key leaves its
    // field at its initial value.
    static std::shared_ptr<AudioMorviData> decode(const QByteArray& coder);

    // The name, index and flags of an upload-information reply; the other fields stay.
    void setResponseData(const URLUploadResponse& response);

    bool isPictureDataAvailable() const { return (uploadFileInformation & 0x01) != 0; }
    bool isAudioDataAvailable() const { return (uploadFileInformation & 0x02) != 0; }
    bool isUrlAddressAvailable() const { return (uploadFileInformation & 0x04) != 0; }
    bool isPrintImageAvailable() const { return (uploadFileInformation & 0x08) != 0; }

    std::size_t fileNameSize() const { return fileNameData ? fileNameData->size() : 0; }
    std::size_t picSize() const { return pictureData ? pictureData->size() : 0; }
    std::size_t audioSize() const { return audioData ? audioData->size() : 0; }
    std::size_t urlSize() const { return urlData ? urlData->size() : 0; }

    // The upload's file name as UTF-8 bytes.
    std::optional<Bytes> fileNameData;
    std::optional<Bytes> pictureData;
    std::optional<Bytes> audioData;
    std::optional<Bytes> urlData;
    std::uint32_t dbIndex = 0;
    std::uint8_t uploadFileInformation = 0;
};

} // namespace peliko
