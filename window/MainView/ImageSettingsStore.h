#pragma once

#include "imaging/FinalImageStore.h"

#include <QObject>

namespace peliko {

class ImageSettings;

// The print job's image settings as the place where corrections land. One
// per ImageSettings and owned by it, so a correction that finishes after its
// pane has gone still finds where to go.
class ImageSettingsStore final : public QObject, public FinalImageStore {
    Q_OBJECT

public:
    static ImageSettingsStore& of(ImageSettings& imageSettings);

    QByteArray finalImageData() const override;
    void setFinalImageData(const QByteArray& data) override;

private:
    explicit ImageSettingsStore(ImageSettings& imageSettings);

    ImageSettings& imageSettings_;
};

} // namespace peliko
