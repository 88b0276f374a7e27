#include "ui/common/overlay_picture.h"

#include "platform/task.h"
#include "ui/common/design_fonts.h"
#include "ui/common/qoi_image.h"

#include <QFile>
#include <QImageReader>
#include <QResource>
#include <QPainter>

#include <system_error>

namespace velmora {

namespace {

QImage fitted(const QImage& picture, const QSize& pixels) {
    if (picture.isNull() || pixels.isEmpty() || picture.size() == pixels) {
        return picture;
    }
    return picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A page carried as QOI is read with the program's own reader (several times faster than PNG
// for these drawings); any other with Qt's.
bool isQoi(const QString& path) {
    return path.endsWith(QStringLiteral(".qoi"));
}

QByteArray carriedBytes(const QString& path) {
    const QResource resource(path);
    if (resource.compressionAlgorithm() == QResource::NoCompression) {
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    }
    return resource.uncompressedData();
}

// The carried file of a page: its QOI copy when there is one, else its PNG.
QString carriedFile(const QString& name, const QString& sharpSuffix) {
    const QString qoi = QStringLiteral(":/overlay/%1%2.qoi").arg(name, sharpSuffix);
    return QFile::exists(qoi) ? qoi : QStringLiteral(":/overlay/%1%2.png").arg(name, sharpSuffix);
}

QSize carriedSize(const QString& path) {
    if (!isQoi(path)) {
        return QImageReader(path).size();
    }
    return qoiSize(carriedBytes(path));
}

QImage decodeFitted(const QString& path, const QSize& pixels) {
    if (isQoi(path)) {
        return fitted(decodeQoi(carriedBytes(path)), pixels);
    }
    QImageReader reader(path);
    return fitted(reader.read(), pixels);
}

QSize fittedSize(const QSize& picture, const QSize& box) {
    return picture.scaled(box, Qt::KeepAspectRatio);
}

// The larger copy serves every ratio above 1: scaling it down stays sharp, scaling the smaller
// up would not.
constexpr qreal sharpCopyRatio = 2.0;

} // namespace

OverlayPicture::OverlayPicture(QWidget* parent) : QLabel(parent) {
    // Every pixel of the box is painted (white ground, then the picture), so the controls it
    // covers need not be painted while it is up: the window's first frame is just the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OverlayPicture::startFitting(const QSize& pixels) {
    const QString path = m_carriedPath;
    try {
        m_fitting = Task::start(
            *this, [path, pixels](const CancelToken&) { return decodeFitted(path, pixels); },
            [this](const QImage& picture) {
                // The paint that showPicture asked for comes after, or took it by finishNow.
                m_fitting.reset();
                m_fitted = picture;
            });
    } catch (const std::system_error&) {
        m_fitting.reset(); // no thread to spare: the first paint decodes it
    }
}

void OverlayPicture::giveUpFitting() {
    if (m_fitting) {
        m_fitting->cancel();
        m_fitting.reset();
    }
}

QSize OverlayPicture::chooseCarried() {
    m_carriedRatio = 1.0;
    m_carriedPath = carriedFile(m_name, QString());
    if (devicePixelRatioF() > 1.0) {
        const QString sharp = carriedFile(m_name, QStringLiteral("@2x"));
        const QSize pixels = carriedSize(sharp);
        if (pixels.isValid()) {
            m_carriedPath = sharp;
            m_carriedRatio = sharpCopyRatio;
            return (QSizeF(pixels) / sharpCopyRatio).toSize();
        }
    }
    return carriedSize(m_carriedPath);
}

void OverlayPicture::showPicture(const QString& name) {
    giveUpFitting();
    m_name = name;
    m_source = QImage();
    m_fitted = QImage();
    m_pictureSize = chooseCarried();
    if (m_pictureSize.isValid()) {
        startFitting(fittedSize(m_pictureSize, size()) * devicePixelRatioF());
    }
    update();
}

void OverlayPicture::showPicture(const QString& name, const QImage& picture) {
    giveUpFitting();
    m_name = name;
    m_source = picture;
    m_fitted = QImage();
    m_pictureSize = picture.isNull() ? QSize() : picture.size();
    update();
}

QRect OverlayPicture::pictureRect() const {
    if (!hasPicture()) {
        return {};
    }
    const QSize drawn = fittedSize(m_pictureSize, size());
    return QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

const QImage& OverlayPicture::fittedPicture(const QSize& pixels) {
    if (m_fitting) {
        Task::finishNow(*m_fitting); // its picture, now: a paint cannot wait for an event
    }
    if (m_fitted.size() != pixels) {
        // The box changed size or screen since the picture was fitted, or it was handed over
        // whole.
        if (m_source.isNull()) {
            chooseCarried();
            m_fitted = decodeFitted(m_carriedPath, pixels);
        } else {
            m_fitted = fitted(m_source, pixels);
        }
    }
    return m_fitted;
}

void OverlayPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect target = pictureRect();
    const qreal ratio = devicePixelRatioF();
    const QImage& picture = target.isEmpty() ? QImage() : fittedPicture(target.size() * ratio);
    if (picture.isNull()) {
        painter.setPen(QColor(128, 128, 128));
        painter.setFont(heiFont(20));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("点击继续"));
        return;
    }
    painter.drawImage(target, picture);
}

} // namespace velmora
