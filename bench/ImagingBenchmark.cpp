// The two waits the user feels, on a 1260 x 840 photograph: a colour pass of
// the colour pane, and Print up to the first frame's JPEG; plus the job page
// to its first corrected preview. Each comes in the plain form ("plain":
// single-threaded, the table loaded into memory, the qualities tried one
// after the other) beside the form the application runs, so that one run
// gives both. What only a fresh process shows is in FreshProcessBenchmark.
#include "PrintParameters.h"
#include "core/Resources.h"
#include "imaging/ColorAdjustment.h"
#include "imaging/FilmCanvas.h"
#include "imaging/ImageProcessing.h"
#include "imaging/ImageRotate.h"
#include "imaging/ImageRotation/OpenCVWrapper.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegEncoder.h"
#include "imaging/LutRows.h"
#include "imaging/MappedLutFile.h"
#include "imaging/PdfPage.h"
#include "imaging/RowParallel.h"
#include "imaging/Peliko3DLut.h"
#include "imaging/SizeLimitedJpeg.h"
#include "tests/support/LinearLadder.h"
#include "tests/support/SampleImages.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

namespace peliko {
namespace {

const ColorAdjustment kCorrections{12, -7, 5, 15, 10, -5};

const QByteArray& correctedJpeg() {
    static const QByteArray jpeg =
        *JpegCodec::encode(Image(samples::photograph(kFilmWidth, kFilmHeight)), JpegCodec::kDefaultQuality);
    return jpeg;
}

Peliko3DLut& lut() {
    static Peliko3DLut table;
    return table;
}

void loadTable() {
    if (lut().loadLutFile() != Peliko3DLut::kLoaded || lut().loadedEntryCount() != Peliko3DLut::kEntryCount) {
        throw std::runtime_error("the generated look-up table is missing");
    }
}

// The plain forms.
std::optional<QByteArray> adjustImagePlain(const QByteArray& data, const ColorAdjustment& adjustment) {
    auto image = Image::decode(data);
    if (!image) {
        return std::nullopt;
    }
    PixelAdjuster(adjustment).adjustRows(image->bits(), image->width(), image->bytesPerRow(), 0, image->height());
    return JpegCodec::encode(*image, JpegCodec::kDefaultQuality);
}

Image processLutPlain(const Image& image) {
    Image result = image;
    lut().mapRows(result.bits(), result.width(), result.bytesPerRow(), 0, result.height());
    return result;
}

// The colour pass pixel by pixel on one thread (the plain form, 0), in lanes
// on one thread (1), and in lanes spread over the pool as the pane runs it (2).
void ColourPass(benchmark::State& state) {
    const auto form = state.range(0);
    const Image photograph(samples::photograph(kFilmWidth, kFilmHeight));
    const PixelAdjuster adjuster(kCorrections);
    for (auto _ : state) {
        Image image = photograph;
        if (form == 0) {
            adjuster.adjustRows(image.bits(), image.width(), image.bytesPerRow(), 0, image.height());
        } else if (form == 1) {
            adjuster.adjustRowsInLanes(image.bits(), image.width(), image.bytesPerRow(), 0, image.height());
        } else {
            adjustPixels(image.bits(), image.width(), image.height(), image.bytesPerRow(), kCorrections);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(ColourPass)->ArgName("form")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one slider move costs: decode, correct, encode.
void AdjustImage(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    for (auto _ : state) {
        auto result = plain ? adjustImagePlain(correctedJpeg(), kCorrections)
                            : ImageProcessing::adjustImage(correctedJpeg(), kCorrections);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(AdjustImage)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

MappedLutFile mapTable() {
    auto table = MappedLutFile::map(*resourcePath(QLatin1String(Peliko3DLut::kResourceName)));
    if (!table) {
        throw std::runtime_error("the generated look-up table is missing");
    }
    return std::move(*table);
}

// Reading the table into memory, or mapping the file.
void LutFile(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    for (auto _ : state) {
        if (plain) {
            loadTable();
        } else {
            benchmark::DoNotOptimize(mapTable());
        }
    }
}
BENCHMARK(LutFile)->ArgName("mapped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProcessLut(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    loadTable();
    const Image film(samples::photograph(kFilmWidth, kFilmHeight));
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain ? processLutPlain(film) : lut().processLut(film));
    }
}
BENCHMARK(ProcessLut)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table file mapped read-only, populated at once or not.
const std::uint8_t* mapRecords(bool populated) {
    const int file = open(QFile::encodeName(*resourcePath(QLatin1String(Peliko3DLut::kResourceName))).constData(),
                          O_RDONLY | O_CLOEXEC);
    void* records = mmap(nullptr, MappedLutFile::kTableBytes, PROT_READ, MAP_PRIVATE | (populated ? MAP_POPULATE : 0),
                         file, 0);
    close(file);
    if (records == MAP_FAILED) {
        throw std::runtime_error("the generated look-up table is missing");
    }
    return static_cast<const std::uint8_t*>(records);
}

void unmapRecords(const std::uint8_t* records) {
    munmap(const_cast<std::uint8_t*>(records), MappedLutFile::kTableBytes);
}

// The look-up as the print made it first: the whole file mapped with its
// pages loaded at once, the pixels looked up in image order.
Image mappedLookUpWhole(const Image& image) {
    const std::uint8_t* const bytes = mapRecords(true);
    Image result = lookUpImage(image, [bytes](std::uint32_t colour) {
        const std::uint8_t* record = bytes + static_cast<std::size_t>(colour) * MappedLutFile::kRecordSize;
        return static_cast<std::uint32_t>(record[1]) << 16 | static_cast<std::uint32_t>(record[2]) << 8 | record[3];
    });
    unmapRecords(bytes);
    return result;
}

// The look-up in four slices by red as the print made it next: every slice
// passes over the whole image and looks up the pixels of its reds.
Image mappedLookUpByScans(const Image& image) {
    constexpr int kSliceCount = 4;
    constexpr std::size_t kSliceBytes = MappedLutFile::kTableBytes / kSliceCount;
    const std::uint8_t* const records = mapRecords(false);
    Image result = image;
    const std::uint8_t* const source = image.constBits();
    std::uint8_t* const target = result.bits();
    for (int slice = 0; slice < kSliceCount; ++slice) {
        auto* const pages = const_cast<std::uint8_t*>(records) + slice * kSliceBytes;
        madvise(pages, kSliceBytes, MADV_POPULATE_READ);
        forEachRowBand(image.height(), [&](int firstRow, int endRow) {
            for (int row = firstRow; row < endRow; ++row) {
                const std::uint8_t* colour = source + row * image.bytesPerRow();
                std::uint8_t* pixel = target + row * image.bytesPerRow();
                for (int column = 0; column < image.width(); ++column, colour += 4, pixel += 4) {
                    if (colour[0] >> 6 == slice) {
                        const std::uint8_t* record =
                            records + static_cast<std::size_t>(colour[0] << 16 | colour[1] << 8 | colour[2]) * 4;
                        pixel[0] = record[1];
                        pixel[1] = record[2];
                        pixel[2] = record[3];
                    }
                }
            }
        });
        madvise(pages, kSliceBytes, MADV_DONTNEED);
    }
    unmapRecords(records);
    return result;
}

// The mapped look-up of a print, mapping included: the whole table mapped
// and loaded at once (0), a slice at a time with a pass over the whole image
// for each (1), or a slice at a time as the print does it (2).
void MappedLookUp(benchmark::State& state) {
    const auto form = state.range(0);
    const Image film(samples::photograph(kFilmWidth, kFilmHeight));
    for (auto _ : state) {
        if (form == 0) {
            benchmark::DoNotOptimize(mappedLookUpWhole(film));
        } else if (form == 1) {
            benchmark::DoNotOptimize(mappedLookUpByScans(film));
        } else {
            benchmark::DoNotOptimize(mapTable().processLut(film));
        }
    }
}
BENCHMARK(MappedLookUp)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void RotateAndCrop(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    for (auto _ : state) {
        if (plain) {
            const auto png =
                OpenCVWrapper::rotateAndCropImageData(correctedJpeg(), kBicubic, kPrintAngle, kFilmWidth, kFilmHeight);
            benchmark::DoNotOptimize(Image::decode(*png));
        } else {
            benchmark::DoNotOptimize(
                OpenCVWrapper::rotateAndCropImage(correctedJpeg(), kBicubic, kPrintAngle, kFilmWidth, kFilmHeight));
        }
    }
}
BENCHMARK(RotateAndCrop)->ArgName("direct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SizeLimitedJpeg(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    const Image film(samples::photograph(kFilmWidth, kFilmHeight));
    const ImageJpegEncoder encoder(film);
    for (auto _ : state) {
        if (plain) {
            benchmark::DoNotOptimize(test::linearLadder(encoder, kPrintLimitBytes));
        } else {
            benchmark::DoNotOptimize(resizedTo(film, kPrintLimitKilobytes, kFilmWidth, kFilmHeight));
        }
    }
}
BENCHMARK(SizeLimitedJpeg)->ArgName("parallel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Print in the rich mode up to the first frame's bytes: rotate and crop, the
// quarter turn and the film canvas, the table and the look-up, JPEG under
// the limit.
QByteArray prepareRichPrint(bool plain, const QByteArray& corrected) {
    if (plain) {
        const auto png =
            OpenCVWrapper::rotateAndCropImageData(corrected, kBicubic, kPrintAngle, kFilmWidth, kFilmHeight);
        const auto canvas = resize(rotate(*Image::decode(*png)), kFilmWidth, kFilmHeight);
        loadTable();
        return test::linearLadder(ImageJpegEncoder(processLutPlain(*canvas)), kPrintLimitBytes)->bytes;
    }
    const auto cropped = OpenCVWrapper::rotateAndCropImage(corrected, kBicubic, kPrintAngle, kFilmWidth, kFilmHeight);
    const auto canvas = resize(rotate(*cropped), kFilmWidth, kFilmHeight);
    const Image mapped = mapTable().processLut(*canvas);
    return *resizedTo(mapped, kPrintLimitKilobytes, kFilmWidth, kFilmHeight);
}

void PrintToFirstFrame(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareRichPrint(plain, correctedJpeg()));
    }
}
BENCHMARK(PrintToFirstFrame)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The job's page to the colour pane's first preview: render, turn, the main
// view's JPEG, then the saved corrections.
void PageToFirstPreview(benchmark::State& state) {
    const bool plain = state.range(0) == 0;
    const QByteArray pdf = samples::pdf(QSizeF(285, 190), 1, samples::photograph(kFilmWidth, kFilmHeight));
    std::cout.setstate(std::ios::badbit);
    for (auto _ : state) {
        const auto page = convertToJpeg(pdf, kFilmWidth, kFilmHeight);
        const auto jpeg = JpegCodec::encode(rotate(*page), JpegCodec::kDefaultQuality);
        benchmark::DoNotOptimize(plain ? adjustImagePlain(*jpeg, kCorrections)
                                       : ImageProcessing::adjustImage(*jpeg, kCorrections));
    }
    std::cout.clear();
}
BENCHMARK(PageToFirstPreview)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace peliko

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
