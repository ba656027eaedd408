/*
 * Holds the colour pane's corrections between a configuration that supplies the first values and
 * listeners that react to changes. Both constructors end in the one that reads the configuration,
 * and that happens once, so a later change to the configuration doesn't reach an existing object.
 * Each setter hands its own field and signal to publish, which stores first and then emits, so a
 * slot that calls the getter sees the new value.
 */
#include "ColorGradientValue.h"

#include "core/ConfigDatas/Config.h"
#include "core/Model/Observable.h"

namespace peliko {

ColorGradientValue::ColorGradientValue(QObject* parent) : ColorGradientValue(CONFIG::App(), parent) {}

ColorGradientValue::ColorGradientValue(const CONFIG& config, QObject* parent)
    : QObject(parent), valueCR_(config.cyanValue()), valueMG_(config.magentaValue()),
      valueYB_(config.yellowValue()), brightnessValue_(config.brightnessValue()),
      contrastValue_(config.contrastValue()), saturationValue_(config.saturationValue()),
      saveSettings_(config.isSaveSettingsChecked()) {}

void ColorGradientValue::setValueCR(qint64 value) { publish(this, valueCR_, value, &ColorGradientValue::valueCRChanged); }

void ColorGradientValue::setValueMG(qint64 value) { publish(this, valueMG_, value, &ColorGradientValue::valueMGChanged); }

void ColorGradientValue::setValueYB(qint64 value) { publish(this, valueYB_, value, &ColorGradientValue::valueYBChanged); }

void ColorGradientValue::setBrightnessValue(qint64 value) {
    publish(this, brightnessValue_, value, &ColorGradientValue::brightnessValueChanged);
}

void ColorGradientValue::setContrastValue(qint64 value) {
    publish(this, contrastValue_, value, &ColorGradientValue::contrastValueChanged);
}

void ColorGradientValue::setSaturationValue(qint64 value) {
    publish(this, saturationValue_, value, &ColorGradientValue::saturationValueChanged);
}

// Only records the flag; nothing is written to the configuration here.
void ColorGradientValue::setSaveSettings(bool value) {
    publish(this, saveSettings_, value, &ColorGradientValue::saveSettingsChanged);
}

} // namespace peliko
