#pragma once

#include <QWidget>

namespace peliko {

// The About view: the application's picture, name and version.
class AboutApp final : public QWidget {
    Q_OBJECT

public:
    explicit AboutApp(QWidget* parent = nullptr);
};

} // namespace peliko
