// Decoding an open-projects record of the companion: 50 projects of 20 styles each (target under 5 ms).
#include <benchmark/benchmark.h>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/projects/font_project.hpp"

namespace {

// The result is JSON text, because the benchmark decodes from a string. Each project gets a fresh
// random id, which its styles repeat as parentID. Style ids restart at "style-0" in each project,
// so they are unique only within one.
std::string recordOfProjects(int projects, int styles) {
    kn::Json list = kn::Json::array();
    for (int p = 0; p < projects; ++p) {
        const std::string id = kn::Uuid::random().uuidString();
        kn::Json styleList = kn::Json::array();
        for (int s = 0; s < styles; ++s) {
            // With 20 styles, numbers 0 to 3 become "source" and the other 16 "staticInstance", so
            // both types are decoded.
            styleList.push_back({{"id", "style-" + std::to_string(s)}, {"parentID", id}, {"styleName", "Style " + std::to_string(s)},
                                 {"type", s < 4 ? "source" : "staticInstance"}, {"active", true}});
        }
        list.push_back({{"id", id}, {"type", "GlyphsFormat3"}, {"familyName", "Family " + std::to_string(p)},
                        {"fileURL", "file:///home/user/Fonts/Family%20" + std::to_string(p) + ".glyphs"},
                        {"hasUnsavedChanges", false}, {"styles", styleList}});
    }
    return list.dump();
}

void BM_DecodeOpenProjectsRecord(benchmark::State& state) {
    // Built before the loop, so that only decoding is timed: 50 × 20 makes 1,000 styles.
    const std::string record = recordOfProjects(50, 20);
    for (auto _ : state) {
        auto projects = kn::sharedJSONDecoder().decode<std::vector<kn::FontProject>>(record);
        benchmark::DoNotOptimize(projects);
    }
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_DecodeOpenProjectsRecord)->Unit(benchmark::kMillisecond);

}  // namespace
