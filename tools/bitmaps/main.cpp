// tarvel-bitmaps OUTDIR FILE.svg...: renders each tool-bar picture at the sizes the bars show
// it (32 pixels, and 48, 64 and 96 for screens that scale by 1.5, 2 and 3) into
// OUTDIR/NAME.png, NAME@1.5x.png, NAME@2x.png and NAME@3x.png. The build packs them into
// ictype.vrf, so that the editor shows its bars without starting the SVG renderer.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarvel-bitmaps OUTDIR FILE.svg...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct {
        int pixels;
        const char* suffix;
    } sizes[] = {{32, ""}, {48, "@1.5x"}, {64, "@2x"}, {96, "@3x"}};
    for (int i = 2; i < argc; ++i) {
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
