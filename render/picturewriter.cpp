/*
 * Turns a diagram into a picture file. The ending of the path picks the format, and name, scale
 * and size are checked before the file is opened, so a refusal there touches nothing on disk. Each
 * format sets up its own paint device and hands a painter on it to the same paintFitted call. The
 * result goes through one QSaveFile, which takes the place of the target when it is committed at
 * the end.
 */
#include "render/picturewriter.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <limits>

#include "render/diagrampainter.h"

namespace tarvel {
namespace {

constexpr int margin = 20;      // diagram units around the diagram, as paintFitted leaves
constexpr int emptySide = 100;  // the picture of an empty diagram
// A PNG is drawn in memory first: at most this many pixels (256 MB), whatever the diagram.
constexpr long long maxPixels = 64LL * 1024 * 1024;

// The text is a copy and is lowered here, so "A.PNG" matches ".png"; the tail is compared as given
// and must be lower case. The length test comes first because the unsigned subtraction would wrap
// for a text shorter than the tail.
bool endsWith(std::string text, const std::string& tail) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

PictureFormat pictureFormatOf(const std::string& path) {
    if (endsWith(path, ".svg")) {
        return PictureFormat::Svg;
    }
    if (endsWith(path, ".png")) {
        return PictureFormat::Png;
    }
    if (endsWith(path, ".pdf")) {
        return PictureFormat::Pdf;
    }
    return PictureFormat::Unknown;
}

bool writePicture(const DiagramPainter& diagram, const std::string& path, int scale,
                  std::string& error) {
    const PictureFormat format = pictureFormatOf(path);
    if (format == PictureFormat::Unknown) {
        error = "The picture's name must end in .svg, .png or .pdf: " + path;
        return false;
    }
    if (scale < 1) {
        error = "The scale must be 1 or more.";
        return false;
    }
    const QRect box = diagram.bounds();
    // Bounds of 200 x 100 give 240 x 140 units, and 480 x 280 pixels at scale 2. An empty diagram
    // gets its fixed square without a margin added.
    const QSize units =
        box.isEmpty() ? QSize(emptySide, emptySide) : box.size() + QSize(2 * margin, 2 * margin);
    // Widened before multiplying, since the product of two ints could overflow an int.
    const long long width = static_cast<long long>(units.width()) * scale;
    const long long height = static_cast<long long>(units.height()) * scale;
    if (format == PictureFormat::Png && width * height > maxPixels) {
        error = "The picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than a PNG can have here (64 million pixels); choose a smaller "
                "scale, or SVG or PDF.";
        return false;
    }
    // Keeps the casts to int below in range; this applies to SVG and PDF as well as PNG.
    if (width > std::numeric_limits<int>::max() / 2 ||
        height > std::numeric_limits<int>::max() / 2) {
        error = "The scale is too large for this diagram.";
        return false;
    }
    const QSize size(static_cast<int>(width), static_cast<int>(height));

    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        error = "Cannot write the file " + path + ": " + file.errorString().toStdString() + ".";
        return false;
    }
    bool drawn = true;
    switch (format) {
        case PictureFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(size);
            // The view box equals the size, so one painter unit is one SVG unit.
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(QStringLiteral("Tarvel diagram"));
            QPainter painter(&svg);
            diagram.paintFitted(painter, QRectF(QPointF(0, 0), size), scale);
            // Ended by hand for its result, and so that the SVG is complete in the file before the
            // commit.
            drawn = painter.end();
            break;
        }
        case PictureFormat::Png: {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            diagram.paintFitted(painter, QRectF(QPointF(0, 0), size), scale);
            // The painter must let go of the image before it is encoded.
            painter.end();
            drawn = image.save(&file, "PNG");
            break;
        }
        case PictureFormat::Pdf: {
            QPdfWriter pdf(&file);
            pdf.setTitle(QStringLiteral("Tarvel diagram"));
            pdf.setCreator(QStringLiteral("Tarvel"));
            pdf.setPageSize(QPageSize(QPageSize::A4));
            // The page is set up before the painter begins, because later changes would not apply
            // to the page already started.
            pdf.setPageOrientation(units.width() > units.height() ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
            QPainter painter(&pdf);
            const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
            // The caller's scale is checked above but not used for the page. The rectangle starts
            // at (0, 0) because the painter's origin is already inside the page margins.
            diagram.paintFitted(painter, QRectF(QPointF(0, 0), page.size()), 1e6);
            drawn = painter.end();
            break;
        }
        case PictureFormat::Unknown:
            break;
    }
    // After a failed drawing the commit is skipped, and QSaveFile drops what was written.
    if (!drawn || !file.commit()) {
        error = "Cannot write the file " + path + ": " + file.errorString().toStdString() + ".";
        return false;
    }
    return true;
}

}  // namespace tarvel
