/*
 * Passes a row's committed value to publish together with its change signal.
 */
#include "Slider.h"

#include "core/Model/Observable.h"

namespace peliko {

void Slider::setValue(qint64 value) { publish(this, value_, value, &Slider::valueChanged); }

} // namespace peliko
