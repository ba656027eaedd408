#pragma once

#include "imaging/Image.h"
#include "tests/link/PrinterServiceFixture.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace peliko::test {

// The size limit the user interface passes, and the largest JPEG it may give.
constexpr double kSizeLimitKb = 203.0;
constexpr std::size_t kLargestJpeg = 207872;

// A photograph as a camera would hand it over: a JPEG, decoded.
Image realJpeg();

// A request frame as the printer saw it: its command, the selector of an
// information request, the index of a data packet.
std::string frameName(const Bytes& frame);

// The frames a transfer of `packets` packets sends once the information is fetched.
std::vector<std::string> transferFrames(std::size_t packets);

// The lines of the dialogue that hold `word`.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view word);

// The printer service connected to the simulated printer with its
// information fetched, and the frames written since.
class PrintImageFixture : public PrinterServiceFixture {
protected:
    // The information fetch, then the frames and lines after it only.
    void ready();

    std::vector<Bytes> framesSinceFetch() const;
    std::vector<std::string> frameNamesSinceFetch() const;

    // The JPEG the packetiser makes of `image` for this printer.
    Bytes packetiserJpeg(const Image& image);

private:
    std::size_t fetchedFrames_ = 0;
};

} // namespace peliko::test
