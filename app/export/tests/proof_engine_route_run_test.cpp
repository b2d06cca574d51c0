// The export through the proof engine against a stand-in engine in the real embedded interpreter:
// the stand-in records the two texts of every call, checks the files they name and writes a small
// PDF, or fails the way it is told to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/export/proof_engine_route.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/rendering/proof_gen_supplemental_data.hpp"
#include "app/rendering/proof_generator.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Kind = DesignAttributeType;

// The stand-in engine (shared with the knprobe tests) and what it does on each call: see its file.
const fs::path standInEngine = fs::path(KN_SOURCE_ROOT) / "app/export/tests/standin_batchrun.py";

// Test and engine talk through files in the engine folder: plan() writes what the engine does on
// each call, and calls() reads back what it recorded. run() exports with callbacks that only take
// notes, so no desktop action or signal leaves the test.
class ProofEngineRunTest : public ::testing::Test {
protected:
    // The interpreter imports the engine module once, so every test uses one engine folder.
    static fs::path engineFolder() {
        // The process number keeps test processes that run side by side apart, while the tests of
        // one process share the folder.
        return fs::temp_directory_path() / ("kn-route-engine-" + std::to_string(::getpid()));
    }

    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kn-route-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        engine_ = engineFolder();
        // The engine folder outlives each test, so the traces of the previous one go first. Old
        // records would be counted by calls(), and an old "waiting" file would make the stop test
        // ask for its stop before the engine has paused.
        fs::remove_all(engine_ / "calls");
        fs::remove(engine_ / "waiting");
        fs::remove(engine_ / "resume");
        out_ = root_ / "out";
        fs::create_directories(engine_);
        fs::create_directories(out_);
        // The copy from an earlier test is usually still there, and without overwrite_existing
        // copy_file would throw.
        fs::copy_file(standInEngine, engine_ / "batchrun.py", fs::copy_options::overwrite_existing);
        std::ofstream(engine_ / "enginesetup.py") << "";
        // This replaces the plan of the previous test. It needs out_ and the engine folder, so it
        // cannot come earlier.
        plan({});
        imageFile_ = root_ / "picture.pdf";
        std::ofstream(imageFile_) << "%PDF-1.4\n";
        generator_ = std::make_unique<ProofGenerator>(engine_);
    }
    void TearDown() override {
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code error;
        fs::remove_all(root_, error);
    }

    void plan(const std::vector<std::string>& calls) {
        // The entries apply to the calls in order: with "ok", "garbage", "ok" the second call goes
        // wrong. An empty list lets every call succeed. The stream is a temporary, so the file is
        // closed and complete when the statement ends.
        std::ofstream(engine_ / "plan.json") << Json{{"out", out_.string()}, {"calls", calls}}.dump();
    }

    std::vector<Json> calls() const {
        std::vector<Json> recorded;
        // The records are numbered from 0, and the first number without a file ends the list, so
        // its size is the number of calls made.
        for (size_t index = 0;; ++index) {
            std::ifstream in(engine_ / "calls" / (std::to_string(index) + ".json"));
            if (!in) break;
            recorded.push_back(Json::parse(in));
        }
        return recorded;
    }

    // Three fonts, several PDFs; a text section, a glyph grid section, an image section without
    // header and labels, and an inactive section.
    Proof proof(size_t fontCount = 3) const {
        std::vector<ProofFont> styles;
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
            // Takes the fonts in this order until fontCount is reached; a count above three still
            // gives three.
            if (styles.size() < fontCount) styles.push_back(ProofFont::file(test::dejaVuPath(name)));
        }
        ProofFontCollection fonts;
        fonts.setStyles(styles);
        // front() needs a style, so fontCount must be at least 1.
        fonts.defaultID = styles.front().id;

        content::TextInputContent typed;
        typed.text = "Hamburg";
        ProofSection text(LayoutType::simple);
        text.content.recipe = content::ContentStep(typed);
        ProofSection grid(LayoutType::glyphGrid);
        grid.content.recipe = content::ContentStep(typed);
        grid.design.set(DesignAttributeValue::make<Kind::gridFontSize>(Measurement(36, GraphicLengthUnit::points)));
        ProofSection image(LayoutType::image);
        image.content.image = SingleImageContent{LinkedFile{url::Url(imageFile_)}, PageSelection::allPages()};
        HeaderLabelsOptions hidden;
        hidden.header = false;
        hidden.overviewLabels = false;
        image.design.set(DesignAttributeValue::make<Kind::headerLabels>(hidden));
        ProofSection inactive(LayoutType::simple);
        inactive.active = false;

        // Tests reach the sections by position: 1 is the grid and 2 the image, both here and in
        // what the engine receives. The inactive section stands last so that dropping it moves no
        // other.
        Proof made(ProofSectionList({text, grid, image, inactive}), std::nullopt, std::nullopt, fonts);
        made.settings.exportedFiles.multiplePDFs = true;
        return made;
    }

    // The proof is taken by reference because the export writes its list of last exported files
    // back into it.
    ExportRunOutcome run(Proof& exported, std::stop_token stop = {}) {
        ExportRunOptions options;
        options.engine = ExportEngine::python;
        options.exportFolder = out_;
        options.stop = stop;
        // The fixture keeps ownership; the options hold only a pointer for the length of the run.
        options.generator = generator_.get();
        // An action other than doNothing is chosen, so that ranAction_ tells an export that ended
        // well from one that failed or was stopped.
        options.completion.afterExportAction = PDFActionOption::revealInFinder;
        options.completion.desktop = [this](PDFActionOption, const std::vector<url::Url>& files) {
            shownFiles_ = files;
            ranAction_ = true;
        };
        options.completion.sendSignal = [this](Analytics::EventType kind, Analytics::Parameters parameters) {
            signals_.emplace_back(Analytics::signalName(kind), std::move(parameters));
        };
        return runExport(exported, options);
    }

    fs::path root_, engine_, out_, imageFile_;
    std::unique_ptr<ProofGenerator> generator_;
    std::vector<std::pair<std::string, Analytics::Parameters>> signals_;
    std::vector<url::Url> shownFiles_;
    bool ranAction_ = false;
};

std::string imagePathOf(const Json& section) { return section["design"]["imageFilePath"].get<std::string>(); }

TEST_F(ProofEngineRunTest, OneCallPerFontWithGridPDFsSupplementalDataAndSummary) {
    Proof exported = proof();
    const auto outcome = run(exported);

    EXPECT_EQ(outcome.status, ProofGenJob::Status::completedSuccessfully);
    ASSERT_EQ(outcome.exportedFiles.size(), 3u);
    EXPECT_EQ(outcome.pageCounts, (std::vector<std::optional<int64_t>>{1, 1, 1}));
    EXPECT_EQ(exported.info.lastExportedFiles, outcome.exportedFiles);
    EXPECT_TRUE(ranAction_);

    const auto recorded = calls();
    ASSERT_EQ(recorded.size(), 3u);
    std::set<std::string> names, gridFiles;
    for (size_t index = 0; index < recorded.size(); ++index) {
        const auto& call = recorded[index];
        const auto& sent = call["proof"];
        const auto& supplemental = call["supplemental"];
        // Call 0 is for the first font, call 1 for the second and so on.
        EXPECT_EQ(supplemental["currentFontIndex"], index);
        // The document asks for several PDFs, but each proof sent is already one of them and must
        // not be split again.
        EXPECT_FALSE(sent["settings"]["exportedFiles"]["multiplePDFs"].get<bool>());
        names.insert(sent["settings"]["exportedFiles"]["fileName"].get<std::string>());
        EXPECT_TRUE(fs::exists(outcome.exportedFiles[index]));

        // The inactive section is not exported; the grid section arrives as an image section.
        const auto& sections = sent["sections"];
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(sections[0]["layout"], "simple");
        EXPECT_EQ(sections[1]["layout"], "image");
        // The image section was made with all pages, so equality means that the engine is to place
        // every page of the grid's PDF too.
        EXPECT_EQ(sections[1]["design"]["pageToUse"], sections[2]["design"]["pageToUse"]);
        const auto gridFile = imagePathOf(sections[1]);
        gridFiles.insert(gridFile);
        EXPECT_TRUE(call["files"][gridFile].get<bool>()) << "the grid PDF exists during the call";
        EXPECT_FALSE(fs::exists(gridFile)) << "and is gone afterwards";
        EXPECT_EQ(imagePathOf(sections[2]), imageFile_.string());

        // One entry per section, null for the image section without header or labels.
        const auto& headers = supplemental["headersAndLabels"];
        ASSERT_EQ(headers.size(), 3u);
        EXPECT_FALSE(headers[0].is_null());
        EXPECT_TRUE(headers[2].is_null());
        // The test does not fix the layout. It takes the one that was sent and works out the
        // height from it and the label size, so what is checked is that the two values agree.
        const auto layout = supplemental["headerLayout"] == "multiLine" ? ProofHeader::Layout::multiLine
                                                                           : ProofHeader::Layout::singleLine;
        EXPECT_DOUBLE_EQ(supplemental["headerHeight"].get<double>(),
                         ProofGenSupplementalData::headerHeightFor(exported.settings.labels.fontSize.valueInPoints(), layout));
    }
    EXPECT_EQ(names.size(), 3u) << "numbered file names";
    EXPECT_EQ(gridFiles.size(), 3u) << "one grid PDF per proof";

    ASSERT_EQ(signals_.size(), 1u);
    EXPECT_EQ(signals_[0].first, "Completed Proof Generation");
    EXPECT_EQ(signals_[0].second.at("result type"), "success");
    EXPECT_EQ(signals_[0].second.at("PDF Count"), "3");
    ASSERT_TRUE(outcome.completion.summary);
}

TEST_F(ProofEngineRunTest, FailuresOfOneProofLeaveTheOthersAndFailTheExport) {
    struct Case {
        std::vector<std::string> plan;
        size_t results;
        size_t files;
    };
    // Garbage yields no result at all, so three calls leave two results and two files. A reported
    // failure still counts as a result, which gives three results and two files. In the last case
    // there is a result but no file that exists.
    for (const auto& [calls, results, files] : {Case{{"ok", "garbage", "ok"}, 2, 2}, Case{{"ok", "failure", "ok"}, 3, 2},
                                               Case{{"missing"}, 1, 0}}) {
        // Names the case by its second call, the one that goes wrong; with a single call, 1 % 1 is
        // 0 and picks the only entry.
        SCOPED_TRACE(calls[1 % calls.size()]);
        // SetUp runs once for the whole loop, so the records and PDFs of the previous case are
        // cleared here.
        fs::remove_all(engine_ / "calls");
        for (const auto& entry : fs::directory_iterator(out_)) fs::remove(entry.path());
        plan(calls);
        Proof exported = calls.size() == 1 ? proof(1) : proof();
        // A path that this export cannot produce, so finding it unchanged afterwards shows that a
        // failed export leaves the list alone.
        const std::vector<url::Url> earlier{url::Url("/earlier/Font Proof.pdf")};
        exported.info.lastExportedFiles = earlier;
        ranAction_ = false;

        const auto outcome = run(exported);
        // One failed proof fails the whole export, even when two of three PDFs were made and are
        // listed.
        EXPECT_EQ(outcome.status, ProofGenJob::Status::completeFailure);
        EXPECT_EQ(outcome.results.size(), results);
        EXPECT_EQ(outcome.exportedFiles.size(), files);
        for (const auto& file : outcome.exportedFiles) EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(exported.info.lastExportedFiles, earlier);
        EXPECT_FALSE(ranAction_);
    }
}

// A grid PDF gone before the engine placed its pages would be a blank page said to be a missing image
// file: the export fails and names the glyph grid.
TEST_F(ProofEngineRunTest, AGridWhosePagesAreGoneFailsTheExportNamingTheGrid) {
    plan({"removeImages"});
    Proof exported = proof(1);
    // Position 1 is the grid section; the failure message quotes this name.
    exported.sections.items[1].name = "Small grid";
    const auto outcome = run(exported);
    EXPECT_EQ(outcome.status, ProofGenJob::Status::completeFailure);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0],
              "The glyph grid \u201cSmall grid\u201d was not drawn: the file of its pages, written for the proof engine, is gone.");
}

TEST_F(ProofEngineRunTest, AStopBetweenProofsKeepsTheLastFilesAndRemovesTheGridPDFs) {
    plan({"pause"});
    Proof exported = proof();
    const std::vector<url::Url> earlier{url::Url("/earlier/Font Proof.pdf")};
    exported.info.lastExportedFiles = earlier;
    std::stop_source stop;
    // run() blocks until the export ends, so the stop has to come from a second thread.
    std::thread stopper([&] {
        // Waits until the engine says it has paused within its first call. After 6000 tries of 10
        // milliseconds, about a minute, it goes on regardless, so the test cannot wait here
        // forever.
        for (int tries = 0; tries < 6000 && !fs::exists(engine_ / "waiting"); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The stop must come before the release. The other way round, the engine could finish and
        // the next proof could start before the request is seen.
        stop.request_stop();
        std::ofstream(engine_ / "resume") << "";
    });
    const auto outcome = run(exported, stop.get_token());
    // The thread uses local variables by reference and has to be joined before they go out of
    // scope.
    stopper.join();

    EXPECT_EQ(outcome.status, ProofGenJob::Status::stoppedByUser);
    const auto recorded = calls();
    ASSERT_EQ(recorded.size(), 1u) << "the proof being generated is finished, no other is started";
    // The PDF that was finished is reported, yet the stopped export neither records it in the
    // proof nor runs the action.
    EXPECT_EQ(outcome.exportedFiles.size(), 1u);
    EXPECT_EQ(exported.info.lastExportedFiles, earlier);
    EXPECT_FALSE(ranAction_);
    EXPECT_FALSE(fs::exists(imagePathOf(recorded[0]["proof"]["sections"][1])));
}

TEST(ProofEngineRouteFilesTest, TemporaryFilesAreRemovedWithoutFollowingLinks) {
    const auto folder = fs::temp_directory_path() / ("kn-route-links-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto kept = folder / "kept.pdf";
    std::ofstream(kept) << "%PDF-1.4\n";
    const auto link = folder / "grid.pdf";
    fs::create_symlink(kept, link);
    ExportEnd end;
    // The link takes the place of a grid PDF that the export has to clear away at its end.
    end.temporaryPDFs = {link};
    ExportCompletionEnvironment environment;
    // Signal and action are made idle, which leaves the removal of the temporary files as the
    // effect to observe.
    environment.sendSignal = [](Analytics::EventType, Analytics::Parameters) {};
    environment.afterExportAction = PDFActionOption::doNothing;
    finishExport(end, environment);
    // symlink_status looks at the link itself. A plain exists(link) follows it and would also be
    // false for a link left behind with its target deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(kept));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kn
