// The live preview's render loop on the fake clock, its change key and the outside events that
// raise its counters.
#include <gtest/gtest.h>

#include "app/rendering/tests/section_live_preview_support.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn {
namespace {

using test::inputsOf;
using test::sectionOf;

// A loop whose renders take `renderTime` on the fake clock and report what they rendered.
struct TimedLoop {
    FakeClock clock;
    // Members are initialised in the order declared: the queue needs the clock, and the loop needs
    // the queue. The loop comes last, so it is also destroyed before what its callbacks use.
    FakeClockLoop queue{clock};
    TimePoint origin = clock.now();
    int value = 0;  // what the next render renders
    Duration renderTime = seconds(0.04);
    std::vector<std::pair<double, int>> starts;  // (start in seconds, value)
    // One entry for each render that came back: true if its result was kept, false if it had been
    // cancelled. A restart cancelled while still waiting leaves no entry.
    std::vector<bool> stored;
    // Both callbacks capture this, so a TimedLoop must stay where it was built and not be copied.
    LivePreviewRenderLoop<int> loop{queue,
                                    [this](std::stop_token, LivePreviewRenderLoop<int>::Completion done) {
                                        starts.emplace_back(now(), value);
                                        // The value is copied at the start, so an edit made during
                                        // the render doesn't alter what it reports. The stop token
                                        // is ignored: a cancelled render still calls done, and the
                                        // loop itself has to drop the result.
                                        queue.postAfter(renderTime, [done, v = value] { done(v); });
                                    },
                                    [this](bool s) { stored.push_back(s); }};

    double now() const { return std::chrono::duration<double>(clock.now() - origin).count(); }
    void edit(int newValue) {
        // Set before the restart, because a restart may call the render function before it
        // returns.
        value = newValue;
        loop.restart();
    }
};

TEST(LivePreviewRenderLoop, BurstOfEditsRendersFirstAtOnceAndLatestAfterTheSpacing) {
    TimedLoop t;
    t.queue.advance(seconds(10));  // long after any render
    double base = t.now();
    // Edits fall at 0, 0.02, 0.04, 0.06 and 0.08 s after base. The first renders at once and would
    // end at 0.04, but the edit at 0.02 cancels it. Each later edit replaces the one waiting, so
    // only value 4 is left when the spacing ends at 0.15.
    for (int i = 0; i < 5; ++i) {
        t.edit(i);
        t.queue.advance(seconds(0.02));
    }
    t.queue.advance(seconds(1));
    ASSERT_EQ(t.starts.size(), 2u);
    EXPECT_DOUBLE_EQ(t.starts[0].first, base);
    EXPECT_EQ(t.starts[0].second, 0);
    // The spacing of 0.15 s runs from the start of the previous render, not from its end or from
    // the last edit.
    EXPECT_NEAR(t.starts[1].first - base, 0.15, 1e-9);
    EXPECT_EQ(t.starts[1].second, 4);
    // The second edit cancelled the first render, which was still running.
    EXPECT_EQ(t.stored, (std::vector<bool>{false, true}));
    EXPECT_EQ(t.loop.rendered(), 4);
}

TEST(LivePreviewRenderLoop, RenderOutlivedByTheNextKeyIsDropped) {
    TimedLoop t;
    t.renderTime = seconds(0.1);
    t.edit(1);
    t.queue.advance(seconds(0.05));
    t.edit(2);
    // The time is now 0.11: past the first render's end at 0.1, but before the second may start at
    // 0.15. Nothing has been stored yet.
    t.queue.advance(seconds(0.06));  // the first render came back cancelled
    EXPECT_EQ(t.loop.rendered(), std::nullopt);
    // The second render runs from 0.15 to 0.25 and is the one kept.
    t.queue.advance(seconds(1));
    ASSERT_EQ(t.starts.size(), 2u);
    EXPECT_NEAR(t.starts[1].first, 0.15, 1e-9);
    EXPECT_EQ(t.stored, (std::vector<bool>{false, true}));
    EXPECT_EQ(t.loop.rendered(), 2);
}

TEST(LivePreviewRenderLoop, LeavingTheScreenCancelsWaitingAndRunningTasks) {
    TimedLoop t;
    t.edit(1);
    // The first render took 0.04 s, so it is stored by now, yet the spacing still holds back the
    // next until 0.15.
    t.queue.advance(seconds(0.1));
    t.edit(2);  // waits until 0.15
    t.loop.stop();
    t.queue.advance(seconds(1));
    EXPECT_EQ(t.starts.size(), 1u);
    EXPECT_EQ(t.loop.rendered(), 1);

    // At 1.1 s the spacing is long over, so this render starts at once and stop() meets it
    // running. The earlier result, 1, stays in place.
    t.edit(3);
    t.loop.stop();  // running: its result is dropped
    t.queue.advance(seconds(1));
    EXPECT_EQ(t.stored, (std::vector<bool>{true, false}));
    EXPECT_EQ(t.loop.rendered(), 1);
}

TEST(LivePreviewRenderLoop, ANoneResultClearsThePreview) {
    FakeClock clock;
    FakeClockLoop queue(clock);
    bool give = true;
    LivePreviewRenderLoop<int> loop(queue, [&](std::stop_token, LivePreviewRenderLoop<int>::Completion done) {
        // Completes inside the call, so rendered() can be read straight after restart() without
        // moving the clock.
        done(give ? std::optional<int>(7) : std::nullopt);
    });
    loop.restart();
    EXPECT_EQ(loop.rendered(), 7);
    give = false;
    // Gets past the spacing; otherwise the second restart would only wait and 7 would still be
    // there.
    queue.advance(seconds(1));
    loop.restart();
    // An empty result that was not cancelled counts as an outcome and replaces the old one.
    EXPECT_EQ(loop.rendered(), std::nullopt);
}

// A preview whose renders only count, on the fake clock.
struct CountingPreview {
    FakeClock clock;
    FakeClockLoop queue{clock};
    int renders = 0;
    SectionLivePreview preview;

    explicit CountingPreview(SectionLivePreviewInputs inputs)
        : preview(queue, std::move(inputs), [this](const SectionLivePreviewInputs&, std::stop_token, auto done) {
              ++renders;
              done(std::nullopt);
          }) {
        preview.appear();
        // Lets the first render finish and its spacing pass, so tests start from a count of 1 with
        // nothing waiting.
        queue.advance(seconds(1));
    }
    // Edits a copy of the current inputs and hands it back, so successive changes add up. The
    // second on the clock lets a render held back by the spacing run before the caller counts.
    void change(const std::function<void(SectionLivePreviewInputs&)>& edit) {
        SectionLivePreviewInputs inputs = preview.inputs();
        edit(inputs);
        preview.setInputs(std::move(inputs));
        queue.advance(seconds(1));
    }
};

TEST(SectionLivePreview, WhatChangesTheKey) {
    CountingPreview p(inputsOf(sectionOf(LayoutType::waterfall)));
    EXPECT_EQ(p.renders, 1);
    // Inputs that the key leaves out: changing them must not cost a render.
    const std::pair<const char*, std::function<void(SectionLivePreviewInputs&)>> unchanged[] = {
        {"name", [](auto& in) { in.section.name = "Other"; }},
        {"active", [](auto& in) { in.section.active = false; }},
        {"header", [](auto& in) { in.settings.header.showPageNumber = false; }},
        {"empty glyphs", [](auto& in) { in.settings.removeEmptyGlyphs = !in.settings.removeEmptyGlyphs; }},
        {"document", [](auto& in) { in.documentFileURL = url::Url("/tmp/Doc.knproof"); }},
    };
    for (const auto& [what, edit] : unchanged) {
        p.change(edit);
        EXPECT_EQ(p.renders, 1) << what;
    }
    // Order matters, as the edits add up: the layout is already columns when the content edit
    // takes its content from a columns section, so the text is what differs there.
    const std::pair<const char*, std::function<void(SectionLivePreviewInputs&)>> changed[] = {
        {"layout", [](auto& in) { in.section.setLayout(LayoutType::columns); }},
        {"design", [](auto& in) { in.section.design.set(test::fontSizes({30})); }},
        {"content", [](auto& in) { in.section.content = test::sectionOf(LayoutType::columns, "Other").content; }},
        {"page", [](auto& in) { in.settings.pageSize = SizeMeasurement(Measurement::points(500), Measurement::points(700)); }},
        {"labels", [](auto& in) { in.settings.labels.fontSize = Measurement::points(12); }},
        {"units", [](auto& in) { in.settings.units.layout = GraphicLengthUnit::millimeters; }},
        {"binary", [](auto& in) {
             // Only the style's file path changes here; fontsInUse keeps the old font, and the key
             // must still differ.
             auto styles = in.fonts.styles();
             styles[0].binaryURL = test::fixturePath("KnOther.ttf");
             in.fonts.setStyles(styles);
         }},
    };
    int expected = 1;
    for (const auto& [what, edit] : changed) {
        p.change(edit);
        // Exactly one more render for each edit, so the count goes from 1 to 8 over the seven.
        EXPECT_EQ(p.renders, ++expected) << what;
    }
}

TEST(SectionLivePreview, GenerationsRiseForModificationsOfTheSectionsOwnLinkedFiles) {
    ProofSection section = sectionOf(LayoutType::image);
    section.content.image.file = LinkedFile{url::Url("/files/picture.png")};
    // Replaces the typed text with a document recipe, so the section links both an image and a
    // text file.
    section.content.recipe = content::ContentStep::defaultRecipe(ContentKind::document);
    section.content.recipe.setDocumentFileURL(url::Url("/files/text.txt"));
    // Had the recipe not taken the URL, the ignored text event below would pass for the wrong
    // reason.
    ASSERT_EQ(section.content.recipe.documentFileURL(), url::Url("/files/text.txt"));
    CountingPreview p(inputsOf(section));
    auto event = [](const char* path, WatchedFileKind kind, ExternalFileChangeType::Case change) {
        return std::optional<ExternalFileEvent>(ExternalFileEvent{url::Url(path), kind, {change, {}}});
    };
    using C = ExternalFileChangeType::Case;
    // An event counts only if path, kind and a modified change all match. These each miss one of
    // them: another path, another change, or the section's own path under the wrong kind.
    const std::optional<ExternalFileEvent> ignored[] = {
        std::nullopt,
        event("/files/other.png", WatchedFileKind::image, C::modified),
        event("/files/picture.png", WatchedFileKind::image, C::renamed),
        event("/files/picture.png", WatchedFileKind::image, C::deleted),
        event("/files/text.txt", WatchedFileKind::textDocument, C::moved),
        event("/files/picture.png", WatchedFileKind::textDocument, C::modified),
        event("/files/picture.png", WatchedFileKind::fontBinary, C::modified),
    };
    for (const auto& e : ignored) p.preview.externalFileChanged(e);
    p.queue.advance(seconds(1));
    EXPECT_EQ(p.preview.linkedImageGeneration(), 0u);
    EXPECT_EQ(p.preview.linkedTextGeneration(), 0u);
    EXPECT_EQ(p.renders, 1);

    p.preview.externalFileChanged(event("/files/picture.png", WatchedFileKind::image, C::modified));
    p.queue.advance(seconds(1));
    p.preview.externalFileChanged(event("/files/text.txt", WatchedFileKind::textDocument, C::modified));
    p.queue.advance(seconds(1));
    EXPECT_EQ(p.preview.linkedImageGeneration(), 1u);
    EXPECT_EQ(p.preview.linkedTextGeneration(), 1u);
    // The first render plus one for each of the two events.
    EXPECT_EQ(p.renders, 3);
}

TEST(SectionLivePreview, FontSourceGenerationsRenderAgainOnlyWhenTheirSignatureChanges) {
    CountingPreview p(inputsOf(sectionOf(LayoutType::simple)));
    FontSourceIdentity identity = *p.preview.inputs().fontsInUse[0].sourceIdentity();
    FontSourceIdentity unrelated = FontSourceIdentity::binaryFilePath("/elsewhere/Other.ttf");
    // The baseline is read after an empty report, so whatever that report itself sets off is not
    // counted below.
    p.preview.fontSourceGenerationsChanged({});
    p.queue.advance(seconds(1));
    uint64_t initial = p.preview.fontSourceGeneration();
    int renders = p.renders;
    // This font is not in use by the section, so its generation stays out of the signature.
    p.preview.fontSourceGenerationsChanged({{unrelated, 4}});
    p.queue.advance(seconds(1));
    EXPECT_EQ(p.preview.fontSourceGeneration(), initial);
    EXPECT_EQ(p.renders, renders);
    p.preview.fontSourceGenerationsChanged({{identity, 1}, {unrelated, 4}});
    p.queue.advance(seconds(1));
    EXPECT_NE(p.preview.fontSourceGeneration(), initial);
    EXPECT_EQ(p.renders, renders + 1);
    // Dropping the unrelated font leaves the signature as it was, so no render follows.
    p.preview.fontSourceGenerationsChanged({{identity, 1}});
    p.queue.advance(seconds(1));
    EXPECT_EQ(p.renders, renders + 1);
}

// The view repaints when a render is stored: once for each stored outcome (none included), never
// for a render that was cancelled before it came back.
TEST(SectionLivePreview, TellsOfEveryStoredRender) {
    FakeClock clock;
    FakeClockLoop queue(clock);
    std::vector<std::optional<int>> outcomes{1, std::nullopt};
    size_t next = 0;
    SectionLivePreview preview(queue, inputsOf(sectionOf(LayoutType::simple)),
                               [&](const SectionLivePreviewInputs&, std::stop_token, auto done) {
                                   // Outcomes alternate, so the three renders give a value, none,
                                   // and a value; next also counts the renders started. The choice
                                   // is copied into the delayed task because next moves on.
                                   const bool empty = !outcomes[next++ % outcomes.size()];
                                   queue.postAfter(seconds(0.1), [done, empty] {
                                       if (empty) done(std::nullopt);
                                       else done(RenderedPreview{PreviewImagePages{}, {612, 792}, std::nullopt});
                                   });
                               });
    std::vector<bool> stored;  // whether each call found a render
    // Set before appear() so the first render is told too. The callback reads rendered(), so the
    // new outcome must be in place before it is called.
    preview.setRenderStored([&] { stored.push_back(preview.rendered().has_value()); });
    preview.appear();
    queue.advance(seconds(1));
    EXPECT_EQ(stored, std::vector<bool>({true}));

    auto edited = preview.inputs();
    edited.section.setLayout(LayoutType::waterfall);
    preview.setInputs(edited);
    queue.advance(seconds(1));
    EXPECT_EQ(stored, std::vector<bool>({true, false}));

    edited.section.setLayout(LayoutType::columns);
    preview.setInputs(edited);
    // Halfway through the 0.1 s render, so disappear() finds it running.
    queue.advance(seconds(0.05));
    preview.disappear();  // the running render comes back cancelled
    queue.advance(seconds(1));
    EXPECT_EQ(stored.size(), 2u);
    // Shows that the third render did start, so the missing third call comes from the
    // cancellation.
    EXPECT_EQ(next, 3u);
}

}  // namespace
}  // namespace kn
