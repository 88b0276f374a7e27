#include "ui/common/design_fonts.h"

#include "ui/common/carried_faces.h"
#include "ui/common/default_face_fallback.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmora {

namespace {

QFont designFont(const QStringList& families, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The first of the faces the machine has. Handing Qt a list whose first face is missing makes
// every new size and script of the font search for that face again (and ask fontconfig for its
// fallbacks) before it settles on the same stand-in. Names are compared as the font database
// lists them; empty when none is listed.
QString firstInstalled(const QStringList& installed, const QStringList& families) {
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return family;
        }
    }
    return {};
}

// The designed face when the machine has it. Otherwise the face the program carries (the same
// glyphs as the machine's CJK face, for the program's own characters only), followed by the
// machine's CJK face for any other character; when neither is at hand, the whole list goes to
// Qt as it is.
QStringList chooseFaces(const QStringList& installed, const QStringList& designed,
                        const QString& carried, const QStringList& standIns) {
    if (const QString face = firstInstalled(installed, designed); !face.isEmpty()) {
        return {face};
    }
    QStringList faces;
    if (!carried.isEmpty()) {
        faces << carried;
    }
    if (const QString standIn = firstInstalled(installed, standIns); !standIn.isEmpty()) {
        faces << standIn;
    }
    return faces.isEmpty() ? designed + standIns : faces;
}

// The three faces, each looked up once for the life of the program.
struct DesignFaces {
    QStringList song;
    QStringList hei;
    QStringList window;
};

DesignFaces lookUpDesignFaces() {
    const QStringList installed = QFontDatabase::families();
    const CarriedFaces& carried = carriedFaces();
    return {
        chooseFaces(installed,
                    {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")},
                    carried.song,
                    {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                     QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"),
                     QStringLiteral("WenQuanYi Micro Hei")}),
        chooseFaces(installed,
                    {QStringLiteral("黑体"), QStringLiteral("SimHei"),
                     QStringLiteral("Microsoft YaHei")},
                    carried.hei,
                    {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                     QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei")}),
        chooseFaces(installed, {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑")},
                    carried.hei,
                    {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                     QStringLiteral("WenQuanYi Micro Hei")}),
    };
}

const DesignFaces& designFaces() {
    static const DesignFaces faces = lookUpDesignFaces();
    return faces;
}

} // namespace

void resolveDesignFaces() {
    (void)designFaces();
    putCarriedFacesIntoDefaultFallbacks();
}

QFont songFont(int pixelHeight, bool bold) {
    return designFont(designFaces().song, pixelHeight, bold);
}

QFont heiFont(int pixelHeight, bool bold) {
    return designFont(designFaces().hei, pixelHeight, bold);
}

QFont windowFont(int pixelHeight) {
    return designFont(designFaces().window, pixelHeight, false);
}

} // namespace velmora
