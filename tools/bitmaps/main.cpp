// tarvel-bitmaps OUTDIR FILE.svg...: renders each tool-bar picture at the sizes the bars show
// it (32 pixels, and 48, 64 and 96 for screens that scale by 1.5, 2 and 3) into
// OUTDIR/NAME.png, NAME@1.5x.png, NAME@2x.png and NAME@3x.png. The build packs them into
// ictype.vrf, so that the editor shows its bars without starting the SVG renderer.
// tarvel-bitmaps --icon OUTDIR FILE.svg: the window icon at the sizes window systems ask for
// (16, 32, 48, 64 and 128 pixels) into OUTDIR/NAME-16.png and so on, for the same reason.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstring>
#include <vector>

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
        }
    }
    return 0;
}
