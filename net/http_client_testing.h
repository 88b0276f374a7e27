#pragma once
// Lets tests of slow or silent servers finish quickly. Not for the program itself.
namespace velmora::testing_hooks {

struct HttpTimeouts {
    long connectSeconds;
    long lowSpeedSeconds;
};

// The time-outs every request uses while the guard lives; the fixed ones come back after it.
class ScopedHttpTimeouts {
public:
    explicit ScopedHttpTimeouts(HttpTimeouts timeouts);
    ~ScopedHttpTimeouts();
    ScopedHttpTimeouts(const ScopedHttpTimeouts&) = delete;
    ScopedHttpTimeouts& operator=(const ScopedHttpTimeouts&) = delete;
};

} // namespace velmora::testing_hooks
