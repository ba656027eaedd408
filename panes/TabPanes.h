#pragma once

#include "window/MainView/PaneFactory.h"

namespace peliko {

// The five settings panes of the main window's tabs.
class TabPanes final : public PaneFactory {
public:
    QWidget* makePane(int tab, MainViewModel& model, QWidget* parent) override;

private:
    PlaceholderPaneFactory placeholders_;
};

} // namespace peliko
