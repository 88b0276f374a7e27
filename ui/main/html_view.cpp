#include "ui/main/html_view.h"

namespace velmora {

HtmlView::HtmlView(QWidget* parent) : QWidget(parent) {}

void HtmlView::navigate(const QString& address) { m_address = address; }

} // namespace velmora
