/*
 * Picks a readable name for a C++ type. typeName<T>() goes to TypeName<T>::get(), where a
 * specialization for a basic type or container takes precedence over the general template.
 * Container specializations call typeName again for their elements, so names nest to the depth of
 * the type.
 */
#pragma once
// The unqualified names of types, as messages and reports name them ("Int", "String",
// "SortCriterion").
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace kn {

// Declared without a body, so the check on RawValues<T> below is merely false for a type that has
// no specialization. A specialization has to be visible before the type's name is first asked for.
template <class E>
struct RawValues;

namespace coding_detail {
// The demangled name without namespaces or enclosing classes ("kn::FontProject::Style" -> "Style").
std::string unqualifiedName(const std::type_info& type);

template <class T>
concept HasTypeNameMember = requires {
    { T::typeName } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasRawValueTypeName = requires {
    { RawValues<T>::typeName } -> std::convertible_to<std::string_view>;
};
}  // namespace coding_detail

// A type may name itself with `static constexpr std::string_view typeName = "...";`; otherwise its
// demangled, unqualified C++ name is used.
template <class T>
struct TypeName {
    static std::string get() {
        if constexpr (coding_detail::HasTypeNameMember<T>) {
            return std::string(T::typeName);
        } else if constexpr (coding_detail::HasRawValueTypeName<T>) {
            return std::string(RawValues<T>::typeName);
        } else {
            // The static belongs to this T alone, so the demangling runs once per type and later
            // calls copy the stored string.
            static const std::string name = coding_detail::unqualifiedName(typeid(T));
            return name;
        }
    }
};

template <class T>
std::string typeName() {
    return TypeName<T>::get();
}

// int64_t and long long need separate lines where int64_t is long: they are then distinct types,
// although both read "Int".
#define KN_CODING_TYPE_NAME(type, name) \
    template <>                         \
    struct TypeName<type> {             \
        static std::string get() { return name; } \
    };
KN_CODING_TYPE_NAME(bool, "Bool")
KN_CODING_TYPE_NAME(int8_t, "Int8")
KN_CODING_TYPE_NAME(int16_t, "Int16")
KN_CODING_TYPE_NAME(int32_t, "Int32")
KN_CODING_TYPE_NAME(int64_t, "Int")
KN_CODING_TYPE_NAME(long long, "Int")
KN_CODING_TYPE_NAME(uint8_t, "UInt8")
KN_CODING_TYPE_NAME(uint16_t, "UInt16")
KN_CODING_TYPE_NAME(uint32_t, "UInt32")
KN_CODING_TYPE_NAME(uint64_t, "UInt64")
KN_CODING_TYPE_NAME(unsigned long long, "UInt64")
KN_CODING_TYPE_NAME(float, "Float")
KN_CODING_TYPE_NAME(double, "Double")
KN_CODING_TYPE_NAME(std::string, "String")
#undef KN_CODING_TYPE_NAME

template <class T>
struct TypeName<std::vector<T>> {
    static std::string get() { return "Array<" + typeName<T>() + ">"; }
};
// Matches sets with the default comparator and allocator; a set with its own comparator falls to
// the general template.
template <class T>
struct TypeName<std::set<T>> {
    static std::string get() { return "Set<" + typeName<T>() + ">"; }
};
template <class T>
struct TypeName<std::optional<T>> {
    static std::string get() { return "Optional<" + typeName<T>() + ">"; }
};
// Key and value are named separately: std::map<std::string, std::vector<int32_t>> gives
// "Dictionary<String, Array<Int32>>".
template <class K, class V>
struct TypeName<std::map<K, V>> {
    static std::string get() { return "Dictionary<" + typeName<K>() + ", " + typeName<V>() + ">"; }
};

}  // namespace kn
