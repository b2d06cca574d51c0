#pragma once
// A desktop of its own for the tests of a whole test program: desktop entries in a temporary
// XDG_DATA_HOME (with the mimeinfo.cache that lists them by type), a mimeapps.list with the
// defaults, and system folders that hold only the MIME database and the icon themes. It must be in
// place before GIO is first asked (GIO reads the folders once), so it is a global test environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/test_support.hpp"

namespace kn::test {

class DesktopEntriesEnvironment : public ::testing::Environment {
public:
    // The program every launch test entry runs: it writes its arguments, one a line, to
    // "<root>/arguments.txt".
    static std::filesystem::path root() { return folder().path(); }
    static std::filesystem::path argumentsFile() { return root() / "arguments.txt"; }

    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path data = root() / "data";
        const fs::path applications = data / "applications";
        const fs::path config = root() / "config";
        const fs::path system = root() / "system";
        fs::create_directories(applications);
        fs::create_directories(config);
        fs::create_directories(system);
        fs::create_directories(root() / "system-config");
        fs::create_directory_symlink("/usr/share/mime", system / "mime");
        fs::create_directory_symlink("/usr/share/icons", system / "icons");

        const fs::path recorder = root() / "record-arguments";
        writeFile(recorder, "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" +
                                argumentsFile().string() + ".part\"\nmv \"" + argumentsFile().string() + ".part\" \"" +
                                argumentsFile().string() + "\"\n");
        fs::permissions(recorder, fs::perms::owner_all);

        entry(applications / "kn-text-editor.desktop", "Text Editor", "text/plain;", "accessories-text-editor",
              recorder.string() + " %F");
        entry(applications / "org.example.twin.desktop", "Twin", "text/plain;", "", "/bin/true %F");
        entry(applications / "org.example.twin-beta.desktop", "Twin", "text/plain;", "", "/bin/true %F");
        entry(applications / "kn-pdf-viewer.desktop", "PDF Viewer", "application/pdf;", "", "/bin/true %U");
        entry(applications / "kn-broken.desktop", "Broken", "application/x-kn-broken;", "",
              (root() / "no-such-program").string() + " %F");
        writeFile(applications / "mimeinfo.cache",
                  "[MIME Cache]\n"
                  "text/plain=kn-text-editor.desktop;org.example.twin.desktop;org.example.twin-beta.desktop;\n"
                  "application/pdf=kn-pdf-viewer.desktop;\n"
                  "application/x-kn-broken=kn-broken.desktop;\n");
        writeFile(config / "mimeapps.list",
                  "[Default Applications]\ntext/plain=kn-text-editor.desktop\napplication/pdf=kn-pdf-viewer.desktop\n");

        variables_.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", data.string()));
        variables_.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", config.string()));
        variables_.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_DIRS", system.string()));
        variables_.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_DIRS", (root() / "system-config").string()));
        variables_.push_back(std::make_unique<ScopedEnvironment>("XDG_CURRENT_DESKTOP", std::nullopt));
    }

    void TearDown() override { variables_.clear(); }

private:
    static TemporaryFolder& folder() {
        static TemporaryFolder temporary;
        return temporary;
    }

    static void entry(const std::filesystem::path& path, const std::string& name, const std::string& types,
                      const std::string& icon, const std::string& exec) {
        std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nMimeType=" + types + "\nExec=" + exec + "\n";
        if (!icon.empty()) text += "Icon=" + icon + "\n";
        writeFile(path, text);
    }

    std::vector<std::unique_ptr<ScopedEnvironment>> variables_;
};

}  // namespace kn::test
