#pragma once
// The names of an enumeration's values, for configuration files and log lines.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vl {

// names[i] is the name of the value i; the values run from 0 to N - 1.
template <class E, std::size_t N> struct EnumNames {
    std::array<std::string_view, N> names;

    constexpr std::string_view name(E value) const {
        const auto i = static_cast<std::size_t>(value);
        return i < N ? names[i] : std::string_view("unknown");
    }
    constexpr std::optional<E> find(std::string_view name) const {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == name) return static_cast<E>(i);
        return std::nullopt;
    }
};

} // namespace vl
