#pragma once
// The one place where the program's GBK texts meet the widgets' QString.
#include "protocol/encoding.h"

#include <QString>

namespace velmora {

QString toQString(std::string_view gbk);
// Characters GBK cannot hold become "?".
Text fromQString(const QString& text);
// Byte length of the text in GBK.
int gbkLength(const QString& text);
// True when every character of the text has a GBK form.
bool fitsGbk(const QString& text);

} // namespace velmora
