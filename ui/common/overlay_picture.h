#pragma once
// The tutorial overlay's picture box. The pictures are larger than the box; each is scaled
// smoothly to fit it whole, keeping its proportions, and centred on a white ground. Each page is
// carried twice, rendered from its drawing at 1300 × 690 and at twice that (":/overlay/<name>@2x
// .png"); a screen of more than one device pixel per pixel gets the larger, so no page is ever
// scaled up. Decoding and scaling a page runs as a task off the GUI thread (platform/task.h), so
// it overlaps the rest of the window's start-up; only the fitted copy is kept. A paint that
// comes before the task's picture gives the task up and fits the page itself.
#include "platform/cancel_token.h"

#include <QImage>
#include <QLabel>

#include <optional>

namespace velmora {

class OverlayPicture : public QLabel {
    Q_OBJECT

public:
    explicit OverlayPicture(QWidget* parent = nullptr);

    // Shows the carried picture of that name (":/overlay/<name>.png", or its @2x version on a
    // high-density screen). A picture that is not carried leaves a plain page that still takes
    // clicks.
    void showPicture(const QString& name);
    // Shows a picture already at hand under that name.
    void showPicture(const QString& name, const QImage& picture);
    QString pictureName() const { return m_name; }
    bool hasPicture() const { return m_pictureSize.isValid(); }
    // The carried file the picture is drawn from; empty for a picture handed over whole.
    QString carriedPath() const { return m_source.isNull() ? m_carriedPath : QString(); }
    // Where the picture is drawn inside the box.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Chooses the carried file for the screen's device-pixel ratio; returns its size in pixels
    // of the layout (invalid when the picture is not carried).
    QSize chooseCarried();
    const QImage& fittedPicture(const QSize& pixels);
    void startFitting(const QSize& pixels);
    void giveUpFitting();

    QString m_name;
    QString m_carriedPath;
    qreal m_carriedRatio = 1.0; // device pixels per pixel the carried file was drawn for
    QSize m_pictureSize;        // of the picture, in pixels of the layout; invalid when none
    QImage m_source;            // only for pictures handed over whole
    std::optional<CancelToken> m_fitting; // the running fit's, until its picture arrives
    QImage m_fitted;
};

} // namespace velmora
