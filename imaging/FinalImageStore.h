#pragma once

#include <QByteArray>

namespace peliko {

// Where the corrected print image is kept: the print job's image settings.
class FinalImageStore {
public:
    virtual ~FinalImageStore() = default;
    virtual QByteArray finalImageData() const = 0;
    virtual void setFinalImageData(const QByteArray& data) = 0;
};

} // namespace peliko
