#pragma once
// Hash combination for value types: fields are fed in order; 0 and -0 hash
// alike, as they compare equal.
#include <cstddef>
#include <functional>
#include <string>

namespace kn::hashing {

inline void combineRaw(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline void combine(size_t& seed, double value) { combineRaw(seed, std::hash<double>{}(value == 0 ? 0.0 : value)); }
inline void combine(size_t& seed, bool value) { combineRaw(seed, value ? 1u : 2u); }
inline void combine(size_t& seed, long long value) { combineRaw(seed, std::hash<long long>{}(value)); }
inline void combine(size_t& seed, long value) { combineRaw(seed, std::hash<long>{}(value)); }
inline void combine(size_t& seed, int value) { combineRaw(seed, std::hash<int>{}(value)); }
inline void combine(size_t& seed, const std::string& value) { combineRaw(seed, std::hash<std::string>{}(value)); }

}  // namespace kn::hashing
