#pragma once
// A box's content as the user left it: empty, a value, or text that is no value of the box's
// kind. The window reads it from the box; the rules check and use it without a window.

#include <optional>

namespace frota::fleet {

template <typename T>
struct Digitado {
    bool vazio = true;
    std::optional<T> valor;   // nothing when the box is empty or holds no value

    static Digitado de(const T &v) { return {false, v}; }
    static Digitado invalido() { return {false, std::nullopt}; }
    // Empty, or a value.
    bool valido() const { return vazio || valor.has_value(); }
};

} // namespace frota::fleet
