#pragma once

#include "panes/ProductInformation/OSSInfoPopupView.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QPushButton;

namespace peliko {

class UnderlinedLink;

// The product information tab: links to the product's website, the driver
// downloads and the questions page, each showing the address it opens, and
// the open-source notice in a sheet.
class ProductInformation final : public QWidget {
    Q_OBJECT

public:
    explicit ProductInformation(QWidget* parent = nullptr);

    bool showOSSInfo() const { return showOSSInfo_; }
    // The website, download and questions links, in that order.
    const std::array<UnderlinedLink*, 3>& links() const { return links_; }
    QPushButton& viewOSSInfoButton() const { return *viewOSSInfoButton_; }
    // The open-source sheet while it is up.
    OSSInfoPopupView* ossSheet() const { return ossSheet_; }

private:
    void presentOSSInfo();

    bool showOSSInfo_ = false;
    std::array<UnderlinedLink*, 3> links_{};
    QPushButton* viewOSSInfoButton_ = nullptr;
    QPointer<OSSInfoPopupView> ossSheet_;
};

} // namespace peliko
