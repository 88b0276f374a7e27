#pragma once
// A label for a notice of up to two lines in a box only two character heights tall: it sets its
// lines one character height apart. Chinese glyphs fill exactly that height; the usual line
// spacing of the installed faces adds room for Latin accents and would cut off the second line.
#include <QLabel>

namespace velmora {

class NoticeLabel : public QLabel {
public:
    // Its text is plain text, like every label that shows a service text.
    explicit NoticeLabel(QWidget* parent = nullptr) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
