#pragma once

#include <QObject>

#include <functional>
#include <utility>

namespace peliko {

// A value a view reads, writes and follows without owning it: a property of
// a state object together with the signal that announces its changes.
template <typename Value>
class Binding {
public:
    template <typename Object, typename Getter, typename Setter>
    Binding(Object& object, Getter get, Setter set, void (Object::*changed)())
        : get_([&object, get] { return Value(std::invoke(get, object)); }),
          set_([&object, set](const Value& value) { std::invoke(set, object, value); }),
          onChange_([&object, changed](QObject* context, std::function<void()> action) {
              return QObject::connect(&object, changed, context, std::move(action));
          }) {}

    Value get() const { return get_(); }
    void set(const Value& value) const { set_(value); }

    // Runs `action` after every change of the value, for as long as `context` lives.
    QMetaObject::Connection onChange(QObject* context, std::function<void()> action) const {
        return onChange_(context, std::move(action));
    }

private:
    std::function<Value()> get_;
    std::function<void(const Value&)> set_;
    std::function<QMetaObject::Connection(QObject*, std::function<void()>)> onChange_;
};

} // namespace peliko
