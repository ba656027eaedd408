#include "TabPanes.h"

#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "window/MainView/MainViewModel.h"

namespace peliko {

namespace {

enum Tab { printSettingsTab = 1, colorCorrectionTab = 2 };

} // namespace

QWidget* TabPanes::makePane(int tab, MainViewModel& model, QWidget* parent) {
    switch (tab) {
    case printSettingsTab:
        return new PrintingPreferencesItem(Binding<bool>(model, &MainViewModel::showingImagePreview,
                                                         &MainViewModel::setShowingImagePreview,
                                                         &MainViewModel::showingImagePreviewChanged),
                                           model.printerInfo(), model.imageSettings(), parent);
    case colorCorrectionTab:
        return new ColorSettings(Binding<QByteArray>(model, &MainViewModel::imageData, &MainViewModel::setImageData,
                                                     &MainViewModel::imageDataChanged),
                                 {model.colorGradientValues(), model.imageSettings(), model.viewModel()}, parent);
    default:
        return placeholders_.makePane(tab, model, parent);
    }
}

} // namespace peliko
