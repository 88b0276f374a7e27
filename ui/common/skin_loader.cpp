#include "ui/common/skin_loader.h"

#include "platform/shared_library.h"
#include "skin/skin_engine_api.h"

#include <QFile>
#include <QFileDevice>
#include <QResource>
#include <QSaveFile>

#include <map>
#include <string_view>

// The resource holding the engine and the skins lives in a static library; referencing its
// initialiser keeps it in the program. The macro must be used outside any namespace.
static void initialiseCarriedSkinData() {
    Q_INIT_RESOURCE(velmora_skin_data);
}

namespace velmora {

namespace {

constexpr int firstSkin = 1;
constexpr int lastSkin = 33;

QByteArray carriedResource(const QString& path) {
    static const bool initialised = (initialiseCarriedSkinData(), true);
    (void)initialised;
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    return resource.uncompressedData();
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

const Sha256Digest& carriedEngineDigest() {
    static const Sha256Digest digest = sha256(view(carriedSkinEngine()));
    return digest;
}

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool fileHoldsCarriedEngine(const QString& path) {
    const std::optional<Sha256Digest> digest = sha256OfFile(nativePath(path));
    return digest && *digest == carriedEngineDigest();
}

// Written beside the final name and renamed over it, so the file at the path is always
// either the old one or the complete engine, never a part of it: a library that is mapped
// into a running process must not change under it.
bool writeCarriedEngine(const QString& path) {
    const QByteArray image = carriedSkinEngine();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(image) != image.size()) {
        file.cancelWriting();
        return false;
    }
    constexpr QFileDevice::Permissions ownerWritable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther;
    file.setPermissions(ownerWritable);
    return file.commit();
}

// The engine's attach function, or null when the engine cannot be had; the program then runs
// unskinned.
VelmoraAttachSkinResource loadEngine(const AppEnvironment& environment) {
    if (carriedSkinEngine().isEmpty())
        return nullptr;
    const std::string path = nativePath(skinEnginePath(environment));
    // Most starts find the engine an earlier start wrote: loading checks its bytes, so they are
    // read once. Only a missing or different file is (re)written and checked again.
    std::optional<SharedLibrary> library =
        SharedLibrary::loadIfDigestMatches(path, carriedEngineDigest());
    if (!library && !environment.skinEngineInstalled && ensureSkinEngine(environment))
        library = SharedLibrary::loadIfDigestMatches(path, carriedEngineDigest());
    if (!library)
        return nullptr;
    return reinterpret_cast<VelmoraAttachSkinResource>(library->symbol("attachSkinResource"));
}

// One engine per engine path for the life of the process: the program has one program
// folder, so it loads the engine once and writes its file at most once per start.
VelmoraAttachSkinResource engineFor(const AppEnvironment& environment) {
    static std::map<QString, VelmoraAttachSkinResource> engines;
    const QString path = skinEnginePath(environment);
    const auto found = engines.find(path);
    if (found != engines.end())
        return found->second;
    const VelmoraAttachSkinResource attach = loadEngine(environment);
    engines.emplace(path, attach);
    return attach;
}

} // namespace

QString skinEnginePath(const AppEnvironment& environment) {
    const std::string_view suffix = sharedLibrarySuffix();
    const QString& folder = environment.skinEngineFolder.isEmpty() ? environment.programFolder
                                                                   : environment.skinEngineFolder;
    return folder + QStringLiteral("/velmora-skin") +
           QString::fromLatin1(suffix.data(), static_cast<qsizetype>(suffix.size()));
}

QByteArray carriedSkinEngine() {
    return carriedResource(QStringLiteral(":/velmora/skin/engine"));
}

QByteArray carriedSkin(int n) {
    if (n < firstSkin || n > lastSkin)
        return {};
    return carriedResource(QStringLiteral(":/velmora/skin/skins/%1").arg(n));
}

bool ensureSkinEngine(const AppEnvironment& environment) {
    const QString path = skinEnginePath(environment);
    if (fileHoldsCarriedEngine(path))
        return true;
    return writeCarriedEngine(path) && fileHoldsCarriedEngine(path);
}

void applySkin(int n, const AppEnvironment& environment) {
    if (!environment.skinEnabled)
        return;
    const VelmoraAttachSkinResource attach = engineFor(environment);
    if (attach == nullptr)
        return;
    const QByteArray skin = carriedSkin(n);
    // The engine copies what it keeps; the bytes need not outlive the call.
    attach(skin.isEmpty() ? nullptr : skin.constData(), static_cast<int>(skin.size()), "", 0, 0, 0);
}

} // namespace velmora
