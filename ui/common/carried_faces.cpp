#include "ui/common/carried_faces.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <utility>

namespace velmora {

namespace {

// Registers the carried files of one family; its name when at least one of them registered.
// The files are carried uncompressed, so the font engine reads them where the program is
// mapped: no copy on the heap.
QString registerFamily(const QStringList& files) {
    QString family;
    for (const QString& file : files) {
        const QResource resource(QStringLiteral(":/fonts/") + file);
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
            continue;
        }
        const QByteArray bytes = QByteArray::fromRawData(
            reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size()));
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            family = families.front();
        }
    }
    return family;
}

} // namespace

const CarriedFaces& carriedFaces() {
    static const CarriedFaces faces{
        registerFamily({QStringLiteral("VelmoraHei-Regular.otf"), QStringLiteral("VelmoraHei-Bold.otf")}),
        registerFamily(
            {QStringLiteral("VelmoraSong-Regular.otf"), QStringLiteral("VelmoraSong-Bold.otf")}),
        registerFamily(
            {QStringLiteral("VelmoraHeiJP-Regular.otf"), QStringLiteral("VelmoraHeiJP-Bold.otf")}),
    };
    return faces;
}

QString carriedFaceCutFrom(const QString& systemFamily) {
    const CarriedFaces& faces = carriedFaces();
    const std::pair<QLatin1StringView, const QString&> cutFrom[] = {
        {QLatin1StringView("Noto Sans CJK SC"), faces.hei},
        {QLatin1StringView("Noto Serif CJK SC"), faces.song},
        {QLatin1StringView("Noto Sans CJK JP"), faces.heiJapanese},
    };
    for (const auto& [system, carried] : cutFrom) {
        if (systemFamily.compare(system, Qt::CaseInsensitive) == 0) {
            return carried;
        }
    }
    return {};
}

} // namespace velmora
