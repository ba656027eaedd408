#pragma once

#include "InstallerPane.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace peliko {

// The installer's window: a welcome page, the panes in their order and a
// final page, with Back and Continue (Close on the final page). Before leaving
// a pane in either direction it asks the pane whether the user may go; after
// showing a pane it tells the pane from which side the user came.
class InstallerWindow : public QWidget {
    Q_OBJECT
public:
    explicit InstallerWindow(std::vector<std::unique_ptr<InstallerPane>> panes, QWidget* parent = nullptr);

private:
    void goForward();
    void goBack();
    bool mayLeaveCurrentPage(InstallerDirection direction);
    void showPage(int index, InstallerDirection direction);
    // The pane shown on page `index`; none for the welcome and final pages.
    InstallerPane* paneOnPage(int index) const;
    int finalPage() const;

    QLabel* heading_;
    QStackedWidget* pages_;
    QPushButton* back_;
    QPushButton* continue_;
    std::vector<std::unique_ptr<InstallerPane>> panes_;
};

} // namespace peliko
