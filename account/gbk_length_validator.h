#pragma once
// Keeps an edit box to a number of GBK bytes and to characters GBK can hold, since the box's
// text is sent and saved as GBK.
#include <QValidator>

namespace velmora {

class GbkLengthValidator final : public QValidator {
    Q_OBJECT

public:
    GbkLengthValidator(int maxBytes, QObject* parent);
    State validate(QString& input, int& position) const override;

private:
    int m_maxBytes;
};

} // namespace velmora
