// knprobe preview-timing and preview-stack: the live preview's render loop on a fake clock and the
// sheets of the preview canvas's page stack.
#include <cmath>
#include <string>
#include <vector>

#include "app/rendering/live_preview_render_loop.hpp"
#include "app/rendering/section_preview_canvas.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// Seconds rounded to the microsecond, so that fake-clock sums print as typed.
double roundedSeconds(Duration duration) {
    // Binary sums leave small remainders: 0.1 + 0.2 gives 0.30000000000000004, which is scaled to
    // about 300000, rounded, and divided back to 0.3.
    return std::round(std::chrono::duration<double>(duration).count() * 1e6) / 1e6;
}

int previewTimingCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--render-ms"});
    double renderMilliseconds = args.number("--render-ms", 40);
    // The negated comparison refuses NaN as well as negative values, and the second test refuses
    // infinity, which could not be used as a delay.
    if (!(renderMilliseconds >= 0) || !std::isfinite(renderMilliseconds)) throw ProbeError("--render-ms must be 0 or more");
    std::vector<double> times;
    for (const std::string& text : args.positional(1)) {
        double time = parseNumber(text);
        // Equal neighbours pass, so two key changes may fall on the same moment. A smaller time is
        // refused because the clock is moved by differences and would have to go backwards.
        if (!std::isfinite(time) || time < 0 || (!times.empty() && time < times.back())) {
            throw ProbeError("times must be ascending seconds from 0");
        }
        times.push_back(time);
    }

    FakeClock clock;
    FakeClockLoop queue(clock);
    const TimePoint origin = clock.now();
    // Both closures and the loop over the times share this index. It is the key of the latest
    // change, and a render picks it up at the moment it starts.
    size_t keyIndex = 0;
    Json renders = Json::array();
    LivePreviewRenderLoop<size_t> loop(
        queue,
        [&](std::stop_token, LivePreviewRenderLoop<size_t>::Completion done) {
            // The entry is written when the render starts, with "stored" false until the
            // completion reports otherwise.
            renders.push_back({{"start", roundedSeconds(clock.now() - origin)}, {"key", keyIndex}, {"stored", false}});
            // The key is copied into the delayed task, so the render completes with the key it
            // started with even if the index has moved on. The stop token is not used, so a
            // replaced render still runs its full time.
            queue.postAfter(seconds(renderMilliseconds / 1000), [done, key = keyIndex] { done(key); });
        },
        [&](bool stored) {
            // Renders finish in the order they started: the oldest unfinished one reports.
            for (Json& render : renders) {
                // A temporary "finished" mark shows which entries have reported. With two renders
                // under way, the first report goes to entry 0, and the next one skips it and goes
                // to entry 1. This relies on all renders taking the same time.
                if (!render.contains("finished")) {
                    render["stored"] = stored;
                    render["finished"] = true;
                    break;
                }
            }
        });
    for (size_t i = 0; i < times.size(); ++i) {
        // The step is the target time less the present one: for times 0.1 and 0.25 the clock moves
        // 0.1 and then 0.15. Renders that fall due in between run during the step, still with the
        // previous key.
        queue.advance(origin + seconds(times[i]) - clock.now());
        // The index must change before the restart, because a render started by it reads the
        // index.
        keyIndex = i;
        loop.restart();
        queue.runUntilIdle();
    }
    // After the last change the clock moves by one render spacing, one render time and a second of
    // margin, so that a render still held back by the spacing can start and finish.
    queue.advance(seconds(livePreviewRenderSpacing) + seconds(renderMilliseconds / 1000) + seconds(1));
    // The mark served only to match reports with renders, so it is taken out before printing.
    for (Json& render : renders) render.erase("finished");
    printJson({{"renders", renders}});
    return 0;
}

int previewStackCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {}, {"--dark", "--peek"});
    double count = parseNumber(args.positional(1, 1)[0]);
    // The upper bound also keeps the later conversion to int within range. NaN is refused because
    // it differs from its own floor.
    if (count < 0 || count != std::floor(count) || count > 1000) throw ProbeError("COUNT must be a whole number from 0");
    Json sheets = Json::array();
    for (const auto& sheet : section_preview_canvas::stackSheets(static_cast<int>(count), args.flag("--dark"),
                                                                 args.flag("--peek"))) {
        sheets.push_back({{"index", sheet.index},
                          {"scale", sheet.scale},
                          {"offset", sheet.offset},
                          {"turn", sheet.turn},
                          {"opacity", sheet.opacity},
                          {"edgeOnly", sheet.edgeOnly}});
    }
    printJson(sheets);
    return 0;
}

const Registrar previewTimingRegistrar{
    {"preview-timing", "preview-timing [--render-ms MS] T...",
     "The live preview's renders on a fake clock when its key changes at each time T (seconds)",
     previewTimingCommand}};
const Registrar previewStackRegistrar{{"preview-stack", "preview-stack [--dark] [--peek] COUNT",
                                       "The sheets of the preview canvas's page stack", previewStackCommand}};

}  // namespace
}  // namespace kn::probe
