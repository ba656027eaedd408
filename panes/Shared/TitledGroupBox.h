#pragma once

#include <QWidget>

namespace peliko {

// A group box: its title above a softly shaded, rounded panel that holds the content.
class TitledGroupBox final : public QWidget {
    Q_OBJECT

public:
    // The panel's inset around its content.
    static constexpr int kInset = 4;

    // Takes `content` into the panel.
    TitledGroupBox(const QString& title, QWidget* content, QWidget* parent = nullptr);
};

} // namespace peliko
