/*
 * Passes the final image data straight through to ImageSettings and keeps no copy of its own.
 */
#include "ImageSettingsStore.h"

#include "core/Model/ImageSettings.h"

namespace peliko {

ImageSettingsStore::ImageSettingsStore(ImageSettings& imageSettings)
    : QObject(&imageSettings), imageSettings_(imageSettings) {}

ImageSettingsStore& ImageSettingsStore::of(ImageSettings& imageSettings) {
    auto* store = imageSettings.findChild<ImageSettingsStore*>(QString(), Qt::FindDirectChildrenOnly);
    // The constructor makes the store a child of its settings, which is how a later call finds it
    // again.
    return store ? *store : *new ImageSettingsStore(imageSettings);
}

QByteArray ImageSettingsStore::finalImageData() const { return imageSettings_.finalImageData(); }

void ImageSettingsStore::setFinalImageData(const QByteArray& data) { imageSettings_.setFinalImageData(data); }

} // namespace peliko
