// knprobe font-data: runs the proof font manager on a main loop with the real clock through a
// script of registrations, file events, lexicons and waits, and prints what it published.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/fonts/font_compiler.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/external_file_monitor.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/probe_projects.hpp"

namespace kn::probe {

namespace {

namespace fs = std::filesystem;

// A main loop whose fake clock follows real time.
class RealTimeLoop {
public:
    RealTimeLoop() : loop_(clock_), scope_(loop_), last_(std::chrono::steady_clock::now()) {}

    // Runs the loop until the condition holds or `limit` has passed; the condition's last value.
    bool runUntil(const std::function<bool()>& condition, Duration limit) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            // Each pass moves the fake clock up to the present, runs what has become due and only
            // then asks the condition. Without the first step, timers would never fall due.
            catchUp();
            loop_.runUntilIdle();
            // Tested before the limit, so even a limit of zero runs the work that is due and
            // checks the condition once.
            if (condition()) return true;
            if (std::chrono::steady_clock::now() - start >= limit) return condition();
            // The condition never holds, so it cannot cut this 10 ms slice short; the next pass
            // then catches up with real time again.
            loop_.runUntil([] { return false; }, std::chrono::milliseconds(10));
        }
    }

private:
    // Advances by the time since the last call, so the steps add up to real time: calls at 0, 4
    // and 9 ms advance by 4 and then 5. Time spent outside runUntil is made up on its next pass.
    void catchUp() {
        const auto now = std::chrono::steady_clock::now();
        loop_.advance(now - last_);
        last_ = now;
    }

    // The order of these members matters: loop_ is built on clock_ and scope_ on loop_, and they
    // are destroyed in reverse, so neither is used after the object it depends on has gone.
    FakeClock clock_;
    FakeClockLoop loop_;
    ScopedMainQueue scope_;
    std::chrono::steady_clock::time_point last_;
};

// Returns a reference into object, so the result must not outlive it. The object test comes first,
// which gives a text or number in place of an object the same error as a missing key.
const Json& member(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) throw ProbeError(std::string("a step lacks \"") + key + "\"");
    return object.at(key);
}

std::string text(const Json& value, const char* what) {
    if (!value.is_string()) throw ProbeError(std::string(what) + " must be a text");
    return value.get<std::string>();
}

double number(const Json& value, const char* what) {
    if (!value.is_number()) throw ProbeError(std::string(what) + " must be a number");
    return value.get<double>();
}

// A step without "axes" gives an empty map, which is not an error; "axes" of another type than
// object is. {"axes":{"wght":700}} gives one entry, wght at 700.
std::map<std::string, double> axesOf(const Json& object) {
    std::map<std::string, double> axes;
    if (!object.contains("axes")) return axes;
    const Json& value = object.at("axes");
    if (!value.is_object()) throw ProbeError("\"axes\" must be an object");
    for (const auto& [tag, amount] : value.items()) axes[tag] = number(amount, "an axis value");
    return axes;
}

// The key is also the name used in error texts, so a bad "oldPath" or "from" is reported under its
// own name.
url::Url pathOf(const Json& object, const char* key = "path") { return url::fromUserPath(text(member(object, key), key)); }

Uuid projectOf(const Json& object) {
    auto id = Uuid::fromString(text(member(object, "project"), "project"));
    // The unchecked at() and get() are fine here because member() and text() have already accepted
    // this value.
    if (!id) throw ProbeError("not a UUID: " + object.at("project").get<std::string>());
    return *id;
}

FontSourceIdentity styleOf(const Json& object) {
    return FontSourceIdentity::projectStyle(projectOf(object), text(member(object, "style"), "style"));
}

// A template, so that it serves the state types of both sources and variants. The failure may be
// null, which leaves "failed: " with nothing after it; the last return is reached only by a value
// outside the four cases.
template <class Case>
std::string stateText(Case state, const std::string* failure) {
    switch (state) {
    case Case::loaded: return "loaded";
    case Case::loading: return "loading";
    case Case::notLoaded: return "notLoaded";
    case Case::failed: return "failed: " + (failure ? *failure : std::string());
    }
    return "";
}

// Sorting by description makes the output independent of the map's own order. The description
// becomes the key, so two entries need different descriptions to both appear.
template <class Map>
Json statesJson(const Map& states) {
    std::map<std::string, std::string> sorted;
    for (const auto& [key, state] : states)
        sorted[key.description()] = stateText(state.state(), state.failure() ? &state.failure()->description : nullptr);
    Json result = Json::object();
    for (const auto& [key, value] : sorted) result[key] = value;
    return result;
}

ExternalFileChangeType::Case changeOf(const std::string& name) {
    if (name == "renamed") return ExternalFileChangeType::Case::renamed;
    if (name == "moved") return ExternalFileChangeType::Case::moved;
    if (name == "modified") return ExternalFileChangeType::Case::modified;
    if (name == "deleted") return ExternalFileChangeType::Case::deleted;
    throw ProbeError("unknown change: " + name);
}

WatchedFileKind kindOf(const std::string& name) {
    if (name == "fontBinary") return WatchedFileKind::fontBinary;
    if (name == "textDocument") return WatchedFileKind::textDocument;
    if (name == "image") return WatchedFileKind::image;
    if (name == "fontSource") return WatchedFileKind::fontSource;
    throw ProbeError("unknown kind: " + name);
}

DefaultsValue defaultsValueOf(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    // The integer test must precede is_number(), which is true for integers as well: 3 is stored
    // as int64_t, 3.0 as double. Arrays, objects and null are refused.
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return value.get<std::string>();
    throw ProbeError("a default must be a Boolean, a number or a text");
}

// Carries out the steps of a script one by one against the manager, running the loop where a step
// has to wait. Between steps it remembers the ids given to proof names, which proofs were
// registered, and the answers to print. It holds references to the manager and the loop, so both
// must outlive it.
class FontDataScript {
public:
    FontDataScript(ProofFontManager& manager, RealTimeLoop& loop) : manager_(manager), loop_(loop) {}

    // Runs the loop until no load or compile is pending, at most 10 s.
    void settle() {
        // Both counts have to be zero at the same moment. Running into the 10 s limit is not
        // reported; the script just goes on, and states may then still read "loading".
        loop_.runUntil([&] { return manager_.pendingLoadCount() == 0 && manager_.pendingCompileCount() == 0; },
                       seconds(10));
    }

    void run(const Json& steps) {
        if (!steps.is_array()) throw ProbeError("the script must be a JSON array of steps");
        for (const auto& step : steps) {
            // One key per step, as in {"wait": 0.5}, leaves no doubt about the order of actions.
            // Steps are checked as they are reached, so the ones before a faulty step have already
            // taken effect.
            if (!step.is_object() || step.size() != 1) throw ProbeError("each step must be an object with one key");
            runStep(step.begin().key(), step.begin().value());
        }
    }

    // Shows the manager as it is at this moment, without waiting. A script that wants finished
    // loads in its output has to end with a "settle" step.
    Json output(std::vector<std::string> log) {
        Json result = Json::object();
        result["log"] = std::move(log);
        result["sourceData"] = statesJson(manager_.sourceData());
        result["variantData"] = statesJson(manager_.variantData());
        // Collected in a std::map first, so the output is sorted by description; availability
        // below does the same.
        std::map<std::string, uint64_t> generations;
        for (const auto& [source, generation] : manager_.sourceGenerations()) generations[source.description()] = generation;
        result["generations"] = generations;
        std::map<std::string, Json> availability;
        for (const auto& [style, entry] : manager_.projectStyleBinaryAvailability()) {
            Json item = Json::object();
            item["binaryURL"] = entry.binaryURL ? Json(url::plainPath(*entry.binaryURL)) : Json(nullptr);
            item["isCompiling"] = entry.isCompiling;
            item["lastError"] = entry.lastError ? Json(*entry.lastError) : Json(nullptr);
            availability[style.description()] = item;
        }
        result["availability"] = Json::object();
        for (auto& [key, item] : availability) result["availability"][key] = std::move(item);
        result["watched"] = Json::object();
        // Keyed by the script's proof names, because the ids behind them are random and would
        // differ from run to run. Proofs that watch nothing are left out.
        for (const auto& [name, proof] : proofs_) {
            auto paths = ExternalFileMonitor::shared().watchedPaths(proof);
            if (!paths.empty()) result["watched"][name] = paths;
        }
        result["results"] = results_;
        return result;
    }

private:
    Uuid proof(const Json& value) {
        const std::string name = text(value, "a proof");
        // try_emplace keeps an existing entry, so a name maps to the same id for the whole script.
        // The fresh random id is dropped when the name is already known.
        auto [entry, inserted] = proofs_.try_emplace(name, Uuid::random());
        return entry->second;
    }

    // Each branch returns once its step is done, so the throw at the end is reached only by a name
    // that matched none of them.
    void runStep(const std::string& name, const Json& value) {
        if (name == "register") return registerFonts(value);
        if (name == "ufoSources") {
            ProofFontManager::ProjectSourceList sources;
            for (const auto& style : member(value, "styles")) sources.emplace_back(styleOf(style), pathOf(style));
            return manager_.setUFOProjectSources(sources, proof(member(value, "proof")));
        }
        if (name == "glyphsStyles") {
            std::vector<FontSourceIdentity> styles;
            for (const auto& style : member(value, "styles")) styles.push_back(styleOf(style));
            return manager_.setGlyphsProjectStyles(styles, proof(member(value, "proof")));
        }
        if (name == "unregister") return manager_.unregisterProof(proof(value));
        if (name == "event") {
            ExternalFileEvent event;
            event.url = pathOf(value);
            event.kind = kindOf(text(member(value, "kind"), "kind"));
            event.change.kind = changeOf(text(member(value, "change"), "change"));
            if (value.contains("oldPath")) event.change.oldURL = pathOf(value, "oldPath");
            return manager_.handleExternalFileEvent(event);
        }
        if (name == "settle") return settle();
        if (name == "wait") {
            // The condition never holds, so the wait lasts its full time while due work keeps
            // running. A negative number counts as 0, which still gives one pass of the loop.
            loop_.runUntil([] { return false; }, seconds(std::max(0.0, number(value, "a wait"))));
            return;
        }
        if (name == "lexicon") return lexicon(value);
        if (name == "waitForBinary") {
            // The outer optional tells whether the callback has answered, the inner one whether
            // there is a binary. One level could not tell "no binary" from "no answer yet".
            std::optional<std::optional<url::Url>> answer;
            manager_.waitForBinary(styleOf(value), number(member(value, "timeout"), "timeout"),
                                   [&](std::optional<url::Url> binary) { answer = std::move(binary); });
            loop_.runUntil([&] { return answer.has_value(); }, seconds(600));
            Json result = Json::object();
            // Null stands for both an answer without a binary and no answer within the 600 s
            // allowed above.
            result["binaryURL"] = answer && *answer ? Json(url::plainPath(**answer)) : Json(nullptr);
            results_.push_back(result);
            return;
        }
        if (name == "sweepBuildFolders") {
            bool done = false;
            manager_.sweepBuildFolders([&] { done = true; });
            loop_.runUntil([&] { return done; }, seconds(60));
            return;
        }
        if (name == "setDefault") {
            UserDefaults::standard().set(text(member(value, "key"), "key"), defaultsValueOf(member(value, "value")));
            // The condition holds at once and the limit is zero, so this is a single pass: work
            // already posted because of the changed default runs before the next step.
            loop_.runUntil([] { return true; }, Duration::zero());
            return;
        }
        if (name == "writeFontsInUse") return manager_.writeFontsInUse();
        if (name == "copy") {
            std::error_code error;
            // With an error_code the call reports failure instead of throwing a filesystem
            // exception, so the script fails with a ProbeError that names the source path as
            // written.
            fs::copy_file(pathOf(value, "from"), pathOf(value, "to"), fs::copy_options::overwrite_existing, error);
            if (error) throw ProbeError("cannot copy " + text(value.at("from"), "from") + ": " + error.message());
            return;
        }
        // Writes a line of the script's own into the captured log, so that a reader can tell which
        // entries came before and after a given step.
        if (name == "mark") return font_data_log::always(text(value, "a mark"));
        throw ProbeError("unknown step: " + name);
    }

    void registerFonts(const Json& value) {
        const Uuid id = proof(member(value, "proof"));
        BinaryVariantList variants;
        for (const auto& font : member(value, "fonts")) {
            const url::Url file = pathOf(font);
            const int64_t index = font.contains("index") ? static_cast<int64_t>(number(font.at("index"), "index")) : 0;
            // File, index and axes together form the identity: the same file listed with wght 400
            // and with wght 700 gives two variants. A missing index counts as 0.
            variants.emplace_back(FontVariantIdentity{FontSourceIdentity::binaryFile(file), index, axesOf(font)}, file);
        }
        // insert() reports true only the first time an id is added: the first "register" for a
        // proof registers its fonts, a second one for the same proof updates them.
        if (registered_.insert(id).second)
            manager_.registerBinaryVariants(variants, id);
        else
            manager_.updateBinaryVariants(variants, id);
    }

    // Builds a font straight from the path, independent of the fonts registered for a proof, and
    // measures it at the given size. Only a few figures of the lexicon are printed.
    void lexicon(const Json& value) {
        ProofFont font = ProofFont::file(pathOf(value));
        if (auto axes = axesOf(value); !axes.empty()) font.fontAttributes.setVariableAxisValues(axes);
        // Leaving out "content" passes no content at all, while an empty text passes content
        // without characters; makeFontLexicon receives these as different arguments.
        std::optional<DistilledContent> content;
        if (value.contains("content")) {
            content = DistilledContent{};
            for (char32_t c : unicode::codePoints(text(value.at("content"), "content"))) content->characters.insert(c);
        }
        // Only a Boolean true counts. Other types are read as false and are not reported as
        // errors.
        const bool slanted = value.contains("slanted") && value.at("slanted").is_boolean() && value.at("slanted").get<bool>();
        auto lexicon = font.makeFontLexicon(content, slanted, SlantedSideBearingOrigin::baseline,
                                            number(member(value, "size"), "size"));
        Json result = Json::object();
        // Without a lexicon the three values are null, but the entry is still added, so results
        // stay in step with the script.
        result["glyphCount"] = lexicon ? Json(lexicon->glyphMetrics.size()) : Json(nullptr);
        result["unitsPerEm"] = lexicon ? Json(lexicon->info.upm) : Json(nullptr);
        result["size"] = lexicon ? Json(lexicon->ctFont.size()) : Json(nullptr);
        results_.push_back(result);
    }

    ProofFontManager& manager_;
    RealTimeLoop& loop_;
    std::map<std::string, Uuid> proofs_;
    std::set<Uuid> registered_;
    // Filled by "waitForBinary" and "lexicon" steps in script order. It starts as an array so that
    // a script without such steps prints [] and not null.
    Json results_ = Json::array();
};

// The script is read and parsed before anything is set up, so a missing or malformed file fails
// early. Projects, defaults, folders, log capture and compiler follow, and only then is the
// manager made, so that it finds them in place.
int fontDataCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--projects", "--compile-with"}, {"--troubleshoot"});
    const std::string scriptPath = args.positional(1, 1).front();
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) throw ProbeError("cannot read the script " + scriptPath);
    std::stringstream buffer;
    buffer << file.rdbuf();
    Json steps = json_text::parseOrderedOrDiscarded(buffer.str());
    if (steps.is_discarded()) throw ProbeError("the script is not JSON: " + scriptPath);
    loadProjectsArgument(args);

    reserveStandardOutputForJson();
    ScopedStandardUserDefaults defaults;
    if (args.flag("--troubleshoot")) defaults.store().setBool(font_data_log::troubleshootFontPrepKey, true);
    std::error_code error;
    fs::create_directories(companion_folders::appFolder().parent_path(), error);
    companion_folders::createAppFolders();
    std::vector<std::string> log;
    // Log lines may come from pool threads while this thread copies the list, so both the capture
    // and the copy below take this lock.
    std::mutex logLock;
    font_data_log::setCapture([&](const std::string& line) {
        std::lock_guard guard(logLock);
        log.push_back(line);
    });
    if (auto font = args.value("--compile-with"))
        FontcCompiler::setShared(std::make_shared<CopyingFontCompiler>(ThreadPool::shared(), url::fromUserPath(*font)));

    // Declared outside the block so that the result outlives the loop and manager, which are gone
    // before it is printed.
    Json result;
    {
        // Must come before the manager: locals are destroyed in reverse, so the loop, and with it
        // the main queue it provides, is still there while the script and manager go.
        RealTimeLoop loop;
        auto manager = ProofFontManager::make(ThreadPool::shared());
        FontDataScript script(*manager, loop);
        script.run(steps);
        std::vector<std::string> lines;
        {
            // The lock covers just the copy. Holding it during output() could deadlock, because a
            // line logged by the manager on this thread would ask for the same non-recursive
            // mutex.
            std::lock_guard guard(logLock);
            lines = log;
        }
        // Taken before the final settle, so the printed states are those the script left behind,
        // not those reached by waiting afterwards.
        result = script.output(std::move(lines));
        // Work still under way returns to the main queue: let it land before the loop goes.
        script.settle();
        // The capture refers to log and logLock by reference, so it is taken out while both still
        // exist.
        font_data_log::setCapture({});
    }
    // Placed after the block, so the manager is destroyed before the shared compiler is taken
    // away.
    FontcCompiler::setShared(nullptr);
    printJson(result);
    return 0;
}

const Registrar fontDataRegistrar{
    {"font-data", "font-data [--projects FILE] [--compile-with FONT] [--troubleshoot] SCRIPT.json",
     "runs the proof font manager through a script of registrations, file events, lexicons and waits", fontDataCommand}};

}  // namespace

}  // namespace kn::probe
