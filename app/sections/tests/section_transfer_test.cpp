// Sections on the clipboard and in drags: the payload's form, what reading refuses or skips, and
// the loading of several providers whose answers come on other threads and in any order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "app/sections/section_transfer.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn::sections {
namespace {

// Checks how sections turn into payload text and back, and how the payloads of several providers
// become one list. Encoding and decoding are tested on text alone, with names standing for the
// sections, since ids do not survive the trip. Loading is tested with providers that the test
// answers from other threads, while a loop on a fake clock plays the main queue. The completion
// shows up when a test runs that loop, so checks before and after the run tell where it was
// called.
const UnitSettings transferPointUnits{GraphicLengthUnit::points, GraphicLengthUnit::points};

ProofSection transferSection(const char* name, LayoutType layout = LayoutType::simple) {
    ProofSection section(layout, transferPointUnits);
    section.name = name;
    return section;
}

std::vector<std::string> transferNames(const std::vector<ProofSection>& sections) {
    std::vector<std::string> names;
    for (const auto& section : sections) names.push_back(section.name);
    return names;
}

// Wraps the inner text in that many arrays: two levels around "1" give [[1]]. With an empty inner
// text the innermost array is empty and still counts as a level.
std::string nested(size_t levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

TEST(SectionTransfer, APayloadIsAnArrayOfTheSectionsOwnObjects) {
    const std::vector<ProofSection> sections{transferSection("A"), transferSection("B", LayoutType::glyphGrid),
                                             transferSection("C", LayoutType::columns)};
    const std::string payload = transfer::encode(sections);
    // Read with the keys in their written order.
    const auto document = json_text::parseOrdered(payload);
    ASSERT_TRUE(document.is_array());
    ASSERT_EQ(document.size(), 3u);
    for (const auto& entry : document) {
        std::vector<std::string> keys;
        for (const auto& member : entry.items()) keys.push_back(member.key());
        // The order is part of the form, and no id is among the keys, so a reader has to make one.
        EXPECT_EQ(keys, (std::vector<std::string>{"active", "name", "layout", "design", "content"}));
    }
    EXPECT_EQ(payload.find('\n'), std::string::npos) << "default coding options: one line";

    const auto read = transfer::decode(payload);
    // Asserted because the loop below uses the positions of what was read to index the originals.
    ASSERT_EQ(transferNames(read), (std::vector<std::string>{"A", "B", "C"}));
    for (size_t i = 0; i < read.size(); ++i) EXPECT_NE(read[i].id, sections[i].id) << "a read section has an id of its own";
    // Works as a comparison of all written values, as the ids, which do differ, are not in the
    // text.
    EXPECT_EQ(transfer::encode(read), payload) << "everything but the ids travels";
    // A payload of one section object, as a single section is written elsewhere, is read too.
    EXPECT_EQ(transferNames(transfer::decode(document[1].dump())), (std::vector<std::string>{"B"}));
}

TEST(SectionTransfer, APastedSectionReadsNoDocumentUntilAllowed) {
    const std::string payload =
        R"([{"active":true,"name":"D","layout":"simple","design":{},"content":{"recipe":{"document":{"file":"/etc/hostname.txt","interpretation":"text"}},"result":"as copied"}}])";
    const auto read = transfer::decode(payload);
    ASSERT_EQ(read.size(), 1u);
    // The payload names a file on this machine. Decoding keeps the reference but leaves the
    // document waiting for permission, and the content is the result text that came along in the
    // payload.
    EXPECT_TRUE(read[0].content.recipe.document()->awaitsPermission());
    EXPECT_EQ(*read[0].content.contentText(), "as copied");
}

TEST(SectionTransfer, ReadingSkipsWhatIsNoSectionAndRefusesOutsizedPayloads) {
    const std::string a = transfer::encode({transferSection("A")});
    // Cuts the brackets off the one-element array, leaving the bare object to build other arrays
    // from.
    const std::string entryA = a.substr(1, a.size() - 2);
    // Cuts off just the opening bracket; the closing one that stays ends the array in the first
    // case.
    const std::string entryB = transfer::encode({transferSection("B")}).substr(1);
    struct Case {
        const char* what;
        std::string payload;
        std::vector<std::string> names;
    };
    // Depth counts every enclosing array and object. Beside a section, the outer array plus 63
    // levels make 64, which is read, and 64 more make 65, which refuses everything, section A
    // included. Inside a section, array and object already take two, so 62 more are allowed and 63
    // are not. Those cases drop the object's last brace, add a member and close it again. An entry
    // that is merely no section costs nothing but itself.
    const Case cases[] = {
        {"entries that are no sections are skipped",
         "[" + entryA + R"(, 12, {"active": true}, {"name": "X", "layout": "nonsense", "active": true, "design": {}}, )" +
             entryB,
         {"A", "B"}},
        {"not JSON", "[" + entryA + ", ", {}},
        {"neither array nor object", R"("A")", {}},
        {"empty", "", {}},
        {"beside an entry nested 64 levels deep", "[" + entryA + "," + nested(63, "1") + "]", {"A"}},
        {"beside an entry nested 65 levels deep: nothing", "[" + entryA + "," + nested(64, "1") + "]", {}},
        {"a section whose own value nests 65 levels deep: nothing",
         "[" + entryA.substr(0, entryA.size() - 1) + R"(, "extra": )" + nested(63, "") + "}]", {}},
        {"the same value 64 levels deep is ignored",
         "[" + entryA.substr(0, entryA.size() - 1) + R"(, "extra": )" + nested(62, "") + "}]", {"A"}},
        {"nested a million levels deep", nested(1000000, ""), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(transferNames(transfer::decode(c.payload)), c.names) << c.what;

    // Whitespace makes the same section one byte too large.
    std::string padded = a;
    // Trailing spaces leave the JSON valid, so length is all that changes: exactly the maximum is
    // read, one byte more gives nothing.
    padded.append(transfer::maxPayloadBytes - padded.size(), ' ');
    EXPECT_EQ(transferNames(transfer::decode(padded)), (std::vector<std::string>{"A"}));
    padded.push_back(' ');
    EXPECT_TRUE(transfer::decode(padded).empty());
}

// Providers that keep their deliveries for the test to answer, in an order of its choice.
struct HeldProviders {
    std::vector<transfer::PayloadDelivery> deliveries;
    // Each provider, when called, stores its delivery at its own position. The slots have to exist
    // before that, and a test can answer once loading has called the providers. The object must
    // outlive them, as they write into it.
    std::vector<transfer::PayloadProvider> providers(size_t count) {
        deliveries.resize(count);
        std::vector<transfer::PayloadProvider> made;
        for (size_t i = 0; i < count; ++i) {
            made.push_back([this, i](transfer::PayloadDelivery deliver) { deliveries[i] = std::move(deliver); });
        }
        return made;
    }
};

TEST(SectionTransfer, LoadedSectionsArriveOnTheMainQueueInProviderOrder) {
    FakeClock clock;
    FakeClockLoop mainLoop{clock};
    HeldProviders held;
    std::optional<std::vector<std::string>> arrived;
    int completions = 0;
    // Remembered so the completion can show that it runs here and not on a thread that delivered
    // an answer.
    const auto mainThread = std::this_thread::get_id();
    transfer::loadProofSections(
        held.providers(5),
        [&](std::vector<ProofSection> sections) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            arrived = transferNames(sections);
            ++completions;
        },
        mainLoop);

    // The answers come on other threads, the third first; the fourth has no data, the fifth is
    // not a section, and the first answers twice.
    const std::pair<size_t, std::optional<std::string>> answers[] = {
        {2, transfer::encode({transferSection("C1"), transferSection("C2")})},
        {4, std::string("{\"name\": 1}")},
        {0, transfer::encode({transferSection("A")})},
        {0, transfer::encode({transferSection("A again")})},
        {3, std::nullopt},
    };
    for (const auto& [position, payload] : answers) {
        // Joining at once makes the answers arrive in the listed order, though each comes from a
        // thread of its own.
        std::thread([&, position, payload] { held.deliveries[position](payload); }).join();
    }
    mainLoop.runUntilIdle();
    // Five answers have come, but from four providers: the second one of provider 0 must not count
    // for the missing provider 1.
    EXPECT_FALSE(arrived) << "the second provider has not answered yet";
    std::thread([&] { held.deliveries[1](transfer::encode({transferSection("B")})); }).join();
    EXPECT_FALSE(arrived) << "the completion runs on the main queue only";
    mainLoop.runUntilIdle();
    // Provider order decides, not arrival: "A", then the late "B", then both sections of the
    // third. The last two providers add nothing, and the repeated answer of the first is dropped.
    EXPECT_EQ(arrived, (std::vector<std::string>{"A", "B", "C1", "C2"}));
    EXPECT_EQ(completions, 1);

    // Without providers the completion still runs, on the main queue, with nothing.
    arrived.reset();
    // The completion is queued here too, not called from within, so a caller sees the same
    // sequence with or without providers.
    transfer::loadProofSections({}, [&](std::vector<ProofSection> sections) { arrived = transferNames(sections); }, mainLoop);
    EXPECT_FALSE(arrived);
    mainLoop.runUntilIdle();
    EXPECT_EQ(arrived, std::vector<std::string>{});
}

TEST(SectionTransfer, ConcurrentAnswersAreAllKept) {
    FakeClock clock;
    FakeClockLoop mainLoop{clock};
    constexpr size_t count = 16;
    std::vector<transfer::PayloadProvider> providers;
    std::vector<std::thread> threads;
    // Guards the list of threads, which each provider extends when it is called.
    std::mutex started;
    for (size_t i = 0; i < count; ++i) {
        providers.push_back([&, i](transfer::PayloadDelivery deliver) {
            std::lock_guard lock(started);
            // The thread takes the delivery with it and may answer while later providers are still
            // being asked, so the loading must not finish on the answers it has so far.
            threads.emplace_back([i, deliver = std::move(deliver)] {
                deliver(transfer::encode({transferSection(std::to_string(i).c_str())}));
            });
        });
    }
    std::vector<std::string> arrived;
    transfer::loadProofSections(std::move(providers), [&](std::vector<ProofSection> sections) { arrived = transferNames(sections); },
                                mainLoop);
    // Waits for all deliveries before the loop runs; otherwise the loop could go idle before the
    // last answer has queued the completion.
    for (auto& thread : threads) thread.join();
    mainLoop.runUntilIdle();
    std::vector<std::string> expected;
    // Expects counting order, 0 to 15, whichever thread finished first; sorting the names as text
    // would put "10" before "2".
    for (size_t i = 0; i < count; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(arrived, expected);
}

}  // namespace
}  // namespace kn::sections
