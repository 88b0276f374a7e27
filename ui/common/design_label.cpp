/*
 * Paints its own background before QLabel draws the text. The background is kept as gradient
 * stops: one stop for a flat colour, three for a top-to-bottom gradient. The text colour lives in
 * the palette. A left press is accepted and turned into leftPressed, while other buttons go on to
 * QLabel.
 */
#include "ui/common/design_label.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

DesignLabel::DesignLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // Labels show service texts as they are: markup in them is never parsed or loaded.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void DesignLabel::setTextColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Text is set as well as WindowText, so the colour holds whichever of the two roles the style
    // paints the text with.
    palette.setColor(QPalette::Text, colour);
    setPalette(palette);
}

QColor DesignLabel::textColour() const {
    return palette().color(QPalette::WindowText);
}

void DesignLabel::setFlatBackground(const QColor& colour) {
    // A single stop at 0.0 marks a flat background. paintEvent tests the number of stops, not the
    // colours.
    m_background = {{0.0, colour}};
    update();
}

void DesignLabel::setGradientBackground(const QColor& top, const QColor& middle,
                                        const QColor& bottom) {
    m_background = {{0.0, top}, {0.5, middle}, {1.0, bottom}};
    update();
}

void DesignLabel::paintEvent(QPaintEvent* event) {
    if (!m_background.isEmpty()) {
        // Painted over the whole label, whatever part is exposed, so the gradient never shifts.
        QPainter painter(this);
        if (m_background.size() == 1) {
            painter.fillRect(rect(), m_background.front().second);
        } else {
            // The gradient runs from y 0 to the label's height, so a 40 px label shows the middle
            // colour at 20 px.
            QLinearGradient gradient(0, 0, 0, height());
            gradient.setStops(m_background);
            painter.fillRect(rect(), gradient);
        }
    }
    QLabel::paintEvent(event);
}

void DesignLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit leftPressed();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace velmora
