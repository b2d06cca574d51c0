// Where the programs' modules are looked for: only the library folder of the installation (or
// build tree) that holds the program or library, never a folder above it or elsewhere.
#include <gtest/gtest.h>

#include "platform/native/core/program_module.hpp"

namespace kn {
namespace {

TEST(ProgramModule, ModulesComeOnlyFromTheInstallationsOwnLibraryFolder) {
    const std::pair<const char*, std::optional<std::filesystem::path>> cases[] = {
        {"/usr/bin/kerniva", "/usr/lib/kerniva"},
        {"/opt/kn/build/bin/knprobe", "/opt/kn/build/lib/kerniva"},
        {"/usr/libexec/kerniva/helper", "/usr/lib/kerniva"},
        {"/usr/lib/kerniva/python/drawBot/_core.so", "/usr/lib/kerniva"},
        {"/usr/lib/kerniva/libkn_platform.so", "/usr/lib/kerniva"},
        // A copy outside any installation's layout loads nothing.
        {"/home/ada/knprobe", std::nullopt},
        {"/home/ada/python/drawBot/_core.so", std::nullopt},
        {"/usr/libexec/other/helper", std::nullopt},
    };
    for (const auto& [file, folder] : cases) EXPECT_EQ(program_module::libraryFolderFor(file), folder) << file;
}

TEST(ProgramModule, AMissingModuleIsNamedWithThePlaceItBelongs) {
    std::string problem;
    EXPECT_EQ(program_module::open("kn_absent_module.so", reinterpret_cast<const void*>(&program_module::address),
                                   [](void*) { return true; }, &problem),
              nullptr);
    // The tests run from the build tree's bin folder.
    EXPECT_NE(problem.find("The module kn_absent_module.so is missing: there is no "), std::string::npos) << problem;
    EXPECT_NE(problem.find("/lib/kerniva/kn_absent_module.so."), std::string::npos) << problem;
}

}  // namespace
}  // namespace kn
