/*
 * Installs a std::terminate handler that prints to stderr the exception in flight (its demangled
 * type and, for a std::exception, its what()), the thread's name and a backtrace, then aborts;
 * only terminations after reportTerminations runs go through it.
 */
#include "support/terminate_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace velmora::testing {
namespace {

void printExceptionInFlight() {
    // Null when terminate was called with no active exception.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        std::fputs("terminate called without an exception in flight\n", stderr);
        return;
    }
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    std::fprintf(stderr, "terminate called for an exception of type %s",
                 status == 0 && name ? name.get() : type->name());
    try {
        // Rethrowing the active exception is how its message is reached; other types print only
        // their type.
        throw;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, ": %s", exception.what());
    } catch (...) {
    }
    std::fputc('\n', stderr);
}

[[noreturn]] void reportTermination() {
    printExceptionInFlight();
    char thread[32] = "?";
    pthread_getname_np(pthread_self(), thread, sizeof thread);
    std::fprintf(stderr, "on thread \"%s\"%s; stack, innermost first:\n", thread,
                 getpid() == gettid() ? " (the main thread)" : "");
    // backtrace_symbols_fd writes to the descriptor directly, bypassing stdio, so buffered text
    // must go out first.
    std::fflush(stderr);
    // An uncaught exception reaches terminate before any unwinding, so the thrower's frames are
    // still on this stack.
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::abort();
}

} // namespace

void reportTerminations() {
    std::set_terminate(reportTermination);
}

} // namespace velmora::testing
