#pragma once
// Whether this test program is built with AddressSanitizer: tools that preload a library into a
// real process (libfiu) cannot stand in front of its runtime, and long load runs are left to the
// Release build.
namespace velmora::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitizerBuild = true;
#else
inline constexpr bool addressSanitizerBuild = false;
#endif
#else
inline constexpr bool addressSanitizerBuild = false;
#endif

} // namespace velmora::testing
