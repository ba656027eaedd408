/*
 * Loads the settings from a property list into typed members, and sends changes back through a
 * separate dictionary. Construction reads the file into configDict_, then copies each usable entry
 * over its member's default, so a bad entry costs only that one setting. Writers go the other way:
 * a setter changes configDict_, then writeConfigDict saves the whole dictionary, including keys
 * this code does not know. Reading must come first, because a rewrite keeps only what configDict_
 * holds.
 */
#include "Config.h"

#include <algorithm>

namespace peliko {
namespace {

constexpr std::int64_t kLowestCorrection = -50;
constexpr std::int64_t kHighestCorrection = 50;

// A value of the wrong type, or an enumeration's raw value outside its
// table, leaves the default in place.
template <typename Value>
void readInto(Value& member, const std::optional<Value>& stored) {
    if (stored) {
        member = *stored;
    }
}

// Unwraps two optionals in turn: the stored integer, then the result of fromRaw, which the
// overload above ignores when it is empty.
template <typename Enum>
void readInto(Enum& member, const std::optional<std::int64_t>& stored, std::optional<Enum> (*fromRaw)(std::int64_t)) {
    if (stored) {
        readInto(member, fromRaw(*stored));
    }
}

// A stored 72 is read as 50 and -80 as -50, while a missing value leaves the member alone. Only
// the member is limited: configDict_ keeps the 72, and the next rewrite saves it again unless the
// key is set first.
void readCorrection(std::int64_t& member, const std::optional<std::int64_t>& stored) {
    if (stored) {
        member = std::clamp(*stored, kLowestCorrection, kHighestCorrection);
    }
}

} // namespace

CONFIG& CONFIG::App() {
    static CONFIG shared;
    return shared;
}

CONFIG::CONFIG() : CONFIG(std::make_unique<ConfigFile>(ConfigFile::standardPath())) {}

// The body runs after the member defaults are in place, so loading only has to override them. The
// file pointer must not be null, as getConfigData uses it at once.
CONFIG::CONFIG(std::unique_ptr<ConfigFile> file) : file_(std::move(file)) { getConfigData(); }

void CONFIG::getConfigData() {
    auto stored = file_->read();
    // An unreadable file becomes an empty dictionary, which later writers can still fill and save.
    configDict_ = stored ? std::move(*stored) : PropertyListDictionary();
    if (configDict_.isEmpty()) {
        return;
    }
    const PropertyListDictionary& file = configDict_;
    readInto(logCollection_, file.integer("logCollection"), agreeLogCollectionFromRawValue);
    // The film type is stored as text, so it is converted here instead of through the integer
    // overload.
    if (const auto film = file.text("filmType")) {
        readInto(filmType_, filmTypeFromRawValue(*film));
    }
    readInto(imageQuality_, file.integer("imageQuality"), imageQualityFromRawValue);
    readInto(region_, file.integer("region"), regionFromRawValue);
    readInto(fwRevision_, file.text("fwRevision"));
    readCorrection(cyanValue_, file.integer("cyanValue"));
    readCorrection(magentaValue_, file.integer("magentaValue"));
    readCorrection(yellowValue_, file.integer("yellowValue"));
    readCorrection(brightnessValue_, file.integer("brightnessValue"));
    readCorrection(contrastValue_, file.integer("contrastValue"));
    readCorrection(saturationValue_, file.integer("saturationValue"));
    readInto(isSaveSettingsChecked_, file.boolean("isSaveSettingsChecked"));
    readInto(isPrintedDeviceConnected_, file.boolean("isPrintedDeviceConnected"));
    readInto(printDirection_, file.text("printDirection"));
    readInto(driverVersion_, file.text("driverVersion"));
    readInto(isProductLine_, file.boolean("isProductLine"));
    readInto(deviceFilterValue_, file.text("deviceFilterValue"));
    readInto(bluetoothDeviceId_, file.text("bluetoothDeviceId"));
    readInto(distinct_id_, file.text("distinct_id"));
    readInto(buildVersion_, file.text("buildVersion"));
}

// The raw number is stored unchecked. One that imageQualityFromRawValue rejects is still saved,
// and the next start falls back to the default quality.
void CONFIG::setPickerData(std::int64_t selectedQuality) { configDict_.setInteger("imageQuality", selectedQuality); }

void CONFIG::setFilmInfoData(const QString& filmType) { configDict_.setText("filmType", filmType); }

void CONFIG::setAgreeLogCollectionData(std::int64_t selectLogCollection) {
    configDict_.setInteger("logCollection", selectLogCollection);
}

void CONFIG::setRegion(std::int64_t selectRegion) { configDict_.setInteger("region", selectRegion); }

void CONFIG::setSaveSettingsValue(bool saveSettings) { configDict_.setBoolean("isSaveSettingsChecked", saveSettings); }

void CONFIG::writePickerData(std::int64_t selectedQuality) {
    setPickerData(selectedQuality);
    writeConfigDict();
}

void CONFIG::writeFilmInfoData(const QString& filmType) {
    setFilmInfoData(filmType);
    writeConfigDict();
}

void CONFIG::writeAgreeLogCollectionData(std::int64_t selectLogCollection) {
    setAgreeLogCollectionData(selectLogCollection);
    writeConfigDict();
}

void CONFIG::writeRegion(std::int64_t selectRegion) {
    setRegion(selectRegion);
    writeConfigDict();
}

void CONFIG::writeSaveSettingsValue(bool saveSettings) {
    setSaveSettingsValue(saveSettings);
    writeConfigDict();
}

void CONFIG::setPrintSettings(std::int64_t selectedQuality, const QString& filmType, std::int64_t selectLogCollection,
                              std::int64_t selectRegion, bool saveSettings) {
    setPickerData(selectedQuality);
    setFilmInfoData(filmType);
    setAgreeLogCollectionData(selectLogCollection);
    setRegion(selectRegion);
    setSaveSettingsValue(saveSettings);
}

// Both keys change before the single rewrite, so the file does not pair a new device name with the
// previous connection flag.
void CONFIG::writeRecentlyConnectedDevice(const QString& deviceName, bool isConnected) {
    configDict_.setText("bluetoothDeviceId", deviceName);
    configDict_.setBoolean("isPrintedDeviceConnected", isConnected);
    writeConfigDict();
}

// A failed write goes unnoticed here, but configDict_ keeps the change, so the next successful
// rewrite includes it.
void CONFIG::writeConfigDict() {
    configDict_.remove("KeyToRemove");
    file_->write(configDict_);
}

const QString& PRINTER_VEXA() {
    // This is a copy, and making it constructs the shared CONFIG if nothing has used it yet.
    static const QString prefix = CONFIG::App().deviceFilterValue();
    return prefix;
}

} // namespace peliko
