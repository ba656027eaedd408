#pragma once

#include <QObject>

namespace peliko {

class CONFIG;

// The six colour corrections of the colour pane and its save-settings flag.
// The values are stored as given; their ranges are the pane's.
class ColorGradientValue final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 valueCR READ valueCR WRITE setValueCR NOTIFY valueCRChanged)
    Q_PROPERTY(qint64 valueMG READ valueMG WRITE setValueMG NOTIFY valueMGChanged)
    Q_PROPERTY(qint64 valueYB READ valueYB WRITE setValueYB NOTIFY valueYBChanged)
    Q_PROPERTY(qint64 brightnessValue READ brightnessValue WRITE setBrightnessValue NOTIFY brightnessValueChanged)
    Q_PROPERTY(qint64 contrastValue READ contrastValue WRITE setContrastValue NOTIFY contrastValueChanged)
    Q_PROPERTY(qint64 saturationValue READ saturationValue WRITE setSaturationValue NOTIFY saturationValueChanged)
    Q_PROPERTY(bool saveSettings READ saveSettings WRITE setSaveSettings NOTIFY saveSettingsChanged)

public:
    // First values from CONFIG::App().
    explicit ColorGradientValue(QObject* parent = nullptr);
    explicit ColorGradientValue(const CONFIG& config, QObject* parent = nullptr);

    // Cyan (negative) to red (positive).
    qint64 valueCR() const { return valueCR_; }
    // Magenta to green.
    qint64 valueMG() const { return valueMG_; }
    // Yellow to blue.
    qint64 valueYB() const { return valueYB_; }
    qint64 brightnessValue() const { return brightnessValue_; }
    qint64 contrastValue() const { return contrastValue_; }
    qint64 saturationValue() const { return saturationValue_; }
    // When set, saving the settings also saves the six values.
    bool saveSettings() const { return saveSettings_; }

    void setValueCR(qint64 value);
    void setValueMG(qint64 value);
    void setValueYB(qint64 value);
    void setBrightnessValue(qint64 value);
    void setContrastValue(qint64 value);
    void setSaturationValue(qint64 value);
    void setSaveSettings(bool value);

signals:
    void valueCRChanged();
    void valueMGChanged();
    void valueYBChanged();
    void brightnessValueChanged();
    void contrastValueChanged();
    void saturationValueChanged();
    void saveSettingsChanged();

private:
    qint64 valueCR_;
    qint64 valueMG_;
    qint64 valueYB_;
    qint64 brightnessValue_;
    qint64 contrastValue_;
    qint64 saturationValue_;
    bool saveSettings_;
};

} // namespace peliko
