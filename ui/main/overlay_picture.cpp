/*
 * Draws a named tutorial picture scaled to fit the label whole, keeping its proportions, centred
 * on a white ground. If no picture is loaded, it draws a grey "点击继续" prompt instead. showPicture
 * stores the picture and drops the cached scaled copy. paintEvent rebuilds that copy only when the
 * target size in device pixels changes, so repeated repaints at one size reuse it.
 */
#include "ui/main/overlay_picture.h"

#include "ui/main/design_fonts.h"

#include <QPainter>

namespace velmora {

OverlayPicture::OverlayPicture(QWidget* parent) : QLabel(parent) {}

void OverlayPicture::showPicture(const QString& name) {
    // A name with no matching resource yields a null QPixmap, and paintEvent then draws the prompt
    // page instead of a picture.
    showPicture(name, QPixmap(QStringLiteral(":/overlay/%1.png").arg(name)));
}

void OverlayPicture::showPicture(const QString& name, const QPixmap& picture) {
    m_name = name;
    m_picture = picture;
    // Emptying the cache forces the next paint to rescale the new picture.
    m_scaled = QPixmap();
    update();
}

QRect OverlayPicture::pictureRect() const {
    if (m_picture.isNull()) {
        return {};
    }
    // Example: a 1600x1200 picture in an 800x500 box is height-bound and becomes 666x500, placed
    // at left (800-666)/2 = 67 and top 0.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void OverlayPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect target = pictureRect();
    if (target.isEmpty()) {
        painter.setPen(QColor(128, 128, 128));
        painter.setFont(heiFont(20));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("点击继续"));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scaling to device pixels keeps the picture sharp on high-DPI screens. Setting the ratio on
    // the copy makes drawPixmap draw it at the logical target size.
    const QSize pixels = target.size() * ratio;
    // The cache is rebuilt only when the target's device-pixel size changes, whether from resizing
    // the box or from a new screen ratio.
    if (m_scaled.size() != pixels) {
        m_scaled = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(target.topLeft(), m_scaled);
}

} // namespace velmora
