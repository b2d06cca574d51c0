#pragma once
// Benchmarks that carry their reference: every iteration times our code and a reference doing the
// same work in the same process, one after the other, and the benchmark reports the medians and
// their ratio. Machines are noisy; the ratio holds where absolute times do not.
//
// Times are processor time, not wall time, so that the load of a shared machine does not count.
// Counters (read by scripts/bench): "ours" and "reference" in milliseconds, "ratio" (ours ÷
// reference) and "target" (the highest ratio that is acceptable); bench/bench_table.py lists the
// other target counters it judges.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <sys/resource.h>
#include <time.h>
#include <cstddef>
#include <vector>

namespace kn::bench {

// The processor time of the calling thread, in milliseconds: what other processes on a busy machine
// take does not count.
inline double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the whole process (all its threads), in milliseconds: for work that hands
// parts of itself to other threads.
inline double processMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the finished child processes, in milliseconds.
inline double childrenMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

template <class Work>
double millisecondsOf(Work&& work) {
    const double start = threadMilliseconds();
    work();
    return threadMilliseconds() - start;
}

// The processor time of the child processes that the work runs.
template <class Work>
double childMillisecondsOf(Work&& work) {
    const double start = childrenMilliseconds();
    work();
    return childrenMilliseconds() - start;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A target of 0 sets none: the row's ratio is shown for what it adds, and another target counter
// (such as "target_ms") judges it.
inline void reportComparison(benchmark::State& state, double ours, double reference, double target) {
    state.counters["ours"] = ours;
    state.counters["reference"] = reference;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    if (target > 0) state.counters["target"] = target;
}

// Times ours and the reference once per iteration (alternating, so that both see the same
// machine) and reports their medians; the first iteration only warms up.
template <class Ours, class Reference>
void compare(benchmark::State& state, double target, Ours&& ours, Reference&& reference) {
    std::vector<double> a;
    std::vector<double> b;
    for (auto _ : state) {
        a.push_back(millisecondsOf(ours));
        b.push_back(millisecondsOf(reference));
    }
    if (a.size() > 1) {
        a.erase(a.begin());
        b.erase(b.begin());
    }
    reportComparison(state, median(a), median(b), target);
}

// As compare, by the processor time of all the process's threads.
template <class Ours, class Reference>
void compareProcessTime(benchmark::State& state, double target, Ours&& ours, Reference&& reference) {
    const auto timed = [](auto& work) {
        const double start = processMilliseconds();
        work();
        return processMilliseconds() - start;
    };
    std::vector<double> a;
    std::vector<double> b;
    for (auto _ : state) {
        a.push_back(timed(ours));
        b.push_back(timed(reference));
    }
    if (a.size() > 1) {
        a.erase(a.begin());
        b.erase(b.begin());
    }
    reportComparison(state, median(a), median(b), target);
}

// Heap bytes in use (the allocator's count, not the process's size).
inline double heapBytes() { return static_cast<double>(mallinfo2().uordblks); }

}  // namespace kn::bench
