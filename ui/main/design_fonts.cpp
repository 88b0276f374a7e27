#include "ui/main/design_fonts.h"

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

} // namespace

QFont songFont(int pixelHeight, bool bold) {
    static const QStringList families{QStringLiteral("宋体"),
                                      QStringLiteral("SimSun"),
                                      QStringLiteral("NSimSun"),
                                      QStringLiteral("Noto Serif CJK SC"),
                                      QStringLiteral("Source Han Serif SC"),
                                      QStringLiteral("AR PL UMing CN"),
                                      QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("WenQuanYi Micro Hei")};
    return designFont(families, pixelHeight, bold);
}

QFont heiFont(int pixelHeight, bool bold) {
    static const QStringList families{QStringLiteral("黑体"),
                                      QStringLiteral("SimHei"),
                                      QStringLiteral("Microsoft YaHei"),
                                      QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Source Han Sans SC"),
                                      QStringLiteral("WenQuanYi Zen Hei"),
                                      QStringLiteral("WenQuanYi Micro Hei")};
    return designFont(families, pixelHeight, bold);
}

// The first of the faces the machine has, found once. Handing Qt a list whose first face is
// missing makes every new size and script of the font search for that face again (and ask
// fontconfig for its fallbacks) before it settles on the same stand-in. Names are compared as
// the font database lists them; when none is listed, the whole list goes to Qt as it is.
QStringList installedFirst(const QStringList& families) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return {family};
        }
    }
    return families;
}

QFont windowFont(int pixelHeight) {
    static const QStringList families =
        installedFirst({QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                        QStringLiteral("WenQuanYi Micro Hei")});
    return designFont(families, pixelHeight, false);
}

} // namespace velmora
