#pragma once

#include <QLabel>

namespace peliko {

// The label of a group box of the Bluetooth and print-settings panes.
class GroupBoxTitle final : public QLabel {
    Q_OBJECT

public:
    explicit GroupBoxTitle(const QString& title, QWidget* parent = nullptr);
};

} // namespace peliko
