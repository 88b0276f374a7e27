/*
 * Rejects any text that GBK cannot encode or whose GBK form exceeds m_maxBytes, and accepts the
 * rest, never returning Intermediate.
 */
#include "account/gbk_length_validator.h"

#include "net/qt_text.h"

namespace velmora {

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes) {}

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
    if (!fitsGbk(input) || gbkLength(input) > m_maxBytes) {
        return Invalid;
    }
    return Acceptable;
}

} // namespace velmora
