// knprobe: checks Kerniva's libraries from the command line.
#include <exception>
#include <iostream>

#include "tools/knprobe/knprobe.hpp"

namespace {

void printHelp(std::ostream& out) {
    out << "usage: knprobe COMMAND [ARGS...]\n\n"
           "Every command prints one JSON document on standard output.\n\ncommands:\n";
    for (const auto& [name, command] : kn::probe::commands()) {
        out << "  " << command.usage << "\n      " << command.summary << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Help that was asked for is a result (standard output, 0); a missing command is an error
        // (standard error, 1).
        printHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 1 : 0;
    }
    const auto& commands = kn::probe::commands();
    auto it = commands.find(args[0]);
    if (it == commands.end()) {
        std::cerr << "knprobe: unknown command " << args[0] << " (see knprobe --help)\n";
        return 1;
    }
    // Comes after the help and unknown-command exits, so help still reaches the ordinary standard
    // output, and before run, so that nothing a command triggers can mix with its document.
    kn::probe::reserveStandardOutputForJson();
    try {
        return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const std::exception& error) {
        std::string message = error.what();
        // Library messages may span several lines; turning line feeds into blanks keeps the error
        // on one line.
        for (char& c : message) {
            if (c == '\n') c = ' ';
        }
        std::cerr << "knprobe: " << message << "\n";
        return 1;
    }
}
