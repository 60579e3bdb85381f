#include "platform/resourcefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QPixmap>
#include <QResource>
#include <QUiLoader>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/deferrediconengine.h"
#include "platform/menuform.h"

namespace tarvel {
namespace {

constexpr const char* fileName = "ictype.vrf";
constexpr const char* mapRoot = "/vrf";

QStringList searchDirs;
QString registeredPath;
QDateTime registeredStamp;

// Makes the resource file's contents reachable under ":/vrf". Re-registers when a different or
// changed file is found, so that what is loaded always comes from the file in force now.
bool mount() {
    QString path = resourceFilePath();
    if (path.isEmpty()) {
        if (!registeredPath.isEmpty()) {
            QResource::unregisterResource(registeredPath, mapRoot);
            registeredPath.clear();
        }
        return false;
    }
    QDateTime stamp = QFileInfo(path).lastModified();
    if (path == registeredPath && stamp == registeredStamp) {
        return true;
    }
    if (!registeredPath.isEmpty()) {
        QResource::unregisterResource(registeredPath, mapRoot);
        registeredPath.clear();
    }
    if (!QResource::registerResource(path, mapRoot)) {
        return false;
    }
    registeredPath = path;
    registeredStamp = stamp;
    return true;
}

// A PNG of the file through Qt's own reader: asked by format, with no guessing from the
// contents, the reader loads no image-format plugin.
QImage readPicture(QIODevice& device) {
    QImageReader reader(&device, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A picture drawn at build time as its pixels (tarvel-bitmaps): "TVLP", width and height as
// 16-bit little-endian numbers, then premultiplied red, green, blue and alpha bytes for each
// pixel, row by row. A null image when the file lacks it or it is not of that form.
QImage readPixels(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid()) {
        return {};
    }
    const QByteArray bytes = resource.uncompressedData();
    constexpr qsizetype header = 8;
    constexpr int largest = 1024;
    if (bytes.size() < header || !bytes.startsWith("TVLP")) {
        return {};
    }
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const int width = byte(4) | byte(5) << 8;
    const int height = byte(6) | byte(7) << 8;
    if (width < 1 || height < 1 || width > largest || height > largest ||
        bytes.size() != header + qsizetype(width) * height * 4) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    qsizetype at = header;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, at += 4) {
            row[x] = qRgba(byte(at), byte(at + 1), byte(at + 2), byte(at + 3));
        }
    }
    return image;
}

QImage readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return readPicture(file);
}

}  // namespace

QStringList resourceSearchDirs() {
    if (!searchDirs.isEmpty()) {
        return searchDirs;
    }
    QStringList dirs{QDir::currentPath()};
    if (QCoreApplication::instance()) {
        // Beside the executable in a build tree; ../share/tarvel once installed.
        const QString appDir = QCoreApplication::applicationDirPath();
        dirs << appDir << QDir::cleanPath(appDir + QStringLiteral("/../share/tarvel"));
    }
    return dirs;
}

QString resourceFilePath() {
    for (const QString& dir : resourceSearchDirs()) {
        QFileInfo info(QDir(dir), fileName);
        if (info.isFile() && info.isReadable()) {
            return info.absoluteFilePath();
        }
    }
    return {};
}

void setResourceSearchDirs(const QStringList& dirs) {
    searchDirs = dirs;
}

std::unique_ptr<QWidget> loadForm(const QString& name, QWidget* parent) {
    if (!mount()) {
        return nullptr;
    }
    QFile file(QStringLiteral(":/vrf/%1.ui").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    // A menu form straight into its menu bar; any other form through QUiLoader.
    if (std::unique_ptr<QMenuBar> menu = MenuForm::read(file, parent)) {
        return menu;
    }
    if (!file.seek(0)) {
        return nullptr;
    }
    // The forms use Qt's own widgets only. Without the library paths the loader skips the
    // designer plugins, whose loading (Qt Quick with it) dominated the editor's start-up.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    QUiLoader loader;
    QCoreApplication::setLibraryPaths(libraryPaths);
    std::unique_ptr<QWidget> form(loader.load(&file, parent));
    return form;
}

QIcon loadBitmap(const QString& name) {
    if (!mount()) {
        return {};
    }
    // Drawn ready at build time where the file has it: the SVG renderer stays unloaded, and
    // the plain size needs no decoding.
    QImage image = readPixels(QStringLiteral(":/vrf/bitmaps/%1.rgba").arg(name));
    if (image.isNull()) {
        image = readPicture(QStringLiteral(":/vrf/bitmaps/%1.png").arg(name));
    }
    if (!image.isNull()) {
        QIcon icon(QPixmap::fromImage(image));
        // With the "@2x" (or larger) picture for the screen's scale, as QIcon::addFile adds it.
        for (int n = std::min(static_cast<int>(std::ceil(qApp->devicePixelRatio())), 9); n > 1;
             --n) {
            const QImage larger =
                readPicture(QStringLiteral(":/vrf/bitmaps/%1@%2x.png").arg(name).arg(n));
            if (!larger.isNull()) {
                icon.addPixmap(QPixmap::fromImage(larger));
                break;
            }
        }
        return icon;
    }
    const QString path = QStringLiteral(":/vrf/bitmaps/%1.svg").arg(name);
    if (!QFile::exists(path)) {
        return {};
    }
    return QIcon(path);
}

QIcon loadWindowIcon() {
    if (!mount()) {
        return {};
    }
    // The bytes now, from the file in force; the pictures when a window system asks for them
    // (the offscreen platform never does).
    std::vector<QByteArray> drawn;
    for (int pixels : {16, 32, 48, 64, 128}) {
        QFile file(QStringLiteral(":/vrf/icons/TVL-%1.png").arg(pixels));
        if (file.open(QIODevice::ReadOnly)) {
            drawn.push_back(file.readAll());
        }
    }
    if (drawn.empty()) {
        return {};
    }
    return DeferredIconEngine::icon([drawn] {
        QIcon icon;
        for (const QByteArray& bytes : drawn) {
            QBuffer buffer;
            buffer.setData(bytes);
            const QImage image = readPicture(buffer);
            if (!image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image));
            }
        }
        return icon;
    });
}

}  // namespace tarvel
