#include "ui/common/default_face_fallback.h"

#include "ui/common/carried_faces.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include <QtGui/private/qfontdatabase_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformfontdatabase.h>
#include <qpa/qplatformintegration.h>

namespace velmora {

QStringList withCarriedFaces(const QStringList& fallbacks) {
    // fontconfig lists the carried faces too, far down: as faces of a few hundred characters
    // they rank below every full face. Each is moved up to stand right before its own source.
    QStringList moved;
    for (const QString& family : fallbacks) {
        if (const QString carried = carriedFaceCutFrom(family);
            !carried.isEmpty() && !moved.contains(carried)) {
            moved << carried;
        }
        if (!moved.contains(family)) {
            moved << family;
        }
    }
    return moved;
}

void putCarriedFacesIntoDefaultFallbacks() {
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    QFontDatabasePrivate* database = QFontDatabasePrivate::ensureFontDatabase();
    if (platform == nullptr || database == nullptr) {
        return;
    }
    const QFont font = QGuiApplication::font();
    // Qt asks for the fallbacks under the family the font names and under the face it resolved
    // to; a run of Chinese text is of the Han script, a run of punctuation of the common one.
    const QStringList families = {font.family(), QFontInfo(font).family()};
    for (const QString& family : families) {
        for (const QChar::Script script : {QChar::Script_Common, QChar::Script_Han}) {
            const QtFontFallbacksCacheKey key{family, QFont::StyleNormal, QFont::AnyStyle, script};
            const QStringList fallbacks = platform->fontDatabase()->fallbacksForFamily(
                family, QFont::StyleNormal, QFont::AnyStyle, script);
            database->fallbacksCache.insert(key, new QStringList(withCarriedFaces(fallbacks)));
        }
    }
}

} // namespace velmora
