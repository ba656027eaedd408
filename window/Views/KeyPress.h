#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace peliko {

// The key codes the views answer, as the keyboard's virtual key numbers.
namespace KeyCode {
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t downArrow = 125;
inline constexpr std::uint16_t upArrow = 126;
} // namespace KeyCode

// The key code of a key press, whatever the modifiers held (Shift+Tab is Tab),
// or none for a key the views never answer.
std::optional<std::uint16_t> keyCode(const QKeyEvent& event);

// Watches every key press of the application for as long as its view lives:
// on a press of one of its key codes while the view is on screen, it runs its
// action and swallows the press, so no other monitor and no focused control
// sees it. Monitors made later see a key first, so the topmost sheet wins.
// While a pop-up is open outside the view, its keys go to the pop-up.
class KeyPressMonitor final : public QObject {
    Q_OBJECT

public:
    // Owned by `view`.
    KeyPressMonitor(QWidget& view, std::vector<std::uint16_t> keyCodes, std::function<void()> action);
    ~KeyPressMonitor() override;

    const std::vector<std::uint16_t>& keyCodes() const { return keyCodes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    std::vector<std::uint16_t> keyCodes_;
    std::function<void()> action_;
};

// Makes `view` answer the keys `keyCodes` with `perform` while it is on screen.
KeyPressMonitor* onKeyPress(QWidget& view, std::vector<std::uint16_t> keyCodes, std::function<void()> perform);

} // namespace peliko
