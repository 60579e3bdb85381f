// tarvel-render FILE.gra OUT.svg|png|pdf [--scale N]: the program behind `tarvel-cli render`,
// which hands its command line over. Kept apart so that tarvel-cli itself loads no Qt: this is
// the one tool that draws, with Qt's GUI module (no widgets) on the offscreen platform unless
// another one is named.
#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "model/ictmodel.h"
#include "render/diagrampainter.h"
#include "render/picturewriter.h"

namespace {

constexpr int usageStatus = 2;

// Qt's notes about the session it runs in (no runtime directory on a build machine) are not
// about the picture; real warnings still go to stderr.
void quietSessionNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        text.startsWith(QLatin1String("QStandardPaths:"))) {
        return;
    }
    std::fprintf(stderr, "tarvel-cli: %s\n", qPrintable(text));
}

int render(const std::vector<std::string>& args) {
    using namespace tarvel;
    std::vector<std::string> files;
    int scale = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--scale") {
            files.push_back(args[i]);
            continue;
        }
        const std::string value = i + 1 < args.size() ? args[++i] : "";
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
        if (ec != std::errc() || end != value.data() + value.size() || scale < 1 || scale > 8) {
            std::fprintf(stderr, "tarvel-cli render: --scale takes a whole number from 1 to 8\n");
            return usageStatus;
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "tarvel-cli render: wrong arguments\n");
        return usageStatus;
    }
    if (pictureFormatOf(files[1]) == PictureFormat::Unknown) {
        std::fprintf(stderr, "tarvel-cli render: %s must end in .svg, .png or .pdf\n",
                     files[1].c_str());
        return usageStatus;
    }
    IctModel model;
    model.setFileName(files[0]);
    if (model.loadFromFile() != 1) {
        std::fprintf(stderr, "tarvel-cli: %s\n", model.loadError().c_str());
        return 1;
    }

    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(quietSessionNotes);
    int argc = 1;
    char name[] = "tarvel-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // As the editor draws on its default palette, with the View menu's options as they start.
    const DiagramPainter painter(model, DrawOptions::readable(), DrawColours{},
                                 DiagramPainter::pictureFont(QGuiApplication::font()));
    std::string error;
    if (!writePicture(painter, files[1], scale, error)) {
        std::fprintf(stderr, "tarvel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return render(std::vector<std::string>(argv + 1, argv + argc));
}
