/*
 * Keeps reference types behind weak pointers and plain values by copy, in a variant whose active
 * index tells the readers how to get the value back.
 */
#include "qvlibrary/QVWeak.hpp"

namespace qv {

WeakValue::WeakValue(const engine::Value& value) {
    switch (value.type()) {
    case engine::ValueType::Table:
        data_ = std::weak_ptr<engine::Table>(value.asTable());
        break;
    case engine::ValueType::Function:
        data_ = std::weak_ptr<const engine::Function>(value.asFunction());
        break;
    case engine::ValueType::Object:
        data_ = std::weak_ptr<engine::Object>(value.asObject());
        break;
    default:
        // Nil lands here too and stays at index 0, the state of a default-constructed WeakValue,
        // so expired reports both as true.
        data_ = value;
        break;
    }
}

engine::Value WeakValue::lock() const {
    switch (data_.index()) {
    case 0:
        return std::get<0>(data_);
    case 1:
        return engine::Value(std::get<1>(data_).lock());
    case 2:
        return engine::Value(std::get<2>(data_).lock());
    default:
        return engine::Value(std::get<3>(data_).lock());
    }
}

bool WeakValue::expired() const {
    switch (data_.index()) {
    case 0:
        return std::get<0>(data_).isNil();
    case 1:
        return std::get<1>(data_).expired();
    case 2:
        return std::get<2>(data_).expired();
    default:
        return std::get<3>(data_).expired();
    }
}

bool WeakValue::refersTo(const engine::Value& value) const {
    if (value.isNil()) return false;
    // The locked copy keeps the target alive during the comparison.
    engine::Value held = lock();
    return !held.isNil() && held == value;
}

} // namespace qv
