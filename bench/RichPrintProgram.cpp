// One rich-mode print from its corrected JPEG up to the first frame's bytes,
// in a process of its own, as the application meets it once per job: the
// table found and read from cold, every buffer fresh. Prints the time of the
// preparation in milliseconds and the process's peak resident size in MiB.
//
//   peliko_rich_print fast    the print path of the printer service
//   peliko_rich_print plain   the plain path: the geometry's PNG decoded, the
//                             table loaded into memory and looked up on one
//                             thread, the qualities tried one after the other
#include "PrintParameters.h"
#include "core/Resources.h"
#include "imaging/FilmCanvas.h"
#include "imaging/ImageRotate.h"
#include "imaging/ImageRotation/OpenCVWrapper.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Peliko3DLut.h"
#include "imaging/SizeLimitedJpeg.h"
#include "link/Printing/PrintLookUp.h"
#include "tests/support/LinearLadder.h"
#include "tests/support/SampleImages.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string_view>

namespace peliko {
namespace {

std::optional<QByteArray> preparePlain(const QByteArray& corrected) {
    const auto png = OpenCVWrapper::rotateAndCropImageData(corrected, kBicubic, kPrintAngle, kFilmWidth, kFilmHeight);
    const auto cropped = png ? Image::decode(*png) : std::nullopt;
    if (!cropped) {
        return std::nullopt;
    }
    const auto canvas = resize(rotate(*cropped), kFilmWidth, kFilmHeight);
    Peliko3DLut table;
    if (!canvas || table.loadLutFile() != Peliko3DLut::kLoaded || table.loadedEntryCount() != Peliko3DLut::kEntryCount) {
        return std::nullopt;
    }
    Image mapped = *canvas;
    table.mapRows(mapped.bits(), mapped.width(), mapped.bytesPerRow(), 0, mapped.height());
    const auto found = test::linearLadder(ImageJpegEncoder(mapped), kPrintLimitBytes);
    return found ? std::optional<QByteArray>(found->bytes) : std::nullopt;
}

std::optional<QByteArray> prepareFast(const QByteArray& corrected) {
    const auto cropped = OpenCVWrapper::rotateAndCropImage(corrected, kBicubic, kPrintAngle, kFilmWidth, kFilmHeight);
    const auto canvas = cropped ? resize(rotate(*cropped), kFilmWidth, kFilmHeight) : std::nullopt;
    if (!canvas) {
        return std::nullopt;
    }
    const Image mapped = printLookUp(*canvas, resourcePath(QLatin1String(Peliko3DLut::kResourceName)));
    return resizedTo(mapped, kPrintLimitKilobytes, kFilmWidth, kFilmHeight);
}

} // namespace
} // namespace peliko

int main(int argc, char** argv) {
    using namespace peliko;
    QCoreApplication application(argc, argv);
    if (argc != 2 || (std::string_view(argv[1]) != "plain" && std::string_view(argv[1]) != "fast")) {
        std::cerr << "usage: " << argv[0] << " plain|fast\n";
        return 2;
    }
    const bool plain = std::string_view(argv[1]) == "plain";
    const auto corrected =
        JpegCodec::encode(Image(samples::photograph(kFilmWidth, kFilmHeight)), JpegCodec::kDefaultQuality);
    if (!corrected) {
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto frame = plain ? preparePlain(*corrected) : prepareFast(*corrected);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << elapsed.count() << ' ' << static_cast<double>(usage.ru_maxrss) / 1024.0 << std::endl;
    return frame && !frame->isEmpty() ? 0 : 1;
}
