#pragma once

#include <cstdint>

// Eight lanes of single or double precision (GNU vector extensions, which
// both of the project's compilers have). Every operation is the IEEE
// operation of each lane, so code written with lanes computes bit for bit
// what the same steps compute on scalars. Masks have all bits set where a
// comparison holds. The helpers are always inlined, so that a caller built
// for a wider instruction set keeps the lanes in its own registers.
namespace peliko::lanes {

inline constexpr int kLaneCount = 8;

typedef float Floats __attribute__((vector_size(4 * kLaneCount)));
typedef double Doubles __attribute__((vector_size(8 * kLaneCount)));
typedef std::int32_t Ints __attribute__((vector_size(4 * kLaneCount)));
typedef std::int64_t Longs __attribute__((vector_size(8 * kLaneCount)));

[[gnu::always_inline]] inline Floats splat(float value) {
    return Floats{value, value, value, value, value, value, value, value};
}
[[gnu::always_inline]] inline Doubles splat(double value) {
    return Doubles{value, value, value, value, value, value, value, value};
}
[[gnu::always_inline]] inline Ints splat(std::int32_t value) {
    return Ints{value, value, value, value, value, value, value, value};
}

// mask ? whenTrue : whenFalse, lane by lane. The compilers turn the vector
// conditional into one blend; written with and, or and not, some masks of
// doubles were taken apart lane by lane.
[[gnu::always_inline]] inline Floats select(Ints mask, Floats whenTrue, Floats whenFalse) {
    return mask ? whenTrue : whenFalse;
}
[[gnu::always_inline]] inline Doubles select(Longs mask, Doubles whenTrue, Doubles whenFalse) {
    return mask ? whenTrue : whenFalse;
}

// A single-precision comparison's mask, for selecting doubles.
[[gnu::always_inline]] inline Longs widen(Ints mask) { return __builtin_convertvector(mask, Longs); }

[[gnu::always_inline]] inline Doubles toDoubles(Floats values) { return __builtin_convertvector(values, Doubles); }
[[gnu::always_inline]] inline Doubles toDoubles(Ints values) { return __builtin_convertvector(values, Doubles); }
// Rounded to nearest, as a scalar conversion.
[[gnu::always_inline]] inline Floats toFloats(Doubles values) { return __builtin_convertvector(values, Floats); }
[[gnu::always_inline]] inline Floats toFloats(Ints values) { return __builtin_convertvector(values, Floats); }
// Truncated toward zero, as a scalar conversion; the values must fit.
[[gnu::always_inline]] inline Ints toInts(Doubles values) { return __builtin_convertvector(values, Ints); }

// As std::max and std::min: (a < b) ? b : a and (b < a) ? b : a.
[[gnu::always_inline]] inline Floats max(Floats a, Floats b) { return select(a < b, b, a); }
[[gnu::always_inline]] inline Floats min(Floats a, Floats b) { return select(b < a, b, a); }

// As std::fabs: the sign bit cleared.
[[gnu::always_inline]] inline Doubles abs(Doubles values) {
    return reinterpret_cast<Doubles>(reinterpret_cast<Longs>(values) & (Longs{} + INT64_MAX));
}

} // namespace peliko::lanes
