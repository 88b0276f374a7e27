#pragma once
// What the velmora-skin engine library exports. The program resolves these by name after
// loading the library; it does not link against it.

extern "C" {

// Results of attachSkinResource.
enum VelmoraSkinResult {
    velmoraSkinAttached = 0,
    velmoraSkinNoData = -1,
    velmoraSkinBadSignature = -2,
    velmoraSkinBadVersion = -3,
    velmoraSkinBadLength = -4,
    velmoraSkinBadContent = -5,
    velmoraSkinNoApplication = -6, // no QApplication, or called off its thread
    velmoraSkinFailed = -7,
};

// Skins every window of the process with the skin file in data (length bytes). The skin is
// copied; data need not outlive the call. text and the three integers are reserved: pass ""
// and 0, 0, 0. Without data, or with data that is not a skin, nothing changes and the
// result says why.
typedef int (*VelmoraAttachSkinResource)(const void* data, int length, const char* text, int, int,
                                         int);

// Diagnostics: the number of attachSkinResource calls so far in this process, and the length
// passed to and the result of the last one (either pointer may be null).
typedef int (*VelmoraSkinLastAttach)(int* length, int* result);

} // extern "C"
