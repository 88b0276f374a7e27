#pragma once
// A tab page whose controls keep designed places measured from the tab control's own corner,
// not from the page below the tab captions. The offset depends on the caption height, which
// the style (and the skin) decides, so it is applied whenever the page is laid out.
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

class QTabWidget;

namespace velmora {

class DesignedPage : public QWidget {
public:
    explicit DesignedPage(QTabWidget& container);

    // Takes `control` as a child and keeps it at `designed` (tab-control coordinates).
    template <typename Control> Control* place(Control* control, const QRect& designed) {
        control->setParent(this);
        m_placed.emplace_back(control, designed);
        applyPlace(control, designed);
        return control;
    }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyPlace(QWidget* control, const QRect& designed) const;
    void applyPlaces() const;

    QTabWidget& m_container;
    std::vector<std::pair<QWidget*, QRect>> m_placed;
};

} // namespace velmora
