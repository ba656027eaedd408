#include "TabPanes.h"

#include "panes/Bluetooth/CommunicationSettingItem.h"
#include "panes/ProductInformation/ProductInformation.h"
#include "panes/Terms/TermsAndConditionsItem.h"
#include "window/MainView/MainViewModel.h"

namespace peliko {
namespace {

enum Tab : int {
    bluetooth = 0,
    terms = 3,
    productInformation = 4,
};

} // namespace

TabPanes::TabPanes(PelikoService& service) : service_(service) {}

QWidget* TabPanes::makePane(int tab, MainViewModel& model, QWidget* parent) {
    switch (tab) {
    case bluetooth:
        return new CommunicationSettingItem(model, service_, parent);
    case terms:
        return new TermsAndConditionsItem(model.policyHandling(), parent);
    case productInformation:
        return new ProductInformation(parent);
    default:
        return placeholders_.makePane(tab, model, parent);
    }
}

} // namespace peliko
