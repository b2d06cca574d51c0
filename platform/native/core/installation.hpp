#pragma once
// Where the running program's own files lie. An installation (or a build tree, which has the same
// layout) is one folder PREFIX holding
//   bin/                       the programs (kerniva, knprobe, knui)
//   libexec/kerniva/           programs the application starts (fontc)
//   lib/kerniva/               the platform library (libkn_platform.so), the modules loaded when
//                              first needed, and python/ (the engine's packages and the drawing
//                              library's core, python/drawBot/_core.so)
//   share/kerniva/             resources: symbols, fonts, legal documents, companion bundles
// The installation is known from the file of the program or library itself, never from argv[0] or
// the working directory: the program is found the same whether it was started by name through PATH,
// by a relative or full path, or through a symbolic link to it (links are resolved, so a link in
// /usr/local/bin to /opt/kerniva/bin/kerniva finds /opt/kerniva).
#include <filesystem>
#include <optional>

namespace kn::installation {

// The file of the loaded object (the program or a shared library) whose code or data holds
// `address`, with every symbolic link resolved. For the program itself that is the kernel's
// /proc/self/exe; for a library, the file the dynamic loader opened. None when no loaded object
// holds the address or its file cannot be resolved.
std::optional<std::filesystem::path> fileHolding(const void* address);

// The running program's own file (/proc/self/exe resolved); none where the kernel does not tell.
std::optional<std::filesystem::path> programFile();

// PREFIX for the program or library at `file`: a program in PREFIX/bin or PREFIX/libexec/kerniva,
// a library in PREFIX/lib/kerniva (the platform library), the drawing library's core in
// PREFIX/lib/kerniva/python/drawBot. None for a file that lies in no such folder (a copy of a
// program on its own).
std::optional<std::filesystem::path> rootFor(const std::filesystem::path& file);

// PREFIX of the installation that holds the code calling it: the platform library's, which the
// programs and the drawing library's core (in the application or in another interpreter) share. A file outside the layout counts as lying in
// PREFIX/bin, so that its resources are looked for beside it and nowhere else; the modules it
// loads are held to the layout itself (program_module). None only when the file cannot be told.
std::optional<std::filesystem::path> root();

// The folders of root().
std::optional<std::filesystem::path> libraryFolder();   // PREFIX/lib/kerniva
std::optional<std::filesystem::path> libexecFolder();   // PREFIX/libexec/kerniva
std::optional<std::filesystem::path> resourceFolder();  // PREFIX/share/kerniva

}  // namespace kn::installation
