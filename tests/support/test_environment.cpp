// Linked into every C++ test executable: the fixed environment tests rely on, whoever starts them
// (ctest, a debugger or a plain shell), and the leak suppressions for libraries that keep memory
// until the process ends.
#include <cstdlib>
#include <ctime>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("LC_ALL", "C.UTF-8", 0);
        setenv("TZ", "UTC", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        tzset();
    }
};

const TestEnvironment environment;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return
#include "lsan_suppressions.inc"
        ;
}
