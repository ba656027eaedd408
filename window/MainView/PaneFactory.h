#pragma once

class QWidget;

namespace peliko {

class MainViewModel;

// Makes the pane of a tab. The main view asks for a new pane on every tab
// change, so a pane's own state starts afresh each time its tab is chosen.
class PaneFactory {
public:
    virtual ~PaneFactory() = default;

    // The pane of tab `tab` (0 to MainViewModel::kTabCount - 1), owned by `parent`.
    virtual QWidget* makePane(int tab, MainViewModel& model, QWidget* parent) = 0;
};

// A plain label per tab, naming the tab, for a window without its panes.
class PlaceholderPaneFactory final : public PaneFactory {
public:
    QWidget* makePane(int tab, MainViewModel& model, QWidget* parent) override;
};

} // namespace peliko
