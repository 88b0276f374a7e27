#pragma once
// The tutorial overlay's picture box. The pictures are larger than the box; each is scaled
// smoothly to fit it whole, keeping its proportions, and centred on a white ground.
#include <QLabel>
#include <QPixmap>

namespace velmora {

class OverlayPicture : public QLabel {
    Q_OBJECT

public:
    explicit OverlayPicture(QWidget* parent = nullptr);

    // Shows the carried picture of that name (":/overlay/<name>.png"). A picture that is not
    // carried leaves a plain page that still takes clicks.
    void showPicture(const QString& name);
    // Shows a picture already at hand under that name.
    void showPicture(const QString& name, const QPixmap& picture);
    QString pictureName() const { return m_name; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Where the picture is drawn inside the box.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QPixmap m_picture;
    QPixmap m_scaled; // m_picture at the size of the last paint
};

} // namespace velmora
