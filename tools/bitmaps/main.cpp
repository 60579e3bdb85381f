// tarvel-bitmaps OUTDIR FILE.svg...: renders each tool-bar picture at the sizes the bars show
// it (32 pixels, and 48, 64 and 96 for screens that scale by 1.5, 2 and 3) into
// OUTDIR/NAME.png, NAME@1.5x.png, NAME@2x.png and NAME@3x.png, and the 32-pixel one once more
// as its pixels ready to show (NAME.rgba: "TVLP", width and height as 16-bit little-endian
// numbers, then each pixel's premultiplied red, green, blue and alpha bytes, row by row, the
// values that Qt holds for the PNG once read). The build packs them into ictype.vrf, so that
// the editor shows its bars without starting the SVG renderer or decoding a PNG.
// tarvel-bitmaps --icon OUTDIR FILE.svg: the window icon at the sizes window systems ask for
// (16, 32, 48, 64 and 128 pixels) into OUTDIR/NAME-16.png and so on, for the same reason.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// NAME.rgba beside NAME.png, from the PNG as read back: the same pixels as a picture made of
// the PNG at run time.
bool writePixels(const QString& png) {
    const QImage shown = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes("TVLP");
    for (int extent : {shown.width(), shown.height()}) {
        bytes.append(static_cast<char>(extent & 0xff));
        bytes.append(static_cast<char>(extent >> 8));
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            for (int channel : {qRed(p), qGreen(p), qBlue(p), qAlpha(p)}) {
                bytes.append(static_cast<char>(channel));
            }
        }
    }
    QString name = png;
    name.replace(name.size() - 4, 4, QStringLiteral(".rgba"));
    QFile file(name);
    if (shown.isNull() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "tarvel-bitmaps: cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool icon = argc > 1 && std::strcmp(argv[1], "--icon") == 0;
    const int first = icon ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: tarvel-bitmaps [--icon] OUTDIR FILE.svg...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[first]);
    struct Size {
        int pixels;
        const char* suffix;
    };
    static const std::vector<Size> barSizes = {{32, ""}, {48, "@1.5x"}, {64, "@2x"}, {96, "@3x"}};
    static const std::vector<Size> iconSizes = {
        {16, "-16"}, {32, "-32"}, {48, "-48"}, {64, "-64"}, {128, "-128"}};
    const std::vector<Size>& sizes = icon ? iconSizes : barSizes;
    for (int i = first + 1; i < argc; ++i) {
        const QString svg = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "tarvel-bitmaps: cannot read %s\n", argv[i]);
            return 1;
        }
        for (const auto& size : sizes) {
            QImage image(size.pixels, size.pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            const QString png =
                QStringLiteral("%1/%2%3.png")
                    .arg(out, QFileInfo(svg).completeBaseName(), QLatin1String(size.suffix));
            if (!image.save(png, "PNG")) {
                std::fprintf(stderr, "tarvel-bitmaps: cannot write %s\n", qPrintable(png));
                return 1;
            }
            if (!icon && size.pixels == 32 && !writePixels(png)) {
                return 1;
            }
        }
    }
    return 0;
}
