// The print bar's settings: saving them (Apply and Print) and putting them
// back to their defaults on screen.

#include "PrintSettings.h"
#include "PrinterStatus.h"

#include "core/ConfigDatas/Config.h"
#include "core/Model/ColorGradientValue.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PolicyHandling.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/Strings.h"
#include "imaging/ImageProcessingViewModel.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "window/MainView/ImageSettingsStore.h"
#include "window/MainView/MainViewModel.h"

#include <algorithm>

namespace peliko {

// Copies the settings on screen into the shared configuration. The model is only read. Image
// quality, film type, log collection, region and the save-colours flag go through
// setPrintSettings; the six colour values go into the dictionary by key, and only when that flag
// is on.
void savePrintSettings(const MainViewModel& model) {
    CONFIG& config = CONFIG::App();
    const ImageSettings& image = model.imageSettings();
    const PolicyHandling& policy = model.policyHandling();
    const ColorGradientValue& colors = model.colorGradientValues();
    // Everything goes into the file together, in one rewrite: the press
    // waits for each.
    config.setPrintSettings(rawValue(image.selectedImageQuality()), rawValue(image.filmType()),
                            rawValue(policy.selectedLogCollection()), rawValue(policy.selectedRegion()),
                            colors.saveSettings());
    // With the flag off, the six keys are left alone rather than cleared, so colour values from an
    // earlier save stay in the dictionary.
    if (colors.saveSettings()) {
        PropertyListDictionary& dictionary = config.configDict();
        dictionary.setInteger("cyanValue", colors.valueCR());
        dictionary.setInteger("magentaValue", colors.valueMG());
        dictionary.setInteger("yellowValue", colors.valueYB());
        dictionary.setInteger("brightnessValue", colors.brightnessValue());
        dictionary.setInteger("contrastValue", colors.contrastValue());
        dictionary.setInteger("saturationValue", colors.saturationValue());
    }
    // Must stay after the setInteger calls, so that their values are part of this write.
    config.writeConfigDict();
    // The analytics data holds its own copy of the choice, so it is brought level with the value
    // just saved.
    DatasForPostHog::shared().selectedLogCollection = rawValue(policy.selectedLogCollection());
}

// Resets the model objects one after another without calling savePrintSettings, so the
// configuration keeps its values until Apply or Print.
void PrinterStatus::backToDefaultSettings() {
    ImageSettings& image = model_.imageSettings();
    image.setSelectedImageQuality(ImageQuality::Rich);
    // The final image becomes the original image data again, so the picture goes back along with
    // the colour values set to zero below.
    model_.viewModel().setFinalImageData(ImageSettingsStore::of(image), image.orginalImageData());
    image.setCopyCount(1);
    ColorGradientValue& colors = model_.colorGradientValues();
    colors.setValueCR(0);
    colors.setValueMG(0);
    colors.setValueYB(0);
    colors.setBrightnessValue(0);
    colors.setSaturationValue(0);
    colors.setContrastValue(0);
    colors.setSaveSettings(false);
    model_.setSelectedDevice(nullptr);
    model_.policyHandling().setSelectedRegion(Region::Europe);

    DeviceList& devices = model_.connectedDeviceDisplay();
    // Keeps only printers that are connected now: of three found with one connected, one stays.
    // The copy is built apart and handed over whole, because the list must not change while it is
    // being walked.
    if (!devices.scannedBLEDevices().empty()) {
        std::vector<DeviceList::Peripheral> connected;
        std::copy_if(devices.scannedBLEDevices().begin(), devices.scannedBLEDevices().end(),
                     std::back_inserter(connected),
                     [](const DeviceList::Peripheral& printer) { return BTConnectionService::isConnected(*printer); });
        devices.setScannedBLEDevices(connected);
        printerService_.stopScanning();
    }
    EventHandler& eventHandler = model_.eventHandler();
    // The button's text doubles as the search state: reading "stop search" means a search is on.
    // It is set back to "search" and the scan stopped, even when the printer list above was empty.
    if (eventHandler.search() == Strings::stopSearch()) {
        eventHandler.setSearch(Strings::search());
        printerService_.stopScanning();
    }
    eventHandler.setSearchFlag(true);
    eventHandler.setOpac(false);
}

} // namespace peliko
