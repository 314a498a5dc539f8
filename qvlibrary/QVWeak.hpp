#pragma once
// Weak holding of dynamic values. Tables, functions and objects are held through std::weak_ptr
// and read back as nil once nothing else holds them; numbers, texts and booleans have no identity
// and are simply kept.

#include "engine/core/Value.hpp"

#include <memory>
#include <variant>

namespace qv {

class WeakValue {
public:
    WeakValue() = default;
    explicit WeakValue(const engine::Value& value);

    /// The value while it lives, otherwise nil.
    engine::Value lock() const;
    /// True for a reference that is no longer held anywhere else (and for an empty WeakValue).
    bool expired() const;
    /// Whether this is the given value (the same reference, or an equal plain value); an expired
    /// reference is nothing.
    bool refersTo(const engine::Value& value) const;

private:
    std::variant<engine::Value, std::weak_ptr<engine::Table>, std::weak_ptr<const engine::Function>,
                 std::weak_ptr<engine::Object>>
        data_;
};

} // namespace qv
