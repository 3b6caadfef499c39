// A compile-time check that identifiers of one kind differ, for the
// static_asserts beside their definitions.
#pragma once

#include <cstddef>

namespace q730x {

template <typename Number, std::size_t N>
constexpr bool AllDistinct(const Number (&numbers)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (numbers[i] == numbers[j]) return false;
  return true;
}

}  // namespace q730x
