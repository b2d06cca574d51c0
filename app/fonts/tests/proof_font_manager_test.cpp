/*
 * Drives a font manager through registration, file events, reloads, renames and eviction, then
 * checks what it and the process-wide FontDataCache hold. In most tests the loads queue in
 * `background` until they are run, and their results take effect once `loop` runs, so a test can
 * place a file event before, between or after these two stages. settle() carries both stages
 * through, while background.take() pulls jobs out so that they can be run later, as stale loads.
 * The last test uses real threads instead and can check just the end state.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/fonts/tests/proof_font_manager_fixture.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

using test::ManualExecutor;
using test::ProofFontManagerTest;
namespace fs = std::filesystem;

// Both proofs hold the same key, so the second registration must join the loads of the first
// instead of adding its own, and closing one proof must leave the data in place for the other.
TEST_F(ProofFontManagerTest, SharedFileLoadsOnceAndIsEvictedAfterTheLastProofCloses) {
    const auto file = copyOf("DejaVuSans.ttf", "A.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    manager->registerBinaryVariants({{key, file}}, proofB);
    EXPECT_EQ(background.size(), 2u);  // one source load, one variant load
    EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::loading);
    settle();
    EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::loaded);
    EXPECT_TRUE(FontDataCache::shared().characterMap(key.source).has_value());
    ASSERT_TRUE(FontDataCache::shared().variantInfo(key).has_value());
    EXPECT_EQ(FontDataCache::shared().variantInfo(key)->familyName, "DejaVu Sans");

    // proofB still lists the key, so settling after this call must not evict anything.
    manager->unregisterProof(proofA);
    settle();
    EXPECT_EQ(manager->variantData().size(), 1u);
    manager->unregisterProof(proofB);
    EXPECT_EQ(manager->variantData().size(), 1u);  // evicted by the follow-up job, not at once
    // Watching ends within the call itself, unlike the data, which stays until the follow-up job
    // has run.
    EXPECT_TRUE(ExternalFileMonitor::shared().watchedPaths(proofB).empty());
    settle();
    EXPECT_TRUE(manager->sourceData().empty());
    EXPECT_TRUE(manager->variantData().empty());
    EXPECT_FALSE(FontDataCache::shared().characterMap(key.source).has_value());
    EXPECT_FALSE(FontDataCache::shared().variantInfo(key).has_value());
    // Read from the end of the log, the source comes last and the variant just before it: variants
    // are evicted before the source they were made from.
    EXPECT_EQ(log.back(), "Evicted source data for binaryFile(A.ttf)");
    EXPECT_EQ(log[log.size() - 2], "Evicted variant data for FontVariant(binaryFile(A.ttf))");
    EXPECT_EQ(countLines("Loaded "), 2u);
}

TEST_F(ProofFontManagerTest, FacesOfACollectionShareTheSourceAndNameTheirOwnFace) {
    const auto file = test::fixturePath("kn-collection.ttc");
    const auto first = variant(file, 0);
    const auto third = variant(file, 2);
    const auto beyond = variant(file, 9);
    manager->registerBinaryVariants({{first, file}, {third, file}, {beyond, file}}, proofA);
    // One job for the shared source plus one for each of the three faces gives four.
    EXPECT_EQ(background.size(), 4u);
    settle();
    EXPECT_EQ(FontDataCache::shared().variantInfo(first)->styleName, "Regular");
    EXPECT_EQ(FontDataCache::shared().variantInfo(third)->styleName, "Italic");
    // Index 9 yields the same style name as index 0, so a face number past the end of the
    // collection still gives information and does not fail the variant.
    EXPECT_EQ(FontDataCache::shared().variantInfo(beyond)->styleName, "Regular");
}

// A variable font whose first named instance (Thin) is not its default (Regular): without axis
// values its information is that of what it draws, its default; with them, of that location.
TEST_F(ProofFontManagerTest, VariableFontWithoutAxisValuesIsNamedByItsDefault) {
    const auto file = test::fixturePath("kn-variable-thin-first.ttf");
    // The three keys have the same file and face index 0 and differ in their axis values alone, so
    // those values must be part of the key for each to get its own cache entry.
    const auto plain = variant(file);
    const auto thin = variant(file, 0, {{"wght", 100}});
    const auto bold = variant(file, 0, {{"wght", 700}});
    manager->registerBinaryVariants({{plain, file}, {thin, file}, {bold, file}}, proofA);
    settle();
    const auto info = FontDataCache::shared().variantInfo(plain);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->familyName, "Kerniva Variable");
    EXPECT_EQ(info->styleName, "Regular");
    EXPECT_EQ(info->weightValue(), 400);
    EXPECT_EQ(FontDataCache::shared().variantInfo(thin)->styleName, "Thin");
    EXPECT_EQ(FontDataCache::shared().variantInfo(bold)->styleName, "Bold");
}

TEST_F(ProofFontManagerTest, MissingFileFailsAndLoadsAtTheNextRegistration) {
    const fs::path file = folder / "Missing.ttf";
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    settle();
    const auto& state = manager->variantData().at(key);
    ASSERT_EQ(state.state(), ProofFontManager::VariantState::Case::failed);
    EXPECT_EQ(state.failure()->description, FontDataError::fontFileNotFound(file));
    // The missing file is recorded twice, on the variant and on its source, so both have to leave
    // the failed state later.
    EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::failed);
    EXPECT_EQ(countLines("Failed to load source data for binaryFile(Missing.ttf): Font file not found at "), 1u);

    // No file event is sent for the new file. Registering the same key again is what starts the
    // load, so a failed state must not count as already registered.
    copyOf("DejaVuSans.ttf", "Missing.ttf");
    manager->registerBinaryVariants({{key, file}}, proofA);
    settle();
    EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::loaded);
    EXPECT_TRUE(manager->sourceGenerations().empty());  // a first load is no reload
}

TEST_F(ProofFontManagerTest, UpdateWithNoFontsEvictsAndWatchesNothing) {
    const auto file = copyOf("DejaVuSans.ttf", "A.ttf");
    manager->registerBinaryVariants({{variant(file), file}}, proofA);
    settle();
    EXPECT_EQ(ExternalFileMonitor::shared().watchedPaths(proofA).size(), 1u);
    // An empty list replaces what the proof had registered. Here the data is gone when the call
    // returns, with no settle() needed, whereas unregisterProof leaves eviction to a later job.
    manager->updateBinaryVariants({}, proofA);
    EXPECT_TRUE(manager->sourceData().empty());
    EXPECT_TRUE(manager->variantData().empty());
    EXPECT_TRUE(ExternalFileMonitor::shared().watchedPaths(proofA).empty());
}

TEST_F(ProofFontManagerTest, ChangedFileReloadsAllVariantsWithOneGenerationStep) {
    const auto file = test::fixturePath("kn-collection.ttc");
    const fs::path copy = folder / "Trio.ttc";
    fs::copy_file(file, copy);
    const BinaryVariantList variants = {{variant(copy, 0), copy}, {variant(copy, 1), copy}, {variant(copy, 2), copy}};
    manager->registerBinaryVariants(variants, proofA);
    settle();
    const auto source = FontSourceIdentity::binaryFile(copy);
    // Taken while the source has no generation entry yet, to be compared with the signature after
    // the reload.
    const auto before = ProofFontManager::fontDataSignature({source}, manager->sourceGenerations());

    // The event goes in through the shared monitor and not through handleExternalFileEvent, so
    // this also checks that the manager is connected to it.
    ExternalFileMonitor::shared().onFileChanged(
        {copy, WatchedFileKind::fontBinary, {ExternalFileChangeType::Case::modified, {}}});
    // The states change to loading within the event call, before any job has run.
    EXPECT_EQ(sourceState(copy), ProofFontManager::SourceState::Case::loading);
    for (const auto& [key, url] : variants)
        EXPECT_EQ(manager->variantData().at(key).state(), ProofFontManager::VariantState::Case::loading);
    EXPECT_TRUE(manager->sourcesReloadingFromFileChange().contains(source));
    // The reload queued four jobs, one for the source and three for the variants. With three of
    // them landed the generation must not move, or the signature would change while one variant
    // still had to load.
    background.run(3);  // the source and two variants: not complete yet
    loop.runUntilIdle();
    EXPECT_TRUE(manager->sourceGenerations().empty());
    settle();
    // The source goes from no entry to 1, and by one step for the whole reload: three variants do
    // not make it 3.
    EXPECT_EQ(manager->sourceGenerations().at(source), 1u);
    EXPECT_FALSE(manager->sourcesReloadingFromFileChange().contains(source));
    EXPECT_NE(ProofFontManager::fontDataSignature({source}, manager->sourceGenerations()), before);
    EXPECT_EQ(countLines("🔄 Source generation for binaryFile(Trio.ttc) → 1"), 1u);
    EXPECT_EQ(countLines("🔄 Reloading font data after file change: Trio.ttc"), 1u);
}

TEST_F(ProofFontManagerTest, LoadOfTheOldFileNeverOverwritesTheReloadedData) {
    const auto file = copyOf("DejaVuSans.ttf", "Face.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    // take() empties the queue without running it, so the settle() below runs just the jobs of the
    // reload and these can land after it.
    auto staleLoads = background.take();  // the first loads are still reading

    copyOf("DejaVuSerif.ttf", "Face.ttf");
    manager->reloadFontData(file);
    settle();
    EXPECT_EQ(manager->sourceGenerations().at(key.source), 1u);
    EXPECT_EQ(FontDataCache::shared().variantInfo(key)->familyName, "DejaVu Serif");

    // A job opens its path when it runs, not when it is queued. The file must therefore hold the
    // Sans font again here. Otherwise the stale loads would read Serif too, and the checks below
    // would pass even if they had overwritten the newer data.
    copyOf("DejaVuSans.ttf", "Face.ttf");  // what the stale loads read
    for (auto& job : staleLoads) job();
    loop.runUntilIdle();
    EXPECT_EQ(FontDataCache::shared().variantInfo(key)->familyName, "DejaVu Serif");
    // The result is held in several places, so the cached font and the manager's own state are
    // checked besides the cached variant information.
    EXPECT_EQ(FontDataCache::shared().fontAtUPM(key.source)->familyName(), "DejaVu Serif");
    EXPECT_EQ(manager->variantData().at(key).value()->info.familyName, "DejaVu Serif");
    EXPECT_EQ(manager->sourceGenerations().at(key.source), 1u);
    // Loads whose results are dropped must still be counted off, or the pending count would never
    // return to zero.
    EXPECT_EQ(manager->pendingLoadCount(), 0u);
}

TEST_F(ProofFontManagerTest, StaleLoadDoesNotCompleteTheReloadEarly) {
    const auto file = copyOf("DejaVuSans.ttf", "Face.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    auto staleLoads = background.take();
    manager->reloadFontData(file);
    // The file has not changed, so the stale data equals the fresh data and just the states can
    // tell them apart. The old jobs land first and must neither end the loading state nor step the
    // generation; that is left to the reload's own jobs.
    for (auto& job : staleLoads) job();
    loop.runUntilIdle();
    EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::loading);
    EXPECT_TRUE(manager->sourceGenerations().empty());
    settle();
    EXPECT_EQ(manager->sourceGenerations().at(key.source), 1u);
}

TEST_F(ProofFontManagerTest, LoadFinishingAfterEvictionSetsItsStateAgain) {
    const auto file = copyOf("DejaVuSans.ttf", "A.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    // The proof drops its fonts while their loads are still queued. The states go at once but the
    // jobs are not cancelled, so they land for a key that no proof lists any more.
    manager->updateBinaryVariants({}, proofA);
    EXPECT_TRUE(manager->variantData().empty());
    settle();
    EXPECT_EQ(manager->variantData().at(key).state(), ProofFontManager::VariantState::Case::loaded);
    // An explicit eviction pass removes such a leftover from the manager and from the cache.
    manager->evictUnusedFontData();
    EXPECT_TRUE(manager->variantData().empty());
    EXPECT_FALSE(FontDataCache::shared().variantInfo(key).has_value());
}

TEST_F(ProofFontManagerTest, RenameMovesEverythingWithoutLoading) {
    const auto file = copyOf("DejaVuSans.ttf", "Old.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    settle();
    // A first load creates no generation entry. This reload brings the source to 1, so that the
    // rename has a generation to carry over.
    manager->reloadFontData(file);
    settle();
    const fs::path moved = folder / "New.ttf";
    fs::rename(file, moved);
    // The event carries the new path as its own and the old one inside the change.
    manager->handleExternalFileEvent({moved, WatchedFileKind::fontBinary, {ExternalFileChangeType::Case::renamed, file}});
    // An empty queue shows that the loaded data was moved to the new key and not read again.
    EXPECT_EQ(background.size(), 0u);
    const auto newKey = variant(moved);
    EXPECT_EQ(sourceState(moved), ProofFontManager::SourceState::Case::loaded);
    EXPECT_EQ(manager->variantData().at(newKey).state(), ProofFontManager::VariantState::Case::loaded);
    EXPECT_FALSE(manager->variantData().contains(key));
    EXPECT_EQ(manager->sourceGenerations().at(newKey.source), 1u);
    EXPECT_TRUE(manager->variantsPerProof().at(proofA).contains(newKey));
    EXPECT_TRUE(FontDataCache::shared().variantInfo(newKey).has_value());
    EXPECT_FALSE(FontDataCache::shared().variantInfo(key).has_value());
    EXPECT_TRUE(FontDataCache::shared().characterMap(newKey.source).has_value());
    // The new path is the mapped value, and the entry lasts until the loop next runs.
    ASSERT_EQ(manager->pendingFileRenames().size(), 1u);
    EXPECT_EQ(manager->pendingFileRenames().begin()->second, moved);
    EXPECT_EQ(countLines("📁 Re-keyed font data: Old.ttf → New.ttf"), 1u);
    loop.runUntilIdle();
    EXPECT_TRUE(manager->pendingFileRenames().empty());
}

TEST_F(ProofFontManagerTest, DeletedFileIsDroppedButStaysListed) {
    const auto file = copyOf("DejaVuSans.ttf", "Gone.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    settle();
    manager->handleExternalFileEvent({file, WatchedFileKind::fontBinary, {ExternalFileChangeType::Case::deleted, {}}});
    EXPECT_TRUE(manager->sourceData().empty());
    EXPECT_TRUE(manager->variantData().empty());
    EXPECT_TRUE(manager->binaryURLs().empty());
    // The data and the URL are gone, but the proof's own list keeps the key: deleting a file does
    // not unregister it.
    EXPECT_TRUE(manager->variantsPerProof().at(proofA).contains(key));
    EXPECT_EQ(countLines("⚠️ Font file deleted: Gone.ttf"), 1u);
    EXPECT_EQ(background.size(), 0u);
}

TEST_F(ProofFontManagerTest, EventsOfOtherKindsAreLeftToOthers) {
    const auto file = copyOf("DejaVuSans.ttf", "A.ttf");
    manager->registerBinaryVariants({{variant(file), file}}, proofA);
    settle();
    for (auto kind : {WatchedFileKind::textDocument, WatchedFileKind::image})
        manager->handleExternalFileEvent({file, kind, {ExternalFileChangeType::Case::modified, {}}});
    // A reload would queue jobs and set the state to loading within the call, so both checks can
    // follow directly without settle().
    EXPECT_EQ(background.size(), 0u);
    EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::loaded);
}

TEST_F(ProofFontManagerTest, FilesInManagedFoldersAreLoadedButNotWatched) {
    const auto exports = companion_folders::appExportsFolder();
    // The lookalike folder lies beside the exports folder, not in it, so its file must be watched.
    // Its name is there to catch a test that compares the beginnings of paths as text instead of
    // whole folder names.
    const fs::path lookalike = exports.parent_path() / "Exports from KN old";
    for (const auto& dir : {exports / "build", lookalike, companion_folders::liveFontExportsFolder()})
        fs::create_directories(dir);
    const std::vector<fs::path> files = {exports / "build" / "current.ttf", lookalike / "B.ttf",
                                         companion_folders::liveFontExportsFolder() / "live.ttf"};
    BinaryVariantList variants;
    for (const auto& file : files) {
        fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), file);
        variants.emplace_back(variant(file), file);
    }
    manager->registerBinaryVariants(variants, proofA);
    settle();
    EXPECT_EQ(manager->sourceData().size(), 3u);
    // Of the three loaded files, just the one in the lookalike folder is watched. The monitor
    // reports canonical paths, so the expected path is converted too.
    EXPECT_EQ(ExternalFileMonitor::shared().watchedPaths(proofA), std::vector<std::string>{url::canonicalPath(files[1])});
}

TEST_F(ProofFontManagerTest, LinesAreSilentUnlessTroubleshooting) {
    defaults.store().setBool(font_data_log::troubleshootFontPrepKey, false);
    const auto file = copyOf("DejaVuSans.ttf", "A.ttf");
    manager->registerBinaryVariants({{variant(file), file}}, proofA);
    settle();
    // With the setting on, loading and eviction both write lines, so the test goes through both
    // before it expects an empty log.
    manager->updateBinaryVariants({}, proofA);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProofFontManagerTest, LoadRunningDuringARenameLandsUnderTheNewName) {
    const auto file = copyOf("DejaVuSans.ttf", "Before.ttf");
    const auto key = variant(file);
    manager->registerBinaryVariants({{key, file}}, proofA);
    auto running = background.take();
    const fs::path moved = folder / "After.ttf";
    fs::rename(file, moved);
    manager->handleExternalFileEvent({moved, WatchedFileKind::fontBinary, {ExternalFileChangeType::Case::renamed, file}});
    // These jobs were queued for the old path and run after the file has left it. settle() is not
    // used here: a second read would remain in `background` and leave the states loading, so these
    // same jobs must deliver under the new key.
    for (auto& job : running) job();
    loop.runUntilIdle();
    const auto newKey = variant(moved);
    EXPECT_EQ(sourceState(moved), ProofFontManager::SourceState::Case::loaded);
    EXPECT_EQ(manager->variantData().at(newKey).state(), ProofFontManager::VariantState::Case::loaded);
    EXPECT_FALSE(manager->sourceData().contains(key.source));
    EXPECT_FALSE(manager->variantData().contains(key));
    EXPECT_TRUE(FontDataCache::shared().characterMap(newKey.source).has_value());
    EXPECT_FALSE(FontDataCache::shared().characterMap(key.source).has_value());
    EXPECT_EQ(FontDataCache::shared().variantInfo(newKey)->familyName, "DejaVu Sans");
    EXPECT_EQ(manager->pendingLoadCount(), 0u);
}

TEST_F(ProofFontManagerTest, LoadThatFoundTheFileGoneReadsItAgainAfterTheRename) {
    // The file moves before its loads open it; the rename is reported before or after they land.
    for (const bool landsBeforeTheEvent : {false, true}) {
        SCOPED_TRACE(landsBeforeTheEvent);
        const auto file = copyOf("DejaVuSans.ttf", "Gone.ttf");
        const fs::path moved = folder / "Found.ttf";
        // The second pass finds the file left by the first, so the target of the rename is
        // cleared. On the first pass there is nothing to remove, which is no error.
        fs::remove(moved);
        manager->registerBinaryVariants({{variant(file), file}}, proofA);
        fs::rename(file, moved);
        // The old path is empty by now, so these reads fail. Their results wait in the loop until
        // it runs.
        for (auto& job : background.take()) job();
        // On the first pass the failure is still on its way when the rename is reported; on the
        // second it is already stored under the old key. Both must end in a fresh read from the
        // new path, which is why settle() follows the event.
        if (landsBeforeTheEvent) {
            loop.runUntilIdle();
            EXPECT_EQ(sourceState(file), ProofFontManager::SourceState::Case::failed);
        }
        manager->handleExternalFileEvent({moved, WatchedFileKind::fontBinary, {ExternalFileChangeType::Case::renamed, file}});
        settle();
        EXPECT_EQ(sourceState(moved), ProofFontManager::SourceState::Case::loaded);
        EXPECT_EQ(manager->variantData().at(variant(moved)).state(), ProofFontManager::VariantState::Case::loaded);
        EXPECT_EQ(manager->pendingLoadCount(), 0u);
        // Clears the states so that the second pass can start with the same names and no loaded
        // data.
        manager->updateBinaryVariants({}, proofA);
        settle();
    }
}

TEST_F(ProofFontManagerTest, LoadsOnAThreadPoolLandUnderTheirCurrentKeys) {
    // Real background threads: reloads and renames while loads are running.
    ThreadPool pool(4);
    // The manager posts its loads to the pool and not to `background`. It is declared after the
    // pool, so this handle is released before the pool is destroyed.
    auto threaded = ProofFontManager::make(pool);
    BinaryVariantList variants;
    for (int i = 0; i < 24; ++i) {
        const auto file = copyOf(i % 2 ? "DejaVuSans.ttf" : "DejaVuSerif.ttf", "F" + std::to_string(i) + ".ttf");
        variants.emplace_back(variant(file), file);
        variants.emplace_back(variant(file, 0, {{"wght", 700}}), file);
    }
    threaded->registerBinaryVariants(variants, proofA);
    std::vector<fs::path> expected;
    for (int i = 0; i < 24; ++i) {
        const fs::path file = folder / ("F" + std::to_string(i) + ".ttf");
        // The files fall into three groups of eight by remainder: F0 is reloaded, F1 becomes R1,
        // F2 is left alone, F3 is reloaded, and so on, while loads may be at any stage.
        if (i % 3 == 0) {
            threaded->reloadFontData(file);
            expected.push_back(file);
        } else if (i % 3 == 1) {
            const fs::path moved = folder / ("R" + std::to_string(i) + ".ttf");
            fs::rename(file, moved);
            // The rename is passed on directly, without a file event. A load may have missed the
            // file just before this call, the case that the test above produces on purpose.
            threaded->rekeyFontData(file, moved);
            expected.push_back(moved);
        } else {
            expected.push_back(file);
        }
    }
    // Results land through the loop, so it has to keep running while the pool works; waiting for
    // the threads alone would not bring the count to zero.
    ASSERT_TRUE(loop.runUntil([&] { return threaded->pendingLoadCount() == 0; }));
    loop.runUntilIdle();
    EXPECT_EQ(threaded->sourceData().size(), expected.size());
    for (const auto& file : expected) {
        const auto source = FontSourceIdentity::binaryFile(file);
        ASSERT_TRUE(threaded->sourceData().contains(source)) << file;
        EXPECT_EQ(threaded->sourceData().at(source).state(), ProofFontManager::SourceState::Case::loaded) << file;
        EXPECT_TRUE(FontDataCache::shared().characterMap(source).has_value()) << file;
        EXPECT_TRUE(FontDataCache::shared().variantInfo(variant(file, 0, {{"wght", 700}})).has_value()) << file;
    }
    // 24 files with two variants each must give exactly 48 states, so this also shows that nothing
    // was left under an old name.
    EXPECT_EQ(threaded->variantData().size(), 2 * expected.size());
    EXPECT_TRUE(threaded->sourcesReloadingFromFileChange().empty());
    // The cache is shared beyond this local manager, so the fonts are dropped before the manager
    // goes away.
    threaded->updateBinaryVariants({}, proofA);
}

}  // namespace
}  // namespace kn
