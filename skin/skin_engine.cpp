// The velmora-skin engine: attaches a skin to every window of the process.
#include "skin/skin_engine_api.h"
#include "skin/skin_format.h"
#include "skin/skin_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>

#include <atomic>

#define VELMORA_SKIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using velmora::skin::ParseError;

std::atomic<int> attachCalls{0};
std::atomic<int> lastLength{0};
std::atomic<int> lastResult{velmoraSkinNoData};

int resultOf(ParseError error) {
    switch (error) {
    case ParseError::none:
        return velmoraSkinAttached;
    case ParseError::noData:
        return velmoraSkinNoData;
    case ParseError::badSignature:
        return velmoraSkinBadSignature;
    case ParseError::badVersion:
        return velmoraSkinBadVersion;
    case ParseError::badLength:
        return velmoraSkinBadLength;
    case ParseError::badLine:
    case ParseError::badColour:
    case ParseError::badMetric:
        return velmoraSkinBadContent;
    }
    return velmoraSkinFailed;
}

// The palette of a style that draws only with it (and the sheet), so every platform shows
// the same skin; a native style may ignore palette colours.
constexpr const char* baseStyle = "Fusion";

int attach(const void* data, int length) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr || QThread::currentThread() != application->thread())
        return velmoraSkinNoApplication;
    if (data == nullptr || length <= 0)
        return velmoraSkinNoData;
    const velmora::skin::ParseResult parsed =
        velmora::skin::parseSkin(data, static_cast<std::size_t>(length));
    if (!parsed.skin)
        return resultOf(parsed.error);
    const QString sheet = velmora::skin::skinStyleSheet(*parsed.skin);
    // Attaching the skin in use again (every window attaches its skin) repolishes nothing.
    if (application->styleSheet() == sheet)
        return velmoraSkinAttached;
    if (QApplication::style()->name().compare(QLatin1String(baseStyle), Qt::CaseInsensitive) != 0) {
        if (QStyle* style = QStyleFactory::create(QLatin1String(baseStyle)))
            QApplication::setStyle(style);
    }
    QApplication::setPalette(velmora::skin::skinPalette(*parsed.skin));
    application->setStyleSheet(sheet);
    return velmoraSkinAttached;
}

} // namespace

VELMORA_SKIN_EXPORT int attachSkinResource(const void* data, int length, const char* /*text*/, int,
                                           int, int) {
    int result = velmoraSkinFailed;
    try {
        result = attach(data, length);
    } catch (...) {
        result = velmoraSkinFailed;
    }
    lastLength = length;
    lastResult = result;
    ++attachCalls;
    return result;
}

VELMORA_SKIN_EXPORT int velmoraSkinLastAttach(int* length, int* result) {
    if (length != nullptr)
        *length = lastLength;
    if (result != nullptr)
        *result = lastResult;
    return attachCalls;
}
