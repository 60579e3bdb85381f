#pragma once
// The canvas's diagram drawn afresh, straight from the model, with none of the picture the
// canvas keeps between paints: what every paint of the canvas must show.

#include <QImage>
#include <QPainter>
#include <string>

#include "editor/workview.h"

namespace freshdrawing {

inline QImage drawnAfresh(WorkView& canvas, float zoom) {
    QWidget* viewport = canvas.viewport();
    QImage image(viewport->size() * viewport->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(viewport->devicePixelRatio());
    image.fill(canvas.palette().color(QPalette::Base));
    QPainter p(&image);
    const double s = static_cast<int>(zoom * 1500.0f) / 1500.0;
    const Point offset = canvas.toDiagram({0, 0});
    p.scale(s, s);
    p.translate(-offset.x, -offset.y);
    canvas.diagramPainter().paint(p, QRect(-40000, -40000, 80000, 80000));
    return image;
}

inline QImage shown(WorkView& canvas) {
    return canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Empty when the two are the same; else how many pixels differ, and the first of them.
inline std::string difference(const QImage& expected, const QImage& actual) {
    if (expected.size() != actual.size()) {
        return "sizes differ";
    }
    long count = 0;
    QPoint first;
    QRect box;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if ((e[x] & 0xffffff) != (a[x] & 0xffffff)) {
                if (count++ == 0) {
                    first = QPoint(x, y);
                }
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (count == 0) {
        return {};
    }
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first.x()) +
           ", " + std::to_string(first.y()) + "), within " + std::to_string(box.width()) + " x " +
           std::to_string(box.height()) + " at (" + std::to_string(box.x()) + ", " +
           std::to_string(box.y()) + ")";
}

}  // namespace freshdrawing
