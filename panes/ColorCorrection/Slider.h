#pragma once

#include <QObject>

namespace peliko {

// The value a correction row last committed.
class Slider final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged)

public:
    using QObject::QObject;

    qint64 value() const { return value_; }
    void setValue(qint64 value);

signals:
    void valueChanged();

private:
    qint64 value_ = 0;
};

} // namespace peliko
