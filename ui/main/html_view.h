#pragma once
// An HTML view that loads its page through the program's own HTTP client, off the GUI thread.
#include <QWidget>

namespace velmora {

class HtmlView : public QWidget {
    Q_OBJECT

public:
    explicit HtmlView(QWidget* parent = nullptr);
    // Starts loading the page at the address; the view shows it when it arrives.
    void navigate(const QString& address);
    QString address() const { return m_address; }

signals:
    void loadFinished(bool ok);

private:
    QString m_address;
};

} // namespace velmora
