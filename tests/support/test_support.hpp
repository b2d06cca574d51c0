#pragma once
// Helpers shared by the C++ tests: temporary folders and fixture paths.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kn::test {

// A fresh folder below the system's temporary folder, removed with everything in it on destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable (or removes it, for none) and restores its earlier state on destruction.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The path of a fixture built by tests/fixtures into the build tree.
std::filesystem::path fixturePath(const std::string& name);

// The path of a Debian font (fonts-dejavu-core), e.g. "DejaVuSans.ttf".
std::filesystem::path dejaVuPath(const std::string& fileName);

void writeFile(const std::filesystem::path& path, const std::string& contents);

// A PDF file's text made of the numbered objects (object 1 is the catalog), with its cross-reference
// table and trailer.
std::string pdfOfObjects(const std::vector<std::string>& objects);
std::string readFile(const std::filesystem::path& path);

}  // namespace kn::test
