#include "ui/main/design_fonts.h"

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

QFont windowFont(int pixelHeight) {
    static const QStringList families{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                                      QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Source Han Sans SC"),
                                      QStringLiteral("WenQuanYi Micro Hei")};
    return designFont(families, pixelHeight, false);
}

} // namespace velmora
