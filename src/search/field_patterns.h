#pragma once

#include "common/text.h"

#include <array>
#include <cstddef>

// The six field patterns of a result page, in the order their objects are created. Every one is
// greedy within a line, so the site must put each field on a line of its own; field = group 1.
enum class Field : std::size_t { Title, Type, Size, Heat, Magnet, Thunder };

// A field's place in the arrays of patterns and of their objects.
[[nodiscard]] constexpr std::size_t FieldIndex(Field field) noexcept
{
    return static_cast<std::size_t>(field);
}
inline constexpr std::size_t FieldCount = FieldIndex(Field::Thunder) + 1;

[[nodiscard]] std::array<Text, FieldCount> const& FieldPatterns();
