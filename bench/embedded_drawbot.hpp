#pragma once
// The drawBot benchmarks: an embedded interpreter that imports drawBot from the build's stand-ins
// folder, as the application's interpreter does.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

namespace kn::bench {

// The globals of code run after `from drawBot import *`.
inline pybind11::dict drawBotScope(const char* code) {
    pybind11::module_::import("sys").attr("path").attr("insert")(0, KN_STANDINS_DIR);
    pybind11::dict scope;
    pybind11::exec("from drawBot import *", scope);
    pybind11::exec(code, scope);
    return scope;
}

// Runs the benchmarks with the interpreter alive.
inline int runWithInterpreter(int argc, char** argv) {
    pybind11::scoped_interpreter interpreter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kn::bench
