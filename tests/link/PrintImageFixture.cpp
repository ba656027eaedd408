/*
 * The steps and expectations shared by the print tests are built here. ready() connects, fetches
 * the printer's information and remembers how many requests that took, and the frame getters
 * return only what was sent later. frameName() turns those frames into short texts, which tests
 * compare with the list from transferFrames(). packetiserJpeg() gives the bytes a transfer should
 * deliver.
 */
#include "PrintImageFixture.h"

#include "core/RequestError.h"
#include "link/Printing/PelikoImageData.h"
#include "link/Service/BTConnectionService.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/SampleImages.h"

#include <QBuffer>

#include <algorithm>
#include <iterator>

namespace peliko::test {

Image realJpeg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    samples::photograph(1600, 1200).save(&buffer, "JPEG", 92);
    // The picture has been through JPEG once already when a test has it encoded again for the
    // printer.
    return *Image::decode(bytes);
}

std::string frameName(const Bytes& frame) {
    // The command is in bytes 4 and 5. An information request also needs byte 6, and a data packet
    // the four bytes from 6 to 9.
    const SID sid = SID::parse(frame[4], frame[5]);
    std::string name(sid.stringValue());
    if (sid == SID::SUPPORT_FUNCTION_INFO) {
        name.append(" ").append(std::to_string(frame[6]));
    } else if (sid == SID::PRINT_IMAGE_DOWNLOAD) {
        name.append(" #").append(std::to_string(getUInt32(frame, 6)));
    }
    return name;
}

std::vector<std::string> transferFrames(std::size_t packets) {
    // Tests rely on these positions: they read the start frame at index 5 and insert head-light
    // frames there, so a changed order has to be followed in them.
    std::vector<std::string> frames = {"SUPPORT_FUNCTION_INFO 1", "SUPPORT_FUNCTION_INFO 0",
                                       "SUPPORT_FUNCTION_INFO 2", "BLE_CONNECT",
                                       "SUPPORT_FUNCTION_INFO 2", "PRINT_IMAGE_DOWNLOAD_START",
                                       "SUPPORT_FUNCTION_INFO 2"};
    for (std::size_t index = 0; index < packets; ++index) {
        frames.push_back("PRINT_IMAGE_DOWNLOAD #" + std::to_string(index));
    }
    frames.push_back("PRINT_IMAGE_DOWNLOAD_END");
    return frames;
}

std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view word) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.find(word) != std::string::npos; });
    return found;
}

void PrintImageFixture::ready() {
    connectAndFetch();
    // Emptying the dialogue and counting the requests must come after the fetch, or its lines and
    // frames would be taken for those of the print.
    take();
    fetchedFrames_ = printer_.requests().size();
}

std::vector<Bytes> PrintImageFixture::framesSinceFetch() const {
    // Both iterators must come from one list, so the result is held here. Before ready() the count
    // is 0 and all frames are returned.
    const auto all = printer_.requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(fetchedFrames_), all.end()};
}

std::vector<std::string> PrintImageFixture::frameNamesSinceFetch() const {
    std::vector<std::string> names;
    for (const Bytes& frame : framesSinceFetch()) {
        names.push_back(frameName(frame));
    }
    return names;
}

Bytes PrintImageFixture::packetiserJpeg(const Image& image) {
    const PelikoImageData data(image, SID::PRINT_IMAGE_DOWNLOAD, kSizeLimitKb, true,
                               static_cast<std::int64_t>(central().mtu));
    // Only the first byteCount() bytes of the array are taken as the JPEG.
    return Bytes(data.array().begin(), data.array().begin() + static_cast<std::ptrdiff_t>(data.byteCount()));
}

} // namespace peliko::test
