#pragma once

#include "link/Printing/PreparedPrintImage.h"

#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace peliko {

class ImageSettings;

// The print's JPEG made ahead of the press, off the main thread, each time
// the image settings' final image or quality changes, so that Print need
// not turn, crop, look up and encode the image while the person waits. Only
// the newest settings are prepared: a preparation that a newer change has
// overtaken before it started is skipped, one that finishes after it is
// dropped. Lives on the main thread; the settings must outlive it.
class PrintPreparation final : public QObject {
    Q_OBJECT

public:
    // Where a preparation runs. By default on a thread of its own pool,
    // which the destructor waits for.
    using Starter = std::function<void(std::function<void()> preparation)>;

    // The turn the print gives the image and the JPEG's limit in kilobytes.
    struct Print {
        double degrees;
        double compressionSizeInKb;
    };

    PrintPreparation(const ImageSettings& settings, Print print, QObject* parent = nullptr);
    PrintPreparation(const ImageSettings& settings, Print print, Starter start, QObject* parent = nullptr);
    ~PrintPreparation() override;

    // The print made from exactly the settings' current final image and
    // quality; null while none is ready.
    const PreparedPrintImage* preparedForCurrentSettings() const;

signals:
    // A preparation of the settings as they are now has been kept.
    void prepared();

private:
    struct Source {
        QByteArray corrected;
        bool rich = false;
        bool operator==(const Source&) const = default;
    };
    struct Kept {
        Source source;
        PreparedPrintImage print;
    };

    Source currentSource() const;
    void prepare();
    void keep(std::uint64_t number, Source source, std::optional<PreparedPrintImage> print);

    const ImageSettings& settings_;
    Print print_;
    Starter start_;
    std::atomic<std::uint64_t> newest_{0};
    std::optional<Kept> kept_;
    QThreadPool pool_;
};

} // namespace peliko
