/*
 * Turns a tab number into a newly built pane and hands it the state it works on: the whole view
 * model, bindings to single properties, or objects reached through the model. Nothing is cached,
 * so asking twice for a tab gives two widgets, and state that a pane keeps to itself starts over.
 */
#include "TabPanes.h"

#include "panes/Bluetooth/CommunicationSettingItem.h"
#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "panes/ProductInformation/ProductInformation.h"
#include "panes/Terms/TermsAndConditionsItem.h"
#include "window/MainView/MainViewModel.h"

namespace peliko {
namespace {

// These numbers are the values makePane receives, so they must stay in step with the caller's tab
// numbering.
enum Tab : int {
    bluetooth = 0,
    printSettings = 1,
    colorCorrection = 2,
    terms = 3,
    productInformation = 4,
};

} // namespace

// The service is held by reference and must outlive this factory.
TabPanes::TabPanes(PelikoService& service) : service_(service) {}

QWidget* TabPanes::makePane(int tab, MainViewModel& model, QWidget* parent) {
    switch (tab) {
    case bluetooth:
        return new CommunicationSettingItem(model, service_, parent);
    case printSettings:
        // The binding names a getter, a setter and a change signal, so the pane needs no knowledge
        // of the rest of the view model.
        return new PrintingPreferencesItem(Binding<bool>(model, &MainViewModel::showingImagePreview,
                                                         &MainViewModel::setShowingImagePreview,
                                                         &MainViewModel::showingImagePreviewChanged),
                                           model.printerInfo(), model.imageSettings(), parent);
    case colorCorrection:
        return new ColorSettings(Binding<QByteArray>(model, &MainViewModel::imageData, &MainViewModel::setImageData,
                                                     &MainViewModel::imageDataChanged),
                                 {model.colorGradientValues(), model.imageSettings(), model.viewModel()}, parent);
    case terms:
        return new TermsAndConditionsItem(model.policyHandling(), parent);
    case productInformation:
        return new ProductInformation(parent);
    default:
        // The main view asks only for its five tabs.
        return new QWidget(parent);
    }
}

} // namespace peliko
