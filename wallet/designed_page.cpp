#include "wallet/designed_page.h"

#include <QTabWidget>

namespace velmora {

DesignedPage::DesignedPage(QTabWidget& container) : m_container(container) {}

void DesignedPage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    applyPlaces();
}

void DesignedPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyPlaces();
}

void DesignedPage::applyPlace(QWidget* control, const QRect& designed) const {
    // Before the page is inside the tab control the offset is unknown; the first layout fixes it.
    const QPoint offset =
        m_container.isAncestorOf(this) ? mapTo(&m_container, QPoint(0, 0)) : QPoint();
    control->setGeometry(designed.translated(-offset));
}

void DesignedPage::applyPlaces() const {
    for (const auto& [control, designed] : m_placed) {
        applyPlace(control, designed);
    }
}

} // namespace velmora
