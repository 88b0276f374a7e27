#pragma once
// The service's paths as the client must ask for them. Written out here rather than taken from
// the client's own URL code, so that a wrong path in the client shows in the tests.
namespace velmora::testing {

inline constexpr const char* discoveryPath = "/payjs/fh.php";
inline constexpr const char* loginPath = "/payjs/dl.php";  // login and verification
inline constexpr const char* changePath = "/payjs/zc.php"; // password change
inline constexpr const char* updatePath = "/soft/qelvarin/bbxx_win.php";
inline constexpr const char* drawsPath = "/soft/qelvarin/php/index.php"; // also recommendations

// The wallet shares the member paths; its requests differ only in their parameters.
inline constexpr const char* summaryPath = loginPath;
inline constexpr const char* withdrawalPath = changePath;

} // namespace velmora::testing
