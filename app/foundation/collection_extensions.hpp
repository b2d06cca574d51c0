#pragma once
// Generic algorithms over sequences, collections and arrays, clamps for ordered values and the
// weak-reference wrapper Weak.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kn {

namespace collection {

template <class C>
bool isNotEmpty(const C& c) {
    return std::begin(c) != std::end(c);
}

// The collection, or none when it is empty.
template <class C>
std::optional<C> nilIfEmpty(const C& c) {
    if (!isNotEmpty(c)) return std::nullopt;
    return c;
}

// Exactly one element (stepping at most two elements).
template <class C>
bool hasSingleElement(const C& c) {
    auto it = std::begin(c);
    return it != std::end(c) && std::next(it) == std::end(c);
}

template <class C>
bool hasMultipleElements(const C& c) {
    return isNotEmpty(c) && !hasSingleElement(c);
}

template <class C>
auto singleElement(const C& c) -> std::optional<std::decay_t<decltype(*std::begin(c))>> {
    if (!hasSingleElement(c)) return std::nullopt;
    return *std::begin(c);
}

// Every element equals the first; true when empty.
template <class C>
bool allElementsEqual(const C& c) {
    auto it = std::begin(c);
    if (it == std::end(c)) return true;
    const auto& first = *it;
    return std::all_of(std::next(it), std::end(c), [&](const auto& e) { return e == first; });
}

// The transform gives equal values for all elements; false when empty. Exceptions pass through.
template <class C, class F>
bool allHaveEqual(const C& c, F&& transform) {
    auto it = std::begin(c);
    if (it == std::end(c)) return false;
    const auto reference = std::invoke(transform, *it);
    for (; it != std::end(c); ++it) {
        if (!(std::invoke(transform, *it) == reference)) return false;
    }
    return true;
}

template <class C>
bool hasDuplicates(const C& c) {
    std::unordered_set<std::decay_t<decltype(*std::begin(c))>> seen;
    size_t count = 0;
    for (const auto& e : c) {
        seen.insert(e);
        ++count;
    }
    return seen.size() != count;
}

}  // namespace collection

namespace sequence {

// Each value that occurs more than once, once, in no particular order.
template <class S>
auto duplicates(const S& s) -> std::vector<std::decay_t<decltype(*std::begin(s))>> {
    using T = std::decay_t<decltype(*std::begin(s))>;
    std::unordered_map<T, size_t> counts;
    for (const auto& e : s) ++counts[e];
    std::vector<T> result;
    for (const auto& [value, count] : counts) {
        if (count > 1) result.push_back(value);
    }
    return result;
}

// The elements in order without later repetitions.
template <class S>
auto uniqued(const S& s) -> std::vector<std::decay_t<decltype(*std::begin(s))>> {
    using T = std::decay_t<decltype(*std::begin(s))>;
    std::unordered_set<T> seen;
    std::vector<T> result;
    for (const auto& e : s) {
        if (seen.insert(e).second) result.push_back(e);
    }
    return result;
}

// The first present value of an optional property, in element order.
template <class S, class F>
auto firstNonNil(const S& s, F&& property) -> std::decay_t<decltype(std::invoke(property, *std::begin(s)))> {
    for (const auto& e : s) {
        if (auto value = std::invoke(property, e)) return value;
    }
    return std::nullopt;
}

// The elements found in the reference order first, in that order; all others after them in their
// own order (stable). Each element occurs at most once in the reference.
template <class S, class R>
auto sortedByOrderIn(const S& s, const R& reference) -> std::vector<std::decay_t<decltype(*std::begin(s))>> {
    using T = std::decay_t<decltype(*std::begin(s))>;
    std::unordered_map<T, int64_t> order;
    int64_t position = 0;
    for (const auto& e : reference) order.emplace(e, position++);
    auto key = [&](const T& e) {
        auto it = order.find(e);
        return it == order.end() ? std::numeric_limits<int64_t>::max() : it->second;
    };
    std::vector<T> result(std::begin(s), std::end(s));
    std::stable_sort(result.begin(), result.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
    return result;
}

template <class S, class T>
bool doesNotContain(const S& s, const T& value) {
    return std::find(std::begin(s), std::end(s), value) == std::end(s);
}

}  // namespace sequence

namespace equatable {

template <class T, class S>
bool isAny(const T& value, const S& candidates) {
    return std::find(std::begin(candidates), std::end(candidates), value) != std::end(candidates);
}
template <class T>
bool isAny(const T& value, std::initializer_list<T> candidates) {
    return std::find(candidates.begin(), candidates.end(), value) != candidates.end();
}
template <class T, class S>
bool isNone(const T& value, const S& candidates) {
    return !isAny(value, candidates);
}
template <class T>
bool isNone(const T& value, std::initializer_list<T> candidates) {
    return !isAny(value, candidates);
}

}  // namespace equatable

namespace comparable {

template <class T>
T atLeast(const T& value, const T& bound) {
    return value < bound ? bound : value;
}
template <class T>
T atMost(const T& value, const T& bound) {
    return bound < value ? bound : value;
}

}  // namespace comparable

namespace array {

// Consecutive pieces of `size` elements (size ≥ 1); the last may be shorter.
template <class T>
std::vector<std::vector<T>> chunked(const std::vector<T>& v, size_t size) {
    std::vector<std::vector<T>> pieces;
    if (size == 0) return pieces;
    for (size_t i = 0; i < v.size(); i += size) {
        pieces.emplace_back(v.begin() + static_cast<std::ptrdiff_t>(i),
                            v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), i + size)));
    }
    return pieces;
}

// The array followed by `count` copies of its last element; an empty array stays empty.
template <class T>
std::vector<T> paddedWithLastBy(std::vector<T> v, int64_t count) {
    if (v.empty() || count <= 0) return v;
    T last = v.back();
    v.insert(v.end(), static_cast<size_t>(count), last);
    return v;
}

// Padded with its last element up to `count` (at least 1); never shortened.
template <class T>
std::vector<T> paddedWithLastToCount(std::vector<T> v, int64_t count) {
    int64_t target = std::max<int64_t>(count, 1);
    if (static_cast<int64_t>(v.size()) >= target) return v;
    int64_t missing = target - static_cast<int64_t>(v.size());
    return paddedWithLastBy(std::move(v), missing);
}

// The first n elements (all when n exceeds the count, none when n ≤ 0).
template <class T>
std::vector<T> leading(const std::vector<T>& v, int64_t n) {
    if (n <= 0) return {};
    auto count = std::min(v.size(), static_cast<size_t>(n));
    return std::vector<T>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(count));
}

// Exactly n elements, padded with the last or cut; empty for an empty array or n ≤ 0.
template <class T>
std::vector<T> resized(std::vector<T> v, int64_t n) {
    return leading(paddedWithLastToCount(std::move(v), n), n);
}

template <class T>
std::vector<T> atLeast(std::vector<T> v, const T& bound) {
    for (auto& e : v) e = comparable::atLeast(e, bound);
    return v;
}
template <class T>
std::vector<T> atMost(std::vector<T> v, const T& bound) {
    for (auto& e : v) e = comparable::atMost(e, bound);
    return v;
}

}  // namespace array

namespace range_replaceable {

// A copy without the elements for which the predicate holds. Exceptions pass through.
template <class C, class P>
C removingAll(const C& c, P&& predicate) {
    C result;
    for (const auto& e : c) {
        if (!std::invoke(predicate, e)) result.insert(result.end(), e);
    }
    return result;
}

// In place: the element at a valid index becomes all elements of `with`.
template <class T, class W>
void replace(std::vector<T>& v, size_t index, const W& with) {
    auto position = v.erase(v.begin() + static_cast<std::ptrdiff_t>(index));
    v.insert(position, std::begin(with), std::end(with));
}

}  // namespace range_replaceable

namespace mutable_collection {

// Calls f with each element open to change, in order; an exception stops the walk and keeps the
// changes made so far.
template <class C, class F>
void modifyEach(C& c, F&& f) {
    for (auto& e : c) std::invoke(f, e);
}

}  // namespace mutable_collection

// A weak reference: never keeps its object alive. Two Weak values are equal when both objects
// are gone, or both are alive and the same object.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(const std::shared_ptr<T>& object) : object_(object) {}  // NOLINT: wraps implicitly

    // The object while it is alive (then kept alive by the result), else null.
    std::shared_ptr<T> object() const { return object_.lock(); }
    void setObject(const std::shared_ptr<T>& object) { object_ = object; }

    friend bool operator==(const Weak& a, const Weak& b) { return a.object() == b.object(); }

private:
    std::weak_ptr<T> object_;
};

}  // namespace kn
