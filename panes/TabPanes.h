#pragma once

#include "window/MainView/PaneFactory.h"

namespace peliko {

class PelikoService;

// The five settings panes of the main window's tabs.
class TabPanes final : public PaneFactory {
public:
    // The Bluetooth pane searches and connects through `service`.
    explicit TabPanes(PelikoService& service);

    QWidget* makePane(int tab, MainViewModel& model, QWidget* parent) override;

private:
    PelikoService& service_;
};

} // namespace peliko
