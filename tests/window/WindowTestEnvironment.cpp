#include "window/Views/WindowStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Widget tests see the window as the application draws it.
class WindowStyleEnvironment final : public testing::Environment {
public:
    void SetUp() override { peliko::applyWindowStyle(*qApp); }
};

const testing::Environment* const kWindowStyle = testing::AddGlobalTestEnvironment(new WindowStyleEnvironment);

} // namespace
