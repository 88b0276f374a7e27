#include "net/qt_text.h"

namespace velmora {

QString toQString(std::string_view gbk) {
    return QString::fromStdString(gbkToUtf8(gbk));
}

Text fromQString(const QString& text) {
    return utf8ToGbk(text.toStdString());
}

int gbkLength(const QString& text) {
    return static_cast<int>(fromQString(text).size());
}

bool fitsGbk(const QString& text) {
    // A character without a GBK form comes back as "?" (or vanishes, for an embedded zero).
    return toQString(fromQString(text)) == text;
}

} // namespace velmora
