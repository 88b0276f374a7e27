#pragma once
// The tutorial overlay's picture box. The pictures are larger than the box; each is scaled
// smoothly to fit it whole, keeping its proportions, and centred on a white ground. Decoding
// and scaling a page runs off the GUI thread, so it overlaps the rest of the window's start-up;
// only the fitted copy is kept.
#include <QImage>
#include <QLabel>

#include <future>

namespace velmora {

class OverlayPicture : public QLabel {
    Q_OBJECT

public:
    explicit OverlayPicture(QWidget* parent = nullptr);
    ~OverlayPicture() override;

    // Shows the carried picture of that name (":/overlay/<name>.png"). A picture that is not
    // carried leaves a plain page that still takes clicks.
    void showPicture(const QString& name);
    // Shows a picture already at hand under that name.
    void showPicture(const QString& name, const QImage& picture);
    QString pictureName() const { return m_name; }
    bool hasPicture() const { return m_pictureSize.isValid(); }
    // Where the picture is drawn inside the box.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resourcePath() const;
    const QImage& fittedPicture(const QSize& pixels);

    QString m_name;
    QSize m_pictureSize; // of the picture as carried; invalid when there is none
    QImage m_source;     // only for pictures handed over whole
    std::future<QImage> m_pending;
    QImage m_fitted;
};

} // namespace velmora
