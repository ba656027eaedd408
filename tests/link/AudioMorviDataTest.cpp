/*
 * Checks a record of file name, picture, audio, web address, index and flags: how it reads a
 * device reply, how it reports sizes and flags, and how it is written to and read from a property
 * list. The round trip runs from encode() to decode(), once directly and once by way of Python,
 * which hands back the binary form. The refusal tests give decode() archives with unexpected keys,
 * types or ranges and expect a null pointer, not a partly filled record.
 */
#include "link/AudioMorviData.h"

#include "protocol/Data/Response/URLUploadResponse.h"
#include "tests/protocol/ReplyFrames.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace peliko {
namespace {

// Wraps the given keys and values in a complete XML property list, so that a case spells out just
// its dictionary entries.
QByteArray archive(const char* entries) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>") + entries +
           "</dict>\n</plist>\n";
}

// The byte fields are optional, and the comparison tells an absent field from one that is present
// but empty.
void expectSameFields(const AudioMorviData& actual, const AudioMorviData& expected) {
    EXPECT_EQ(actual.fileNameData, expected.fileNameData);
    EXPECT_EQ(actual.pictureData, expected.pictureData);
    EXPECT_EQ(actual.audioData, expected.audioData);
    EXPECT_EQ(actual.urlData, expected.urlData);
    EXPECT_EQ(actual.dbIndex, expected.dbIndex);
    EXPECT_EQ(actual.uploadFileInformation, expected.uploadFileInformation);
}

TEST(AudioMorviData, ContentFlagsAreTheLowFourBits) {
    struct Case {
        std::uint8_t flags;
        bool picture, audio, url, print;
    };
    // 0x0B has bits 0, 1 and 3 set and gives picture, audio and print; 0x04 has bit 2 set and
    // gives the web address alone. 0xF0 gives none, so the upper four bits have no influence.
    const Case cases[] = {
        {0x0B, true, true, false, true},
        {0x04, false, false, true, false},
        {0x00, false, false, false, false},
        {0xF0, false, false, false, false},
    };
    for (const Case& c : cases) {
        AudioMorviData record;
        record.uploadFileInformation = c.flags;
        // Converted to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(record.isPictureDataAvailable(), c.picture) << int(c.flags);
        EXPECT_EQ(record.isAudioDataAvailable(), c.audio) << int(c.flags);
        EXPECT_EQ(record.isUrlAddressAvailable(), c.url) << int(c.flags);
        EXPECT_EQ(record.isPrintImageAvailable(), c.print) << int(c.flags);
    }
}

TEST(AudioMorviData, SizesCountTheBytesAndAbsentFieldsAsZero) {
    AudioMorviData record;
    EXPECT_EQ(record.fileNameSize() + record.picSize() + record.audioSize() + record.urlSize(), 0u);
    record.fileNameData = Bytes(20);
    record.pictureData = Bytes(1000);
    // Present but empty, which counts 0 bytes just like an absent field.
    record.audioData = Bytes{};
    record.urlData = Bytes(3);
    EXPECT_EQ(record.fileNameSize(), 20u);
    EXPECT_EQ(record.picSize(), 1000u);
    EXPECT_EQ(record.audioSize(), 0u);
    EXPECT_EQ(record.urlSize(), 3u);
}

TEST(AudioMorviData, TakesNameIndexAndFlagsOfTheInformationReply) {
    // The name is the device's text, whatever it looks like.
    const std::string fileName = "p/..";
    // The four characters are followed by 16 zero bytes, and the record is expected to keep this
    // padding.
    Bytes name(20, 0x00);
    std::copy(fileName.begin(), fileName.end(), name.begin());
    // The 25 bytes are one of flags, 20 of name and four of index. The index has its highest byte
    // first, so 01 02 03 04 is read as 0x01020304.
    Bytes information(25, 0x00);
    information[0] = 0x05;
    std::copy(name.begin(), name.end(), information.begin() + 1);
    information[21] = 0x01;
    information[22] = 0x02;
    information[23] = 0x03;
    information[24] = 0x04;
    // The qualified name is needed, because within its own initializer reply already means the
    // variable.
    const URLUploadResponse reply(SID::URL_UPLOAD_INFO, peliko::reply(SID::URL_UPLOAD_INFO, information));

    AudioMorviData record;
    // Set beforehand to show that taking over a reply leaves the picture as it was.
    record.pictureData = Bytes{1, 2};
    record.setResponseData(reply);
    EXPECT_EQ(record.fileNameData, name);
    EXPECT_EQ(record.dbIndex, 0x01020304u);
    EXPECT_EQ(record.uploadFileInformation, 0x05);
    EXPECT_EQ(record.pictureData, (Bytes{1, 2}));
    EXPECT_FALSE(record.audioData.has_value());
}

// libplist's binary reader makes of this archive a dictionary that its own
// walk over the keys stops the process on; read from its XML form instead,
// the archive is refused like any other with a key twice.
TEST(AudioMorviData, ABinaryArchiveThatLibplistMisreadsIsRefused) {
    // Within this test the name stands for the bytes and hides the archive() helper.
    const QByteArray archive = QByteArray::fromHex(
        "62706c6973743030d60106050303040708090a0b0c696f12ffffffff4c494d475f303030312e4a50474bffd8ff616d65"
        "446174615b0c696374757265446174615f100000000000000001696c65496e666f726d6174696f6e5775726c44617461"
        "4952494646617564696f12ffffffff4c494d475f303030312e4a50474bfad8ffe070696374757265100b4f1019687474"
        "70733a2f2f6578616d706c652e696e76616c69642f7508151f27364058606a6f7c888a00000000000001010000000000"
        "00000d000000000000000000000000000000a6");
    EXPECT_EQ(AudioMorviData::decode(archive), nullptr);
}

TEST(AudioMorviData, ArchiveRoundTripKeepsEveryField) {
    // Values at the edges: a name with bytes that are not text, a picture longer than 65535 bytes,
    // audio that is present but empty, and the largest index and flags.
    AudioMorviData full;
    full.fileNameData = Bytes{'a', 0x00, 0xFF};
    full.pictureData = Bytes(70000, 0xD8);
    full.audioData = Bytes{};
    full.urlData = Bytes{'h', 't', 't', 'p', ':', '/', '/'};
    full.dbIndex = std::numeric_limits<std::uint32_t>::max();
    full.uploadFileInformation = 0xFF;
    const AudioMorviData empty;
    // The cast gives both pointers the same type; a braced list of a plain and a const pointer has
    // no common element type to deduce.
    for (const AudioMorviData* record : {static_cast<const AudioMorviData*>(&full), &empty}) {
        const auto decoded = AudioMorviData::decode(record->encode());
        ASSERT_NE(decoded, nullptr);
        expectSameFields(*decoded, *record);
    }
    // An absent field is left out of the archive, not written as empty data; this is how the two
    // stay distinct after decoding.
    EXPECT_FALSE(empty.encode().contains("pictureData"));
}

TEST(AudioMorviData, MissingKeysLeaveTheirFieldsInitial) {
    // "AQI=" is the Base64 form of the bytes 1 and 2.
    const auto record = AudioMorviData::decode(archive("<key>audioData</key><data>AQI=</data>"));
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->pictureData.has_value());
    EXPECT_EQ(record->picSize(), 0u);
    EXPECT_EQ(record->audioData, (Bytes{1, 2}));
    EXPECT_EQ(record->dbIndex, 0u);
    EXPECT_EQ(record->uploadFileInformation, 0);
}

TEST(AudioMorviData, RefusesArchivesOutsideTheSchema) {
    // A binary list with "dbIndex" twice (an XML list keeps only the last).
    const unsigned char twice[] = {
        0x62, 0x70, 0x6C, 0x69, 0x73, 0x74, 0x30, 0x30, 0xD2, 0x01, 0x02, 0x03, 0x04, 0x57, 0x64, 0x62, 0x49, 0x6E,
        0x64, 0x65, 0x78, 0x57, 0x64, 0x62, 0x49, 0x6E, 0x64, 0x65, 0x78, 0x10, 0x01, 0x10, 0x02, 0x08, 0x0D, 0x15,
        0x1D, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21,
    };
    // The entry beside the unknown key is valid, so that key alone must cause the refusal. The
    // wrongly typed values are not converted, not even 7.0 or the text "7". 4294967296 is 2 to the
    // power of 32 and 256 is 2 to the power of 8, each the first value too large for its field.
    const std::pair<const char*, QByteArray> cases[] = {
        {"no property list", QByteArray("fileNameData")},
        {"empty", QByteArray()},
        {"an array", QByteArray("<plist version=\"1.0\"><array><integer>1</integer></array></plist>")},
        {"another key", archive("<key>dbIndex</key><integer>1</integer><key>path</key><string>/etc</string>")},
        {"a key twice", QByteArray(reinterpret_cast<const char*>(twice), sizeof twice)},
        {"a name as text", archive("<key>fileNameData</key><string>photo.jpg</string>")},
        {"a web address as text", archive("<key>urlData</key><string>file:///etc/passwd</string>")},
        {"a picture in an array", archive("<key>pictureData</key><array><data>AQI=</data></array>")},
        {"an index as text", archive("<key>dbIndex</key><string>7</string>")},
        {"an index as real", archive("<key>dbIndex</key><real>7.0</real>")},
        {"a negative index", archive("<key>dbIndex</key><integer>-1</integer>")},
        {"an index above 32 bits", archive("<key>dbIndex</key><integer>4294967296</integer>")},
        {"flags above 8 bits", archive("<key>uploadFileInformation</key><integer>256</integer>")},
        {"flags as a boolean", archive("<key>uploadFileInformation</key><true/>")},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(AudioMorviData::decode(bytes), nullptr) << name;
    }
    // The largest values that fit are accepted, so the refusals one step higher are due to the
    // range and not to the form of the archive.
    EXPECT_NE(AudioMorviData::decode(archive("<key>uploadFileInformation</key><integer>255</integer>")), nullptr);
    EXPECT_NE(AudioMorviData::decode(archive("<key>dbIndex</key><integer>4294967295</integer>")), nullptr);
}

// Python's plistlib stands for any other reader and writer of the archive.
TEST(AudioMorviData, ArchiveIsAPropertyListOfOtherTools) {
    AudioMorviData record;
    record.fileNameData = Bytes{'a', 'b'};
    record.dbIndex = 258;
    record.uploadFileInformation = 0x05;
    QProcess python;
    // The script prints the entries to standard error because standard output carries the new
    // archive. It adds a picture and writes the binary form, so the reply differs from the input
    // in both content and format.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-S"), QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "d = plistlib.loads(sys.stdin.buffer.read())\n"
                                 "print(sorted(d.items()), file=sys.stderr)\n"
                                 "d['pictureData'] = bytes([1, 2, 3])\n"
                                 "sys.stdout.buffer.write(plistlib.dumps(d, fmt=plistlib.FMT_BINARY))\n")});
    python.write(record.encode());
    // The script reads its input to the end, so it would wait until the timeout if the channel
    // stayed open.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0);
    // Just the three fields that were set appear; the absent ones are not in the list at all.
    EXPECT_EQ(python.readAllStandardError().trimmed(),
              "[('dbIndex', 258), ('fileNameData', b'ab'), ('uploadFileInformation', 5)]");

    // Reads the binary form with the added picture, while the name and index written by encode()
    // come back unchanged.
    const auto decoded = AudioMorviData::decode(python.readAllStandardOutput());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->pictureData, (Bytes{1, 2, 3}));
    EXPECT_EQ(decoded->fileNameData, (Bytes{'a', 'b'}));
    EXPECT_EQ(decoded->dbIndex, 258u);
}

} // namespace
} // namespace peliko
