// knprobe command of the layout coordinator: a render job laid out whole or streamed page by page.
#include <atomic>
#include <cmath>
#include <memory>

#include "app/foundation/console.hpp"
#include "app/layout/coordinator/text_layout_coordinator.hpp"
#include "app/layout/render_job.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/layout_page_dump.hpp"

namespace kn::probe {
namespace {

// An engine that counts its typesetting calls.
class CountingEngine : public TypesettingEngine {
public:
    // The counter is kept by reference, so it must outlive every engine that holds it. The
    // render-job command declares it before the coordinator, and locals are destroyed in reverse
    // order, so the coordinator goes first.
    CountingEngine(std::unique_ptr<TypesettingEngine> inner, std::atomic<int64_t>& calls)
        : inner_(std::move(inner)), calls_(calls) {}
    TypesettingResult typeset(const text::AttributedString& string, Size containerSize, int64_t lineLimit,
                              WritingDirection writingDirection) override {
        // The count goes up before the inner engine runs, so a call that ends in an exception is
        // counted too.
        ++calls_;
        return inner_->typeset(string, containerSize, lineLimit, writingDirection);
    }

private:
    std::unique_ptr<TypesettingEngine> inner_;
    std::atomic<int64_t>& calls_;
};

int renderJobCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--engine", "--out", "--repeat"}, {"--stream"});
    const std::string& argument = arguments.positional(1, 1)[0];
    // Console lines go to standard error from here on, before the job is read, so that standard
    // output carries only JSON.
    console::setOutput(stderr);
    const std::string engineOption = arguments.value("--engine", "text");
    engineFromOption(engineOption);  // refuses a bad option before anything runs
    const double repeat = arguments.number("--repeat", 1);
    // The count arrives as a double: 0 fails the first test, 2.5 differs from its floor of 2, and
    // NaN fails because it is unequal even to itself.
    if (repeat < 1 || repeat != std::floor(repeat)) throw ProbeError("the repeat count must be a whole number above 0");
    const auto out = arguments.value("--out");
    const bool stream = arguments.flag("--stream");
    if (stream && out) throw ProbeError("--stream and --out cannot be combined");

    const RenderJob job = readRenderJob(argument);
    const auto content = LayoutContent::fromPlainText(text::utf16(job.text), job.config);
    std::atomic<int64_t> calls{0};
    // The factory may be called more than once. Each engine it makes is new, but all of them add
    // to the one counter, so the total holds across engines.
    TextLayoutCoordinator coordinator([&] { return std::make_unique<CountingEngine>(engineFromOption(engineOption), calls); });

    // The whole layout runs once; the repeat count applies to the streamed path alone.
    if (!stream) {
        const auto result = coordinator.perform([&](TextLayoutCoordinator& c) {
            return c.layoutSynchronously(job.config, content);
        });
        Json dump = pageDump(job.config, result.pages);
        dump["pageCount"] = result.pages.size();
        dump["isComplete"] = result.isComplete;
        // The path is added after the drawing returns, so a drawing that throws leaves no JSON
        // claiming an output file.
        if (out) {
            drawPages(result.pages, job.config, *out);
            dump["path"] = *out;
        }
        printJson(dump);
        return 0;
    }
    for (int64_t run = 1; run <= static_cast<int64_t>(repeat); ++run) {
        // The coordinator lives through all runs while the counter restarts, so each run reports
        // only its own typesetting calls. The waits at the end of the previous run keep its late
        // calls out of this count.
        calls = 0;
        auto pages = coordinator.perform([&](TextLayoutCoordinator& c) { return c.startLayout(job.config, content); });
        int64_t count = 0;
        // An empty value from the stream marks its end and stops the loop.
        while (auto page = pages.receive()) {
            // The engine count is read when the line is printed, not when the page was made, so it
            // may already include calls for later pages.
            printJson({{"run", run},
                       {"pageIndex", page->pageIndex},
                       {"boxes", page->textBoxes.size()},
                       {"engineCalls", calls.load()}});
            ++count;
        }
        // The result is stored on the coordinator's queue after the stream ends: wait for the task,
        // then for the queue to run what the task posted.
        coordinator.perform([](TextLayoutCoordinator& c) { return c.currentTask(); }).wait();
        coordinator.perform([](TextLayoutCoordinator& c) { return c.cachedResult().has_value(); });
        // This summary follows both waits, so its count covers the finished task. The page count
        // is 0 when the stream ends without a page.
        printJson({{"run", run}, {"pageCount", count}, {"engineCalls", calls.load()}});
    }
    return 0;
}

const Registrar renderJobRegistrar{
    {"render-job", "render-job JOB [--engine text|fixed:W,H] [--out OUT.pdf|OUT.png] [--stream] [--repeat N]",
     "lays a render job out through the layout coordinator: its pages, or the pages streamed as they come",
     renderJobCommand}};

}  // namespace
}  // namespace kn::probe
