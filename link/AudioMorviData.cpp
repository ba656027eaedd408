/*
 * Converts a record to and from a property list and fills part of it from an upload reply. One
 * table, kDataKeys, pairs each byte field with its key and drives the writing, the reading and the
 * key check, while the two numbers are handled by name. Decoding checks the set of keys first and
 * then each value, and gives up the whole record at the first mismatch.
 */
#include "AudioMorviData.h"

#include "core/ConfigDatas/PropertyListDictionary.h"
#include "protocol/Data/Response/URLUploadResponse.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace peliko {
namespace {

constexpr auto kFileNameData = "fileNameData";
constexpr auto kPictureData = "pictureData";
constexpr auto kAudioData = "audioData";
constexpr auto kUrlData = "urlData";
constexpr auto kDbIndex = "dbIndex";
constexpr auto kUploadFileInformation = "uploadFileInformation";

using DataField = std::optional<Bytes> AudioMorviData::*;

// The field is a pointer to member, so one loop can reach the same field in whichever record it is
// applied to.
struct DataKey {
    const char* key;
    DataField field;
};

// In writing order.
constexpr std::array<DataKey, 4> kDataKeys = {{
    {kFileNameData, &AudioMorviData::fileNameData},
    {kPictureData, &AudioMorviData::pictureData},
    {kAudioData, &AudioMorviData::audioData},
    {kUrlData, &AudioMorviData::urlData},
}};

bool isArchiveKey(const std::string& key) {
    return key == kDbIndex || key == kUploadFileInformation ||
           std::any_of(kDataKeys.begin(), kDataKeys.end(), [&](const DataKey& data) { return key == data.key; });
}

// Every key is one of the record's and stands once.
bool hasOnlyArchiveKeys(const PropertyListDictionary& archive) {
    std::optional<std::vector<std::string>> stored = archive.keys();
    if (!stored) {
        return false;
    }
    std::vector<std::string>& keys = *stored;
    // Sorting puts equal keys side by side, which is what adjacent_find needs to see a duplicate.
    // An archive without keys passes and decodes to a record with its initial values.
    std::sort(keys.begin(), keys.end());
    return std::all_of(keys.begin(), keys.end(), isArchiveKey) &&
           std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

// The number under the key, its initial value 0 when the key is missing, nothing
// when the value is no integer from 0 to maximum.
std::optional<std::uint32_t> number(const PropertyListDictionary& archive, const char* key, std::uint32_t maximum) {
    if (!archive.contains(key)) {
        return 0;
    }
    const auto value = archive.integer(key);
    // Checked before any narrowing: with a maximum of 255, a stored 256 gives nothing, where a
    // cast to eight bits would turn it into 0.
    if (!value || *value < 0 || *value > maximum) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

} // namespace

QByteArray AudioMorviData::encode() const {
    PropertyListDictionary archive;
    for (const DataKey& data : kDataKeys) {
        // Only an absent field is skipped; one that is present but empty is still written.
        if (const auto& bytes = this->*data.field) {
            archive.setData(data.key,
                            QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
        }
    }
    archive.setInteger(kDbIndex, dbIndex);
    archive.setInteger(kUploadFileInformation, uploadFileInformation);
    return archive.toXml();
}

std::shared_ptr<AudioMorviData> AudioMorviData::decode(const QByteArray& coder) {
    const auto archive = PropertyListDictionary::parse(coder);
    if (!archive || !hasOnlyArchiveKeys(*archive)) {
        return nullptr;
    }
    auto record = std::make_shared<AudioMorviData>();
    for (const DataKey& data : kDataKeys) {
        // Tested first so that a missing key, which is allowed, is told apart from a value that
        // cannot be read as data, which fails the record.
        if (!archive->contains(data.key)) {
            continue;
        }
        const auto bytes = archive->data(data.key);
        if (!bytes) {
            return nullptr;
        }
        (*record).*data.field = Bytes(bytes->begin(), bytes->end());
    }
    const auto index = number(*archive, kDbIndex, std::numeric_limits<std::uint32_t>::max());
    const auto flags = number(*archive, kUploadFileInformation, std::numeric_limits<std::uint8_t>::max());
    if (!index || !flags) {
        return nullptr;
    }
    record->dbIndex = *index;
    record->uploadFileInformation = static_cast<std::uint8_t>(*flags);
    return record;
}

// The flags come from the reply and the sizes from the stored bytes, so isPictureDataAvailable()
// can be true while picSize() is still 0.
void AudioMorviData::setResponseData(const URLUploadResponse& response) {
    const std::string& fileName = response.fileName();
    fileNameData = Bytes(fileName.begin(), fileName.end());
    dbIndex = response.dbIndex();
    uploadFileInformation = response.uploadFileInformation();
}

} // namespace peliko
