#pragma once

namespace peliko {

// Writes an observable field of a state object and, when the value changes,
// emits the field's change signal so that the views redraw.
template <typename Object, typename Value>
void publish(Object* object, Value& field, const Value& value, void (Object::*changed)()) {
    if (field == value) {
        return;
    }
    field = value;
    (object->*changed)();
}

} // namespace peliko
