#pragma once
// A label for a notice of up to two lines in a box only two character heights tall: it sets its
// lines one character height apart. Chinese glyphs fill exactly that height; the usual line
// spacing of the installed faces adds room for Latin accents and would cut off the second line.
#include <QLabel>

namespace velmora {

class NoticeLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
