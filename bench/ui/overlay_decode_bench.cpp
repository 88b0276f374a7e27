// velmora_overlay_decode_bench [runs]: decoding the tutorial's first page, which the first frame
// waits for, from the PNG and from the QOI copy the program carries, side by side in one run
// (interleaved, 25 runs each by default; medians): the decoding alone, and decoding plus the
// smooth fit to the box at the start (849 × 450 pixels, twice that at 2×).
#include "ui/common/qoi_image.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double millisecondsOf(const std::function<QImage()>& work) {
    const auto started = std::chrono::steady_clock::now();
    const QImage result = work();
    const auto ended = std::chrono::steady_clock::now();
    if (result.isNull()) {
        std::fprintf(stderr, "decoding failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(ended - started).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QImage fitted(const QImage& picture, const QSize& box) {
    return picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    std::printf("%d runs each; medians in ms\n%-16s %8s %8s %8s %14s %14s %8s\n", runs, "page",
                "PNG", "QOI", "PNG/QOI", "PNG + fit", "QOI + fit", "ratio");
    for (const char* name : {"introPage1", "introPage1@2x"}) {
        const QString png = QStringLiteral(":/overlay/%1.png").arg(QLatin1String(name));
        QFile qoiFile(QStringLiteral(":/overlay/%1.qoi").arg(QLatin1String(name)));
        if (!qoiFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s.qoi is not carried\n", name);
            return 1;
        }
        const QByteArray qoi = qoiFile.readAll();
        const QSize box = QString(name).contains(u'@') ? QSize(1698, 901) : QSize(849, 450);
        std::vector<double> pngMs, qoiMs, pngFitMs, qoiFitMs;
        for (int run = 0; run < runs; ++run) {
            pngMs.push_back(millisecondsOf([&] { return QImageReader(png).read(); }));
            qoiMs.push_back(millisecondsOf([&] { return velmora::decodeQoi(qoi); }));
            pngFitMs.push_back(millisecondsOf([&] { return fitted(QImageReader(png).read(), box); }));
            qoiFitMs.push_back(millisecondsOf([&] { return fitted(velmora::decodeQoi(qoi), box); }));
        }
        std::printf("%-16s %8.2f %8.2f %8.2f %14.2f %14.2f %8.2f\n", name, median(pngMs),
                    median(qoiMs), median(pngMs) / median(qoiMs), median(pngFitMs),
                    median(qoiFitMs), median(pngFitMs) / median(qoiFitMs));
    }
    return 0;
}
