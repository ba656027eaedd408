/*
 * Tests the strict check that a firmware file passes before it is sent. findIntelHexFault names
 * the first fault and its line, and validateIntelHex either returns the image or throws; the table
 * runs both on the same text so that they cannot disagree. Further files come from the objcopy
 * tool, to hold the check against records that a real tool chain writes. The digest of a firmware
 * file is checked at the end.
 */
#include "link/IntelHexCheck.h"

#include "core/RequestError.h"
#include "link/FirmwareDigest.h"
#include "tests/link/IntelHexRecords.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace peliko {
namespace {

using Kind = IntelHexFault::Kind;

// Without a fault the file must be accepted, and addr and data are compared; with one they are not
// used.
struct CheckCase {
    const char* name;
    std::string file;
    std::uint32_t addr = 0;
    Bytes data;
    std::optional<IntelHexFault> fault;
};

CheckCase accepted(const char* name, std::string file, std::uint32_t addr, Bytes data) {
    return {name, std::move(file), addr, std::move(data), std::nullopt};
}

CheckCase refused(const char* name, std::string file, Kind kind, std::size_t line) {
    return {name, std::move(file), 0, {}, IntelHexFault{kind, line}};
}

// The thrown text is the same for every fault; the kind and the line are available from
// findIntelHexFault only. An exception of another type is not caught and fails the test.
void expectInvalidImage(const std::string& file) {
    try {
        validateIntelHex(bytesOf(file));
        ADD_FAILURE() << "accepted";
    } catch (const RequestError& error) {
        EXPECT_EQ(error.text(), "Invalid image");
    }
}

TEST(IntelHexCheck, AcceptsContiguousImagesAndRefusesEveryFault) {
    // The second data byte changes from 02 to 03 while the checksum stays FB, which fits 02 + 01 +
    // 02 = 05. The record also repeats address 0, so the expected badChecksum shows that the
    // checksum is tested before the address.
    const std::string badChecksum = dataRecord(0x0000, {1, 2}).replace(11, 2, "03");
    // Each data record has to start where the one before ended. 0x1FFFE plus two bytes is 0x20000,
    // which the next extended address reaches exactly, so that file passes. 0xFFFFFFFF plus two
    // bytes leaves the 32-bit range and is refused. An end record is optional and does not stop
    // the reading, but a record the image reader would skip is refused. Unlike in the lenient
    // reader, a carriage return alone does not end a line.
    const CheckCase cases[] = {
        accepted("data", hexFile({dataRecord(0x0010, {1, 2, 3}), kEndOfFile}), 0x10, {1, 2, 3}),
        accepted("extended linear address",
                 hexFile({extendedLinearAddress(0x0800), dataRecord(0x0100, {0xAA, 0xBB}), kEndOfFile}),
                 0x08000100, {0xAA, 0xBB}),
        accepted("data across a 64 KiB boundary",
                 hexFile({extendedLinearAddress(0x0001), dataRecord(0xFFFE, {1, 2}), extendedLinearAddress(0x0002),
                          dataRecord(0x0000, {3})}),
                 0x1FFFE, {1, 2, 3}),
        accepted("end of file, then more data", hexFile({dataRecord(0x0000, {1}), kEndOfFile, dataRecord(0x0001, {2})}),
                 0, {1, 2}),
        accepted("start addresses ignored",
                 hexFile({record(0x03, 0, {0, 0, 0x12, 0x34}), record(0x05, 0, {0x08, 0, 0, 0x10}),
                          dataRecord(0x0020, {9})}),
                 0x20, {9}),
        accepted("Windows line ends and a blank line",
                 hexFile({dataRecord(0x0000, {1}), "", dataRecord(0x0001, {2}), kEndOfFile}, "\r\n"), 0, {1, 2}),
        accepted("no final line end, lower-case digits", ":0100000041be", 0, {0x41}),
        refused("bad checksum", hexFile({dataRecord(0x0000, {1}), badChecksum}), Kind::badChecksum, 2),
        refused("gap", hexFile({dataRecord(0x0000, {1, 2}), dataRecord(0x0003, {3})}), Kind::notContiguous, 2),
        refused("the same address twice", hexFile({dataRecord(0x0000, {1}), dataRecord(0x0000, {2})}),
                Kind::notContiguous, 2),
        refused("back to a lower address", hexFile({dataRecord(0x0010, {1}), dataRecord(0x0000, {2})}),
                Kind::notContiguous, 2),
        refused("past the 32-bit address space",
                hexFile({extendedLinearAddress(0xFFFF), dataRecord(0xFFFF, {1, 2})}), Kind::notContiguous, 2),
        refused("short line", hexFile({dataRecord(0x0000, {1}), ":0300000001FB"}), Kind::malformedLine, 2),
        refused("line cut in its header", hexFile({":0300"}), Kind::malformedLine, 1),
        refused("start character alone", hexFile({":"}), Kind::malformedLine, 1),
        refused("longer than its count", hexFile({":0000000001FF"}), Kind::malformedLine, 1),
        refused("no start character", hexFile({"0100000041BE"}), Kind::malformedLine, 1),
        refused("half a byte", hexFile({":0100000041B"}), Kind::malformedLine, 1),
        refused("not a digit", hexFile({":01000000G1BE"}), Kind::malformedLine, 1),
        refused("blank inside", hexFile({":01000000 41BE"}), Kind::malformedLine, 1),
        refused("trailing blank", hexFile({":0100000041BE "}), Kind::malformedLine, 1),
        refused("carriage return alone", dataRecord(0, {1}) + "\r" + dataRecord(1, {2}), Kind::malformedLine, 1),
        refused("not UTF-8", hexFile({":01000000\xC3\x41"}), Kind::malformedLine, 1),
        refused("extended linear address of four bytes", hexFile({record(0x04, 0, {0, 0, 0x08, 0})}),
                Kind::malformedLine, 1),
        refused("extended segment address",
                hexFile({dataRecord(0x0000, {1}), record(0x02, 0, {0x10, 0}), dataRecord(0x0001, {2})}),
                Kind::unsupportedRecord, 2),
        refused("unknown record type", hexFile({dataRecord(0x0000, {1}), record(0x06, 0, {})}),
                Kind::unsupportedRecord, 2),
        refused("end of file only", hexFile({kEndOfFile}), Kind::noData, 0),
        refused("data records without bytes", hexFile({dataRecord(0x0100, {}), kEndOfFile}), Kind::noData, 0),
        refused("empty file", "", Kind::noData, 0),
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findIntelHexFault(bytesOf(c.file)), c.fault);
        if (c.fault) {
            expectInvalidImage(c.file);
            // A refused file has no image to compare.
            continue;
        }
        const FirmwareImage image = validateIntelHex(bytesOf(c.file));
        EXPECT_EQ(image.addr, c.addr);
        EXPECT_EQ(image.data, c.data);
    }
}

// A refusal names where it was found, for the communication log.
TEST(IntelHexCheck, DescribesTheFaultAndItsLine) {
    EXPECT_EQ(description(IntelHexFault{Kind::badChecksum, 7}), "bad checksum in line 7");
    // A fault of the whole file is described without a line number.
    EXPECT_EQ(description(IntelHexFault{Kind::noData, 0}), "no data");
}

// Files of the GNU linker tools, from random binaries: CR LF line ends,
// extended linear address records above 1 MiB, a start address record.
class ObjcopyFiles : public testing::Test {
protected:
    struct Converted {
        QByteArray hex;
        Bytes binary;
    };

    // Writes a binary file, converts it with objcopy and returns both forms for comparison. The
    // checks in here are EXPECT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    Converted convert(std::size_t size, std::uint32_t address, const QStringList& options) {
        // The seed depends on size and address alone, so a failing case produces the same bytes on
        // every run.
        std::mt19937 random(static_cast<std::uint32_t>(size) ^ address);
        Bytes binary(size);
        for (auto& byte : binary) {
            byte = static_cast<std::uint8_t>(random());
        }
        // The file names are reused by each call; opening for writing truncates what the previous
        // case left.
        const QString input = folder_.filePath(QStringLiteral("image.bin"));
        const QString output = folder_.filePath(QStringLiteral("image.hex"));
        QFile file(input);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(binary.data()), static_cast<qsizetype>(binary.size()));
        // Closing writes out the buffered bytes, without which objcopy could read a shorter file.
        file.close();

        const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
        EXPECT_FALSE(objcopy.isEmpty()) << "objcopy (binutils) is not installed";
        QProcess process;
        // A raw binary has no address of its own, so objcopy is told to shift it to the wanted
        // one. Extra options go before the two file names.
        process.start(objcopy, QStringList{QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"),
                                           QStringLiteral("ihex"), QStringLiteral("--change-addresses"),
                                           QString::number(address)} +
                                   options + QStringList{input, output});
        // The exit code is meaningful only once the process has finished, hence the order; the
        // wait is limited to 30 s.
        EXPECT_TRUE(process.waitForFinished(30000) && process.exitCode() == 0)
            << process.readAllStandardError().toStdString();
        QFile hex(output);
        EXPECT_TRUE(hex.open(QIODevice::ReadOnly));
        return {hex.readAll(), std::move(binary)};
    }

    // Adapts the char pointer and signed size of a QByteArray to what ByteView takes. The callers
    // keep the array alive in their Converted value while the view is in use.
    static ByteView view(const QByteArray& bytes) {
        return ByteView(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }

    QTemporaryDir folder_;
};

TEST_F(ObjcopyFiles, ReadToTheSameBytesAndAddress) {
    struct Case {
        std::size_t size;
        std::uint32_t address;
        QStringList options;
        const char* mustHold;
    };
    // The sizes and addresses are picked for what they make objcopy write. 0xF000 + 4096 ends
    // exactly at the 64 KiB boundary. 0x0800FFF8 lies eight bytes before one, so the file needs
    // another extended address record, 0801. The start address record holds 0x08000100, which is
    // 0x100 above the base, and must not affect the image.
    const Case cases[] = {
        {1, 0, {}, ":01000000"},
        {4096, 0x0000F000, {}, "\r\n"},
        {200000, 0x08000000, {QStringLiteral("--set-start"), QStringLiteral("0x100")}, ":0400000508000100"},
        {70000, 0x0800FFF8, {}, ":020000040801"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const Converted converted = convert(c.size, c.address, c.options);
        // Proves that the record or line end in question is really in the file; otherwise the case
        // could pass without testing it.
        EXPECT_TRUE(converted.hex.contains(c.mustHold)) << converted.hex.left(200).toStdString();
        const FirmwareImage image = validateIntelHex(view(converted.hex));
        EXPECT_EQ(image.addr, c.address);
        EXPECT_EQ(image.data, converted.binary);
    }
}

// Between 64 KiB and 1 MiB the tools write extended segment addresses, which
// the image reading would not apply.
TEST_F(ObjcopyFiles, BelowOneMebibyteUseSegmentAddressesAndAreRefused) {
    const Converted converted = convert(100, 0x00020000, {});
    EXPECT_TRUE(converted.hex.contains(":020000022000")) << converted.hex.toStdString();
    EXPECT_EQ(findIntelHexFault(view(converted.hex)), (IntelHexFault{Kind::unsupportedRecord, 1}));
}

TEST(FirmwareDigest, IsTheSha256InLowerCaseHexadecimal) {
    // A known SHA-256 test value; the digits must be lower case, since the comparison is of text.
    EXPECT_EQ(firmwareDigest(bytesOf("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(firmwareDigest(ByteView()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
} // namespace peliko
