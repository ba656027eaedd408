#pragma once

#include <QWidget>

#include <memory>

namespace peliko {

// The About window: 400 x 300, closable, above ordinary windows, without a
// title. Closing it only hides it, so it is shown again by the next About.
class AboutWindowController {
public:
    AboutWindowController();
    ~AboutWindowController();

    AboutWindowController(const AboutWindowController&) = delete;
    AboutWindowController& operator=(const AboutWindowController&) = delete;

    QWidget& window() const { return *window_; }
    // Shows the window, in front and active; a window not on screen opens
    // centred on the main window.
    void showWindow();

private:
    std::unique_ptr<QWidget> window_;
};

} // namespace peliko
