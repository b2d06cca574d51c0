// The program's installation is found from its own file, not from argv[0] or the working directory.
#include <gtest/gtest.h>

#include <unicode/ustring.h>

#include <filesystem>
#include <string>

#include "platform/native/core/installation.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

int functionOfTheProgram() { return 1; }

TEST(Installation, TheProgramIsKnownByItsOwnFileWhateverItsStartSaid) {
    // The loader knows the program only by argv[0]; the file is the kernel's.
    const auto self = installation::fileHolding(reinterpret_cast<const void*>(&functionOfTheProgram));
    ASSERT_TRUE(self);
    EXPECT_EQ(*self, fs::canonical("/proc/self/exe"));
    EXPECT_EQ(installation::programFile(), self);
    // The tests lie in the build tree's bin folder, which is laid out as an installation; the
    // installation is the platform library's, in the same tree's lib/kerniva.
    EXPECT_EQ(installation::root(), self->parent_path().parent_path());
    EXPECT_EQ(installation::libraryFolder(), self->parent_path().parent_path() / "lib" / "kerniva");
    const auto library = installation::fileHolding(reinterpret_cast<const void*>(&installation::root));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->filename(), "libkn_platform.so");
    EXPECT_EQ(library->parent_path(), self->parent_path().parent_path() / "lib" / "kerniva");
}

TEST(Installation, ALibraryIsKnownByTheFileTheLoaderOpened) {
    const auto file = installation::fileHolding(reinterpret_cast<const void*>(&u_strlen));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->is_absolute());
    EXPECT_EQ(file->filename().string().rfind("libicuuc.so", 0), 0u) << *file;
    EXPECT_EQ(*file, fs::canonical(*file));
    // An address no object holds.
    EXPECT_FALSE(installation::fileHolding(reinterpret_cast<const void*>(16)));
}

TEST(Installation, ThePrefixOfEachPlaceInTheLayout) {
    const std::pair<const char*, std::optional<fs::path>> cases[] = {
        {"/opt/kerniva/bin/kerniva", "/opt/kerniva"},
        {"/usr/libexec/kerniva/fontc", "/usr"},
        {"/usr/lib/kerniva/python/drawBot/_core.so", "/usr"},
        {"/opt/kerniva/lib/kerniva/libkn_platform.so", "/opt/kerniva"},
        {"/home/ada/kerniva", std::nullopt},
        {"/home/ada/lib/other/libkn_platform.so", std::nullopt},
        {"/usr/lib/other/python/drawBot/_core.so", std::nullopt},
    };
    for (const auto& [file, prefix] : cases) EXPECT_EQ(installation::rootFor(file), prefix) << file;
}

}  // namespace
}  // namespace kn
