// The font and file tracking of a proof window over fake managers: registration once and in its
// order, only changes reported while registered, unregistration of the closed window's proof
// alone, renamed font files, first binaries of project styles, moved and renamed linked files, and
// the first font refresh merged into the fonts as they are when it ends; and, on disk, a font file
// renamed under two open proofs.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sstream>

#include "app/content/text_caches.hpp"
#include "app/projects/file_system_monitor.hpp"
#include "app/projects/open_documents_manager.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_tracking.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/document_window_state.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/tests/shell_test_support.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {
namespace {

// The calls the managers receive, one line each.
struct ManagerCalls {
    // Whole lists are compared, so the order and the absence of further calls are checked too.
    // Tests clear the lines between steps to see just what the next step causes.
    std::vector<std::string> lines;
};

// Writes to the same log as the fake monitor, which makes the order between the two managers
// visible. The log lines give the size of each list, not its content.
class FakeFontRegistry final : public ProofFontRegistry {
public:
    explicit FakeFontRegistry(ManagerCalls& calls) : calls_(calls) {}
    void registerBinaryVariants(const BinaryVariantList& variants, const Uuid&) override {
        calls_.lines.push_back("registerBinaryVariants " + std::to_string(variants.size()));
        lastVariants = variants;
    }
    void updateBinaryVariants(const BinaryVariantList& variants, const Uuid&) override {
        calls_.lines.push_back("updateBinaryVariants " + std::to_string(variants.size()));
        lastVariants = variants;
    }
    void setUFOProjectSources(const ProofFontManager::ProjectSourceList& sources, const Uuid&) override {
        calls_.lines.push_back("setUFOProjectSources " + std::to_string(sources.size()));
    }
    void setGlyphsProjectStyles(const std::vector<FontSourceIdentity>& styles, const Uuid&) override {
        calls_.lines.push_back("setGlyphsProjectStyles " + std::to_string(styles.size()));
    }
    // Logs the ID, unlike the calls above, because here it matters which proof is meant.
    void unregisterProof(const Uuid& proof) override { calls_.lines.push_back("unregisterProof " + proof.uuidString()); }

    // The content of the latest list of binaries, for tests that need more than the count in the
    // log.
    BinaryVariantList lastVariants;

private:
    // A reference, so the log must outlive the fake. `Tracked` declares `calls` ahead of both
    // fakes for this reason.
    ManagerCalls& calls_;
};

class FakeMonitor final : public ExternalFileMonitor {
public:
    explicit FakeMonitor(ManagerCalls& calls) : calls_(calls) {}
    // The base class does its own work first and the call is logged afterwards, so the monitor
    // keeps the behaviour of the real base while being observed. Any kind other than image is
    // logged as a text document.
    void setWatchedFiles(const std::vector<url::Url>& files, WatchedFileKind kind, const Uuid& owner) override {
        ExternalFileMonitor::setWatchedFiles(files, kind, owner);
        calls_.lines.push_back(std::string("setWatchedFiles ") + (kind == WatchedFileKind::image ? "image " : "textDocument ") +
                               std::to_string(files.size()));
    }
    // Passes the call on to the base as well, so that the files of this owner are really let go.
    void removeOwner(const Uuid& owner) override {
        ExternalFileMonitor::removeOwner(owner);
        calls_.lines.push_back("removeOwner " + owner.uuidString());
    }

private:
    ManagerCalls& calls_;
};

// A section that links the file: a document section, or an image on a section of the layout.
ProofSection documentSection(const url::Url& file) {
    ProofSection section(LayoutType::simple, UnitSettings());
    section.content.recipe = content::ContentStep::newDocument(LinkedFile{file}, StringInterpretation::text);
    return section;
}
// The layout is free, so a test can put a linked image on a section whose layout is not the image
// layout and see whether it is still followed.
ProofSection imageSection(const url::Url& file, LayoutType layout) {
    ProofSection section(layout, UnitSettings());
    section.content.image.file = LinkedFile{file};
    return section;
}

// The style carries just its own ID and that of its project, which is what the tests use to
// address it. No binary is set, so a proof built from it starts without one.
ProofFont projectFont(const Uuid& project, const std::string& styleID) {
    FontProject::Style style;
    style.id = styleID;
    style.parentID = project;
    return ProofFont::projectStyle(style);
}

// One proof document with its tracking over fake managers; the font refreshes wait in `reloads`.
struct Tracked {
    // The order of these members matters. `tracking` gets pointers or references to most of those
    // above it, so it is built last and destroyed first.
    DocumentsHome home;
    ManagerCalls calls;
    std::shared_ptr<FakeFontRegistry> fonts = std::make_shared<FakeFontRegistry>(calls);
    FakeMonitor monitor{calls};
    std::ostringstream log;
    OpenDocumentsManager openDocuments{&log};
    DocumentTrackingEvents events;
    // Each entry holds the fonts a refresh was asked for and the function that ends it. Nothing
    // completes until a test calls that function, which lets the test edit the proof in between.
    std::vector<std::pair<std::vector<ProofFont>, FontInfoRefreshCompletion>> reloads;
    ProofDocument document;
    DocumentWindowState state;
    DocumentTracking tracking;

    // The refresh function captures `this`, so the object must stay where it was built.
    explicit Tracked(Proof proof)
        : document(std::move(proof)),
          tracking(document, state,
                   {.fonts = fonts,
                    .monitor = &monitor,
                    .openDocuments = &openDocuments,
                    .events = &events,
                    .reloadFontInfo = [this](std::vector<ProofFont> fonts, FontInfoRefreshCompletion completion) {
                        reloads.emplace_back(std::move(fonts), std::move(completion));
                    }}) {}

    int undoSteps() { return document.undoStack()->count(); }
    const std::vector<ProofFont>& styles() const { return document.proofData().fonts.styles(); }
};

// Leaving out the fonts gives a proof with an empty font list, and the sections are replaced in
// any case.
Proof proofWith(std::vector<ProofSection> sections, std::vector<ProofFont> fonts = {}) {
    Proof proof;
    proof.sections = ProofSectionList(std::move(sections));
    proof.fonts.setStyles(std::move(fonts));
    return proof;
}

// Follows one proof through its whole life: a change before registration, registration twice,
// changes of fonts, images and names, and then unregistration twice.
TEST(DocumentTracking, RegistersOnceInOrderAndReportsChangesOnlyWhileRegistered) {
    Tracked tracked(proofWith({documentSection("/d/Text.txt"), imageSection("/d/Picture.png", LayoutType::image)},
                              {ProofFont::file("/f/A.otf")}));
    // Changes before the registration are not reported.
    tracked.document.change("Add", [](Proof& proof) { proof.sections.items.push_back(documentSection("/d/More.txt")); });
    EXPECT_TRUE(tracked.calls.lines.empty());

    tracked.tracking.registerWithManagers();
    const Uuid id = tracked.document.proofData().id;
    // Fonts are registered before the files are watched. The count of 2 text documents is Text.txt
    // and More.txt: the change made earlier was not reported by itself, but registration reads the
    // proof as it is now.
    EXPECT_EQ(tracked.calls.lines, (std::vector<std::string>{"registerBinaryVariants 1", "setUFOProjectSources 0",
                                                              "setGlyphsProjectStyles 0", "setWatchedFiles textDocument 2",
                                                              "setWatchedFiles image 1"}));
    EXPECT_EQ(tracked.openDocuments.openProofIDs(), std::set<Uuid>{id});
    EXPECT_TRUE(tracked.state.hasRegisteredWithManagers.get());
    tracked.calls.lines.clear();
    // A second registration must stay silent, or the managers would receive the same proof twice.
    tracked.tracking.registerWithManagers();
    EXPECT_TRUE(tracked.calls.lines.empty());

    // A new font goes to the font manager; a new image to the monitor (both lists again).
    tracked.document.change("Font", [](Proof& proof) {
        auto styles = proof.fonts.styles();
        styles.push_back(ProofFont::file("/f/B.otf"));
        proof.fonts.setStyles(styles);
    });
    // After registration the font manager gets an update and not a new registration. The font
    // lists go together, including the two empty ones, while the monitor hears nothing because no
    // linked file changed.
    EXPECT_EQ(tracked.calls.lines, (std::vector<std::string>{"updateBinaryVariants 2", "setUFOProjectSources 0",
                                                              "setGlyphsProjectStyles 0"}));
    tracked.calls.lines.clear();
    tracked.document.change("Image", [](Proof& proof) {
        proof.sections.items.push_back(imageSection("/d/Other.png", LayoutType::simple));
    });
    // Picture.png and Other.png make 2 images, although Other.png sits on a section of simple
    // layout. The link counts here, not the layout. The font manager is left alone.
    EXPECT_EQ(tracked.calls.lines, (std::vector<std::string>{"setWatchedFiles textDocument 2", "setWatchedFiles image 2"}));
    tracked.calls.lines.clear();
    // A change of neither (a section's name) reports nothing.
    tracked.document.change("Name", [](Proof& proof) { proof.sections.items.front().name = "Renamed"; });
    EXPECT_TRUE(tracked.calls.lines.empty());

    tracked.tracking.unregisterFromManagers();
    // With a font registry present, the fake monitor gets no `removeOwner` from the tracking. The
    // next test shows the other case, without a font manager.
    EXPECT_EQ(tracked.calls.lines, (std::vector<std::string>{"unregisterProof " + id.uuidString()}));
    EXPECT_TRUE(tracked.openDocuments.openProofIDs().empty());
    tracked.calls.lines.clear();
    tracked.tracking.unregisterFromManagers();
    // After unregistration even a change of the fonts, which was reported before, must reach no
    // manager.
    tracked.document.change("Font", [](Proof& proof) { proof.fonts.setStyles({}); });
    EXPECT_TRUE(tracked.calls.lines.empty());
}

// Uses real windows opened by the controller, with a shared fake monitor in place of the usual
// one.
TEST(DocumentTracking, ClosingOneOfTwoWindowsUnregistersOnlyItsProof) {
    DocumentsHome home;
    ManagerCalls calls;
    auto monitor = std::make_shared<FakeMonitor>(calls);
    // Set before the controller opens anything, so that the windows find this monitor. The inner
    // scope ends the controller before the monitor is taken away again.
    ExternalFileMonitor::setShared(monitor);
    {
        DocumentController controller;
        ProofDocument* first = controller.openDocument(home.proofFile("First"));
        ProofDocument* second = controller.openDocument(home.proofFile("Second"));
        settle();
        // The IDs are copied now, since the first document is not to be used once its window has
        // closed.
        const Uuid firstID = first->proofData().id;
        const Uuid secondID = second->proofData().id;
        const auto& open = OpenDocumentsManager::shared().openProofIDs();
        // Makes sure both proofs were registered, as otherwise their absence later on would prove
        // nothing.
        EXPECT_TRUE(open.contains(firstID) && open.contains(secondID));
        // Drops the lines written while the windows opened, so that the closing is seen alone.
        calls.lines.clear();
        controller.windowOf(first)->closeWithoutQuestion();
        settle();
        // Without a font manager the window still ends the watching of its proof's files.
        EXPECT_EQ(calls.lines, (std::vector<std::string>{"removeOwner " + firstID.uuidString()}));
        EXPECT_FALSE(OpenDocumentsManager::shared().openProofIDs().contains(firstID));
        EXPECT_TRUE(OpenDocumentsManager::shared().openProofIDs().contains(secondID));
        controller.closeAllWithoutQuestions();
        settle();
        EXPECT_FALSE(OpenDocumentsManager::shared().openProofIDs().contains(secondID));
    }
    // The shared monitor outlives this test if it stays set, and the fake refers to a log that is
    // local here.
    ExternalFileMonitor::setShared(nullptr);
}

// One rename concerns a font the proof does not have, the other its first font. The proof may
// change just for the second, and then in a single step.
TEST(DocumentTracking, RenamedFontFilesChangeOnlyTheProofThatUsesThem) {
    Tracked tracked(proofWith({}, {ProofFont::file("/f/A.otf"), ProofFont::file("/f/B.otf")}));
    // A rename of another proof's font: no edit, no undo step.
    emit tracked.events.fontFileRenamesPublished({{"/g/Other.otf", url::Url("/g/Renamed.otf")}});
    EXPECT_EQ(tracked.undoSteps(), 0);
    EXPECT_FALSE(tracked.document.isModified());

    // The font must keep its ID through the rename: it is still the same font, with a new path.
    const Uuid firstID = tracked.styles()[0].id;
    tracked.events.publishManagerState({{"/f/A.otf", url::Url("/f/A Bold.otf")}}, {});
    ASSERT_EQ(tracked.styles().size(), 2u);
    EXPECT_EQ(tracked.styles()[0].id, firstID);
    EXPECT_EQ(tracked.styles()[0].binaryURL, url::Url("/f/A Bold.otf"));
    EXPECT_EQ(tracked.styles()[1].binaryURL, url::Url("/f/B.otf"));
    EXPECT_EQ(tracked.undoSteps(), 1);
    // The manager clears its renames on its next turn; nothing more happens then.
    tracked.events.publishManagerState({}, {});
    // An empty list of renames must not be taken as a change, so the count stays at 1.
    EXPECT_EQ(tracked.undoSteps(), 1);
}

// Goes from a style that is still compiling to its first binary, then to the same binary again,
// and last to a second proof that is opened when the binary is already known.
TEST(DocumentTracking, AFirstBinaryOfAProjectStyleIsTakenAndReportedAtOnce) {
    const Uuid project = Uuid::random();
    Tracked tracked(proofWith({}, {projectFont(project, "Regular"), projectFont(project, "Bold")}));
    const auto regular = FontSourceIdentity::projectStyle(project, "Regular");
    DocumentTrackingEvents::BinaryAvailability availability;
    // Compiling without a binary gives the proof nothing to take, so neither the proof nor the
    // manager may notice.
    availability[regular] = {.binaryURL = std::nullopt, .isCompiling = true};
    tracked.tracking.applyProjectBinaryAvailability(availability);
    EXPECT_EQ(tracked.undoSteps(), 0);
    EXPECT_TRUE(tracked.calls.lines.empty());

    // Not registered yet: the proof still takes the binary and the manager hears of it. The proof
    // file does not keep the binary: no edit.
    availability[regular] = {.binaryURL = url::Url("/build/Regular.ttf")};
    emit tracked.events.projectBinaryAvailabilityPublished(availability);
    EXPECT_EQ(tracked.styles()[0].binaryURL, url::Url("/build/Regular.ttf"));
    EXPECT_FALSE(tracked.styles()[1].binaryURL);
    EXPECT_EQ(tracked.undoSteps(), 0);
    EXPECT_FALSE(tracked.document.isModified());
    // The count is 1 though the proof has two styles, because Bold has no binary yet and is left
    // out. The other font lists are not sent again.
    EXPECT_EQ(tracked.calls.lines, (std::vector<std::string>{"updateBinaryVariants 1"}));
    // Guards the access to the first element below.
    ASSERT_EQ(tracked.fonts->lastVariants.size(), 1u);
    EXPECT_EQ(tracked.fonts->lastVariants[0].second, url::Url("/build/Regular.ttf"));

    // The same binary again changes nothing.
    tracked.calls.lines.clear();
    // Called directly this time, while the first binary came through the signal. A repeated binary
    // must not cause another report to the manager.
    tracked.tracking.applyProjectBinaryAvailability(availability);
    EXPECT_EQ(tracked.styles()[0].binaryURL, url::Url("/build/Regular.ttf"));
    EXPECT_TRUE(tracked.calls.lines.empty());

    // A window opened later on a proof of the same project starts from the binaries known.
    tracked.events.publishManagerState({}, availability);
    ProofDocument later(proofWith({}, {projectFont(project, "Regular")}));
    DocumentWindowState laterState;
    // The constructor alone must bring in the binary: this tracking is not registered, and nothing
    // is published after it was made. Taking it up is no edit here either.
    DocumentTracking laterTracking(later, laterState, {.fonts = tracked.fonts, .monitor = &tracked.monitor,
                                                       .openDocuments = &tracked.openDocuments, .events = &tracked.events});
    EXPECT_EQ(later.proofData().fonts.styles()[0].binaryURL, url::Url("/build/Regular.ttf"));
    EXPECT_FALSE(later.isModified());
}

// Starts with events that must be ignored, then moves an image that two sections share, and then
// renames a document. Each of the last two is one undo step.
TEST(DocumentTracking, MovedAndRenamedLinkedFilesFollowTheirFiles) {
    // Sections 0 and 1 link the same image under different layouts, section 2 links the text, and
    // section 3 links another image that must stay as it is.
    Tracked tracked(proofWith({imageSection("/d/Logo.png", LayoutType::image),
                               imageSection("/d/Logo.png", LayoutType::waterfall), documentSection("/d/Text.txt"),
                               imageSection("/d/Other.png", LayoutType::image)}));
    using Change = ExternalFileChangeType::Case;
    // Takes the new location first and the old one last. A link is found by the old path and then
    // set to the new one.
    auto event = [](const char* to, WatchedFileKind kind, Change change, const char* from) {
        return ExternalFileEvent{url::Url(to), kind, ExternalFileChangeType{change, url::Url(from)}};
    };
    // What is not a rename or move of a linked document or image changes nothing here.
    const ExternalFileEvent ignored[] = {
        event("/d/Text.txt", WatchedFileKind::textDocument, Change::modified, ""),
        event("/d/Text.txt", WatchedFileKind::textDocument, Change::deleted, ""),
        event("/d/Logo.png", WatchedFileKind::image, Change::modified, ""),
        event("/f/New.otf", WatchedFileKind::fontBinary, Change::renamed, "/d/Logo.png"),
        event("/f/Book", WatchedFileKind::fontSource, Change::moved, "/d/Logo.png"),
        event("/e/Unlinked.png", WatchedFileKind::image, Change::moved, "/e/Elsewhere.png"),
    };
    // The two font events name the old path of the linked logo on purpose. Their kind has to rule
    // them out, since the path alone would match.
    for (const auto& each : ignored) tracked.tracking.applyExternalFileEvent(each);
    tracked.tracking.applyExternalFileEvent(std::nullopt);
    EXPECT_EQ(tracked.undoSteps(), 0);

    // A moved image: every section that links it, whatever its layout, in one step.
    emit tracked.events.externalFileEventPublished(event("/e/Logo.png", WatchedFileKind::image, Change::moved, "/d/Logo.png"));
    const auto& sections = tracked.document.proofData().sections.items;
    EXPECT_EQ(sections[0].content.image.file->url, url::Url("/e/Logo.png"));
    EXPECT_EQ(sections[1].content.image.file->url, url::Url("/e/Logo.png"));
    // An image that did not move keeps its link, which shows that sections are picked by path and
    // not simply because they hold an image.
    EXPECT_EQ(sections[3].content.image.file->url, url::Url("/d/Other.png"));
    EXPECT_EQ(tracked.undoSteps(), 1);

    // A renamed document: the section links the new name, its kept texts of the old name go.
    content::MissingFileTextStore::shared().store(std::string("Kept"), url::Url("/d/Text.txt"));
    // Copied before the event, to show that the recipe keeps its identity while its file link
    // changes.
    const Uuid documentID = sections[2].content.recipe.id();
    tracked.tracking.applyExternalFileEvent(event("/d/Story.txt", WatchedFileKind::textDocument, Change::renamed, "/d/Text.txt"));
    // Read from the document again, as the rename has just changed the proof.
    const auto& recipe = tracked.document.proofData().sections.items[2].content.recipe;
    EXPECT_EQ(recipe.documentFileURL(), url::Url("/d/Story.txt"));
    EXPECT_EQ(recipe.id(), documentID);
    // A null pointer means that nothing is kept for the path any more.
    EXPECT_EQ(content::MissingFileTextStore::shared().text(url::Url("/d/Text.txt")), nullptr);
    EXPECT_EQ(tracked.undoSteps(), 2);
}

// The refresh is asked for fonts A and B, but by the time it ends the proof holds B and C. The
// result must be matched font by font, not written over the list.
TEST(DocumentTracking, TheFirstRefreshIsMergedIntoTheFontsAsTheyAreWhenItEnds) {
    Tracked tracked(proofWith({}, {ProofFont::file("/f/A.otf"), ProofFont::file("/f/B.otf")}));
    tracked.tracking.prepareFonts();
    ASSERT_EQ(tracked.reloads.size(), 1u);
    // Meanwhile a font is added and the first one removed.
    tracked.document.change("Fonts", [](Proof& proof) {
        auto styles = proof.fonts.styles();
        styles.erase(styles.begin());
        styles.push_back(ProofFont::file("/f/C.otf"));
        proof.fonts.setStyles(styles);
    });
    // A copy of the waiting entry, so the test can fill in the names in `asked` as a finished
    // refresh would.
    auto [asked, completion] = tracked.reloads.front();
    ASSERT_EQ(asked.size(), 2u);
    // Gives "Family A" and "Family B". A has left the proof by now, so its answer must be dropped
    // and must not bring the font back.
    for (auto& font : asked) font.storedFamilyName = "Family " + font.binaryURL->stem().string();
    completion(asked);
    const auto& styles = tracked.styles();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].binaryURL, url::Url("/f/B.otf"));
    EXPECT_EQ(styles[0].storedFamilyName, "Family B");
    EXPECT_EQ(styles[1].binaryURL, url::Url("/f/C.otf"));
    // C was added after the refresh had been asked for, so it is still without a family name.
    EXPECT_FALSE(styles[1].storedFamilyName);
    // What the files said is no step of the history and no edit mark: only the edit made meanwhile is.
    EXPECT_EQ(tracked.undoSteps(), 1);
    // Taking back the one edit must leave the document unmodified. An edit mark set by the refresh
    // would show up here.
    tracked.document.undoStack()->undo();
    EXPECT_FALSE(tracked.document.isModified());
    EXPECT_TRUE(tracked.state.hasPreparedFonts.get());
    // Once only.
    tracked.tracking.prepareFonts();
    // Still one entry: a second call must not ask for another refresh.
    EXPECT_EQ(tracked.reloads.size(), 1u);
}

// The fonts can be sorted by family just when their names have arrived, so the end of the refresh
// has to sort them again.
TEST(DocumentTracking, FontsSortedActivelyEndInOrderOnceTheirInformationArrives) {
    test::TemporaryFolder folder;
    std::vector<ProofFont> fonts;
    // Three copies of one font file, so the files themselves give no reason for an order. The
    // names set below decide it.
    for (const char* name : {"One.ttf", "Two.ttf", "Three.ttf"}) {
        fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), folder / name);
        fonts.push_back(ProofFont::file(folder / name));
    }
    Proof proof = proofWith({}, fonts);
    proof.fonts.sortActively = true;
    proof.fonts.setSortCriteria({SortCriterion{.attribute = SortAttribute(SortAttribute::Kind::familyName)}});
    Tracked tracked(std::move(proof));
    tracked.tracking.prepareFonts();
    auto [asked, completion] = tracked.reloads.front();
    // One becomes Charlie, Two becomes Alpha and Three becomes Bravo. By family that is Two,
    // Three, One, which differs from the order in which they were added.
    const char* families[] = {"Charlie", "Alpha", "Bravo"};
    for (size_t i = 0; i < asked.size(); ++i) {
        asked[i].storedFamilyName = families[i];
        asked[i].storedStyleName = "Regular";
    }
    completion(asked);
    std::vector<std::string> order;
    for (const auto& font : tracked.styles()) order.push_back(font.binaryURL->filename().string());
    EXPECT_EQ(order, (std::vector<std::string>{"Two.ttf", "Three.ttf", "One.ttf"}));
}

// --- On disk

// Lets the application run until the condition holds (at most five seconds).
bool runUntil(const std::function<bool()>& condition) {
    // Work from other threads comes in through the application's event loop, so waiting has to
    // process events and not just sleep. Each turn handles them for at most 20 milliseconds before
    // the condition is looked at again.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more after the loop, so the result tells whether the condition holds now and not
    // merely whether time ran out.
    return condition();
}

// Runs with the real monitor, font manager and thread pool, and so has to wait for results where
// the tests above call the tracking directly.
TEST(DocumentTrackingOnDisk, AFontFileRenamedUnderTwoOpenProofsChangesOnlyTheProofThatUsesIt) {
    DocumentsHome home;
    // Real time: the folder watchers and the font manager's loads.
    ScopedMainQueue realTime(ui::QtMainQueue::shared());
    auto monitor = FileSystemExternalFileMonitor::create(ui::QtMainQueue::shared(), ThreadPool::shared());
    // In place before the controller opens a document, and reset at the end of the test, after the
    // inner scope has ended the controller and the manager.
    ExternalFileMonitor::setShared(monitor);
    {
        auto manager = ProofFontManager::make(ThreadPool::shared());
        // Connected before any proof is opened, so a rename found on disk has a way to the
        // documents.
        DocumentTrackingEvents::follow(manager, *monitor);
        const fs::path fonts = home.home / "Fonts";
        fs::create_directories(fonts);
        // Both fonts lie in the same folder but are separate files. A change in that folder
        // concerns both proofs, while the rename itself concerns one.
        fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), fonts / "Sans.ttf");
        fs::copy_file(test::dejaVuPath("DejaVuSans-Bold.ttf"), fonts / "Bold.ttf");
        // Writes a proof with a single font and returns its path. Going through a file means that
        // the proofs are opened as saved ones.
        auto proofFile = [&](const std::string& name, const fs::path& font) {
            Proof proof;
            proof.fonts.addFonts({font});
            const fs::path file = home.home / (name + ".knproof");
            proof_document::write(proof, file);
            return file;
        };
        // Kept because the file is read again at the end, to see what was saved.
        const fs::path firstFile = proofFile("First", fonts / "Sans.ttf");
        DocumentController controller;
        // Must come before the first `openDocument`, so that both windows get this manager. The
        // function holds its own share of it.
        controller.setProofFontManager([manager] { return manager; });
        ProofDocument* first = controller.openDocument(firstFile);
        ProofDocument* second = controller.openDocument(proofFile("Second", fonts / "Bold.ttf"));
        auto prepared = [&](ProofDocument* document) { return controller.windowOf(document)->state().hasPreparedFonts.get(); };
        // Both first refreshes have to be finished before the files are saved and the steps
        // counted, or late font information could blur the comparison.
        ASSERT_TRUE(runUntil([&] { return prepared(first) && prepared(second); }));
        // Both as saved once their fonts' information was read.
        ASSERT_TRUE(controller.save(first));
        ASSERT_TRUE(controller.save(second));
        // The counts are taken as they are after saving, and the later checks look at the
        // difference, so they do not depend on how many steps opening left behind.
        const int firstSteps = first->undoStack()->count();
        const int secondSteps = second->undoStack()->count();

        fs::rename(fonts / "Sans.ttf", fonts / "Sans Renamed.ttf");
        // The rename is noticed on other threads and arrives some time later, so the test waits
        // for the new path and not for a fixed time.
        ASSERT_TRUE(runUntil([&] { return first->proofData().fonts.styles().front().binaryURL == fonts / "Sans Renamed.ttf"; }));
        EXPECT_TRUE(first->isModified());
        // Following the renamed file is an edit that can be undone, and exactly one step.
        EXPECT_EQ(first->undoStack()->count(), firstSteps + 1);
        ASSERT_TRUE(controller.save(first));
        // Reading the file back shows that the new path is stored on disk and not merely held in
        // the open document.
        EXPECT_EQ(proof_document::read(firstFile).fonts.styles().front().binaryURL, fonts / "Sans Renamed.ttf");
        // The other proof heard of the rename and stayed as it was.
        EXPECT_FALSE(second->isModified());
        EXPECT_EQ(second->undoStack()->count(), secondSteps);
        // Closes the windows and lets the remaining work run while the manager and the monitor
        // still exist.
        controller.closeAllWithoutQuestions();
        settle();
    }
    // Leaves no monitor of this test behind for the tests that follow.
    ExternalFileMonitor::setShared(nullptr);
}

}  // namespace
}  // namespace kn::shell
