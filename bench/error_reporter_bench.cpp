// Reporting caught errors: 10,000 reports from 4 threads through the error reporter with both
// clients attached (the crash event appended to its spool, the analytics signal handed to the
// client's writer), against the reference of appending the same number of lines of the same size
// to a file with write(2). No endpoint is configured, so nothing touches the network; the target
// is a median report under 0.1 ms.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/foundation/tolerant_decoding.hpp"
#include "app/preferences/analytics.hpp"
#include "app/preferences/crash_reporter.hpp"
#include "app/preferences/crash_reporting.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace {

constexpr int threadCount = 4;
constexpr int reportsPerThread = 2'500;

double wallMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the work 10,000 times on 4 threads and returns the median time of one run, in milliseconds.
template <class Work>
double medianOfRuns(Work&& work) {
    std::vector<std::vector<double>> times(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            times[size_t(t)].reserve(reportsPerThread);
            for (int i = 0; i < reportsPerThread; ++i) {
                const double start = wallMilliseconds();
                work(t, i);
                times[size_t(t)].push_back(wallMilliseconds() - start);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<double> all;
    for (const auto& each : times) all.insert(all.end(), each.begin(), each.end());
    return kn::bench::median(all);
}

void ReportErrorsFromFourThreads(benchmark::State& state) {
    kn::test::TemporaryFolder folder;
    kn::test::ScopedEnvironment stateHome("XDG_STATE_HOME", folder.path().string());
    kn::test::ScopedEnvironment crashEndpoint("KN_CRASH_ENDPOINT", "");
    kn::test::ScopedEnvironment analyticsEndpoint("KN_ANALYTICS_ENDPOINT", "");
    kn::ScopedStandardUserDefaults defaults;
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    kn::ErrorReporter::shared().setConsole(nowhere);
    kn::reporting::attachClientsToErrorReporter();
    if (kn::CrashReporter::shared().hasSender() || kn::AnalyticsClient::shared().hasSender()) {
        state.SkipWithError("an endpoint is configured: the benchmark would reach the network");
        return;
    }
    const std::string referenceLine(300, 'x');
    double ours = 0, reference = 0;
    for (auto _ : state) {
        kn::ErrorReporter::shared().clear();
        ours = medianOfRuns([](int, int i) {
            kn::report(kn::LossyDecodingError("Int", i), kn::ReportLevel::warning, {{"failures", "line"}});
        });
        kn::AnalyticsClient::shared().flush();
        const int fd = ::open((folder.path() / "reference.jsonl").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        reference = medianOfRuns([&](int, int) {
            if (::write(fd, referenceLine.data(), referenceLine.size()) < 0) std::abort();
        });
        ::close(fd);
    }
    kn::ErrorReporter::shared().setSink(nullptr);
    kn::ErrorReporter::shared().setConsole(nullptr);
    kn::ErrorReporter::shared().clear();
    std::fclose(nowhere);
    kn::bench::reportComparison(state, ours, reference, 0);
    state.counters["target_ms"] = 0.1;
}
BENCHMARK(ReportErrorsFromFourThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
