#pragma once
// A label as the window design draws it: a text colour, a flat or three-colour gradient
// background (top to bottom), and a signal for a left-button press (the footer and the
// overlay's click area take clicks). Its text is always plain text.
#include <QColor>
#include <QGradientStops>
#include <QLabel>

namespace velmora {

class DesignLabel : public QLabel {
    Q_OBJECT

public:
    explicit DesignLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setTextColour(const QColor& colour);
    QColor textColour() const;

    void setFlatBackground(const QColor& colour);
    void setGradientBackground(const QColor& top, const QColor& middle, const QColor& bottom);
    // Empty when the label is transparent; one stop for a flat background.
    const QGradientStops& backgroundStops() const { return m_background; }

signals:
    void leftPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QGradientStops m_background;
};

} // namespace velmora
