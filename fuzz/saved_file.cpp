// The saved-credentials file: a file that does not authenticate yields nothing, in the bytes and in
// the login window's boxes. Made-up files,
// and a genuine file with any byte changed or cut short, all read as empty; the genuine file
// reads back as the text it was written from.
#include "account/saved_login.h"
#include "fuzz/fuzz_support.h"
#include "platform/saved_file_crypto.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

namespace {

constexpr std::string_view password = "fuzz key setting";

// Deriving the key is deliberately slow, so the genuine file is written once per run.
const std::string& genuineFile() {
    static const std::string file = encryptSavedFile("demo*12345", password);
    return file;
}

// Reads the file as the login window does and checks that it yields nothing: no bytes, and no
// change to what the window shows, whatever the settings file says.
void checkYieldsNothing(const std::string& file) {
    const std::string plain = decryptSavedFile(file, password);
    FUZZ_CHECK(plain.empty());
    SavedLoginView shown;
    shown.account = "typed";
    const SavedLoginView view = restoreSavedLogin(shown, textOf(plain), Text("1*1"));
    FUZZ_CHECK(view.account == "typed" && view.password.empty() && !view.autoLoginChecked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    switch (provider.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
        // Any bytes the fuzzer makes up, the genuine header in front or not.
        std::string file = provider.ConsumeBool() ? genuineFile().substr(0, 33) : std::string();
        file += provider.ConsumeRemainingBytesAsString();
        checkYieldsNothing(file);
        break;
    }
    case 1: {
        std::string file = genuineFile();
        const std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1);
        const auto change = provider.ConsumeIntegralInRange<unsigned>(1, 255);
        file[at] = static_cast<char>(static_cast<unsigned char>(file[at]) ^ change);
        checkYieldsNothing(file);
        break;
    }
    default: {
        const std::size_t keep =
            provider.ConsumeIntegralInRange<std::size_t>(0, genuineFile().size());
        const std::string file =
            genuineFile().substr(0, keep) + provider.ConsumeRemainingBytesAsString();
        const std::string plain = decryptSavedFile(file, password);
        FUZZ_CHECK(file == genuineFile() ? plain == "demo*12345" : plain.empty());
        break;
    }
    }
    return 0;
}
