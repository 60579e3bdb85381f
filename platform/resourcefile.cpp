#include "platform/resourcefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QResource>
#include <QUiLoader>
#include <QWidget>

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
    // Drawn ready at build time where the file has it: the SVG renderer stays unloaded. QIcon
    // adds the "@2x" (or other) file of the screen's scale by itself.
    const QString drawn = QStringLiteral(":/vrf/bitmaps/%1.png").arg(name);
    if (QFile::exists(drawn)) {
        return QIcon(drawn);
    }
    const QString path = QStringLiteral(":/vrf/bitmaps/%1.svg").arg(name);
    if (!QFile::exists(path)) {
        return {};
    }
    return QIcon(path);
}

QIcon loadWindowIcon() {
    QIcon icon;
    if (!mount()) {
        return icon;
    }
    for (int pixels : {16, 32, 48, 64, 128}) {
        const QString drawn = QStringLiteral(":/vrf/icons/TVL-%1.png").arg(pixels);
        if (QFile::exists(drawn)) {
            icon.addFile(drawn, QSize(pixels, pixels));
        }
    }
    return icon;
}

}  // namespace tarvel
