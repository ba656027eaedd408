#pragma once

#include "core/ConfigDatas/ConfigFile.h"
#include "core/ConfigDatas/PropertyListDictionary.h"
#include "core/Model/SettingEnumerations.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace peliko {

// The persistent configuration. The settings are read from the file once,
// when the object is made, and keep those values for the whole run: the
// writers change the working copy of the file's dictionary (configDict) and
// the file, never the settings, so a saved value is seen at the next start.
// Main thread only.
class CONFIG {
public:
    // The shared instance, made (and the file read) at its first use.
    static CONFIG& App();

    // Every setting at its default, then the file at its standard place.
    CONFIG();
    explicit CONFIG(std::unique_ptr<ConfigFile> file);

    CONFIG(const CONFIG&) = delete;
    CONFIG& operator=(const CONFIG&) = delete;

    FilmType filmType() const { return filmType_; }
    ImageQuality imageQuality() const { return imageQuality_; }
    const QString& printDirection() const { return printDirection_; }
    AgreeLogCollection logCollection() const { return logCollection_; }
    Region region() const { return region_; }
    const QString& fwRevision() const { return fwRevision_; }
    std::int64_t cyanValue() const { return cyanValue_; }
    std::int64_t magentaValue() const { return magentaValue_; }
    std::int64_t yellowValue() const { return yellowValue_; }
    std::int64_t brightnessValue() const { return brightnessValue_; }
    std::int64_t contrastValue() const { return contrastValue_; }
    std::int64_t saturationValue() const { return saturationValue_; }
    bool isSaveSettingsChecked() const { return isSaveSettingsChecked_; }
    const QString& driverVersion() const { return driverVersion_; }
    bool isPrintedDeviceConnected() const { return isPrintedDeviceConnected_; }
    bool isProductLine() const { return isProductLine_; }
    const QString& deviceFilterValue() const { return deviceFilterValue_; }
    const QString& distinct_id() const { return distinct_id_; }
    const QString& bluetoothDeviceId() const { return bluetoothDeviceId_; }
    const QString& buildVersion() const { return buildVersion_; }

    const QString& plistPathURL() const { return file_->path(); }
    // All keys of the file as read, known or not, with the changes saved since.
    PropertyListDictionary& configDict() { return configDict_; }

    // Each writer sets its keys and rewrites the whole file once.
    void writePickerData(std::int64_t selectedQuality);
    void writeFilmInfoData(const QString& filmType);
    void writeAgreeLogCollectionData(std::int64_t selectLogCollection);
    void writeRegion(std::int64_t selectRegion);
    void writeSaveSettingsValue(bool saveSettings);
    // "bluetoothDeviceId" and "isPrintedDeviceConnected" in one rewrite.
    void writeRecentlyConnectedDevice(const QString& deviceName, bool isConnected);
    // The keys of the five writers above set in configDict, in their order,
    // and nothing written: a print saves them with the corrections in one
    // rewrite (writeConfigDict), as each rewrite waits for the disk.
    void setPrintSettings(std::int64_t selectedQuality, const QString& filmType, std::int64_t selectLogCollection,
                          std::int64_t selectRegion, bool saveSettings);

    // Drops the key "KeyToRemove" and rewrites the file from configDict: the
    // end of every writer, and how the print bar saves the six corrections
    // it has set in configDict.
    void writeConfigDict();

private:
    void getConfigData();
    void setPickerData(std::int64_t selectedQuality);
    void setFilmInfoData(const QString& filmType);
    void setAgreeLogCollectionData(std::int64_t selectLogCollection);
    void setRegion(std::int64_t selectRegion);
    void setSaveSettingsValue(bool saveSettings);

    std::unique_ptr<ConfigFile> file_;
    PropertyListDictionary configDict_;

    FilmType filmType_ = FilmType::VexaFilm;
    ImageQuality imageQuality_ = ImageQuality::Rich;
    QString printDirection_ = QStringLiteral("Landscape");
    AgreeLogCollection logCollection_ = AgreeLogCollection::Agree;
    Region region_ = Region::Europe;
    QString fwRevision_ = QStringLiteral("f00f");
    std::int64_t cyanValue_ = 0;
    std::int64_t magentaValue_ = 0;
    std::int64_t yellowValue_ = 0;
    std::int64_t brightnessValue_ = 0;
    std::int64_t contrastValue_ = 0;
    std::int64_t saturationValue_ = 0;
    bool isSaveSettingsChecked_ = false;
    QString driverVersion_ = QStringLiteral("1.0.0");
    bool isPrintedDeviceConnected_ = false;
    bool isProductLine_ = true;
    QString deviceFilterValue_ = QStringLiteral("PELIKO-P-A3");
    QString distinct_id_ = QStringLiteral("1234567890");
    QString bluetoothDeviceId_;
    QString buildVersion_ = QStringLiteral("1.0.0(0)");
};

// The prefix of the advertised name of every printer the application lists:
// CONFIG::App().deviceFilterValue(), fixed at its first use.
const QString& PRINTER_VEXA();

} // namespace peliko
