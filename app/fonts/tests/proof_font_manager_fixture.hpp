#pragma once
// The proof font manager on the fake-clock main loop, with background work that runs only when a
// test says so, its log lines captured and its shared folders in a temporary data home.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/manual_executor.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

namespace fs = std::filesystem;

// The fake-clock main loop, a temporary data home (so the shared folders live in it), settings of
// the test's own and the font data log lines captured.
class FontDataEnvironmentTest : public ::testing::Test {
protected:
    FontDataEnvironmentTest() : loop(clock), scopedQueue(loop), dataHome("XDG_DATA_HOME", folder.path().string()) {
        font_data_log::setCapture([this](const std::string& line) { log.push_back(line); });
    }
    ~FontDataEnvironmentTest() override { font_data_log::setCapture({}); }

    size_t countLines(const std::string& prefix) const {
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    }

    test::TemporaryFolder folder;
    FakeClock clock;
    FakeClockLoop loop;
    ScopedMainQueue scopedQueue;
    test::ScopedEnvironment dataHome;
    ScopedStandardUserDefaults defaults;
    std::vector<std::string> log;
};

class ProofFontManagerTest : public FontDataEnvironmentTest {
protected:
    ProofFontManagerTest() {
        defaults.store().setBool(font_data_log::troubleshootFontPrepKey, true);
        ExternalFileMonitor::setShared(nullptr);
        manager = ProofFontManager::make(background);
    }
    ~ProofFontManagerTest() override { manager.reset(); }

    static FontVariantIdentity variant(const fs::path& file, int64_t index = 0, std::map<std::string, double> axes = {}) {
        return FontVariantIdentity{FontSourceIdentity::binaryFile(file), index, std::move(axes)};
    }
    // Runs the background loads and then the main queue until nothing is left.
    void settle() {
        do {
            background.run();
            loop.runUntilIdle();
        } while (background.size() > 0);
    }
    fs::path copyOf(const std::string& dejaVu, const std::string& name) {
        fs::path path = folder / name;
        fs::copy_file(test::dejaVuPath(dejaVu), path, fs::copy_options::overwrite_existing);
        return path;
    }
    ProofFontManager::SourceState::Case sourceState(const fs::path& file) const {
        return manager->sourceData().at(FontSourceIdentity::binaryFile(file)).state();
    }
    ManualExecutor background;
    std::shared_ptr<ProofFontManager> manager;
    const Uuid proofA = Uuid::random();
    const Uuid proofB = Uuid::random();
};

}  // namespace kn::test
