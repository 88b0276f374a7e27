// Build tool: writes the carried skins as skin-01.vskn ... skin-33.vskn into a folder.
#include "skin/skin_catalogue.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    // Exactly one argument is taken, the output folder. A wrong count prints the usage and exits
    // with 2, which keeps it apart from the 1 used for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::vector<velmora::skin::SkinDefinition> skins = velmora::skin::skinCatalogue();
    for (std::size_t i = 0; i < skins.size(); ++i) {
        char name[32];
        // Element i is skin i + 1, so the names run from skin-01 to skin-33. The leading slash
        // means the folder is given without a trailing one.
        std::snprintf(name, sizeof name, "/skin-%02zu.vskn", i + 1);
        const std::string path = std::string(argv[1]) + name;
        const std::string bytes = velmora::skin::serializeSkin(skins[i]);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Checked after the write, so a file that cannot be opened or written stops the run at
        // that skin. Files already written stay in place.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
