// The editor's entry: the command line, the prompts and reporters the GUI needs, the one main
// window, the loop.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/ictview.h"
#include "app/startoptions.h"
#include "model/filebytes.h"
#include "model/hooks.h"
#include "platform/check.h"
#include "platform/qtprompts.h"
#include "project/paths.h"
#include "project/prompts.h"
#include "tarvel/version.h"

int main(int argc, char** argv) {
    // --help and --version need no display: answered before Qt starts.
    using Action = tarvel::StartOptions::Action;
    const Action early =
        tarvel::parseStartOptions(std::vector<std::string>(argv + 1, argv + argc)).action;
    if (early == Action::Help) {
        std::fputs(tarvel::startUsage().c_str(), stdout);
        return 0;
    }
    if (early == Action::Version) {
        std::printf("tarvel %s\n", TARVEL_VERSION);
        return 0;
    }

    tarvel::ignoreFileSizeSignal();
    QApplication app(argc, argv);  // takes Qt's own options (-platform, -style) out of argv
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    const tarvel::StartOptions options =
        tarvel::parseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.action == Action::Wrong) {
        std::fprintf(stderr, "tarvel: %s\n%s", options.error.c_str(), tarvel::startUsage().c_str());
        return 2;
    }
    // The file's directory becomes the working directory before anything reads tvl.ini.
    std::string file;
    if (!options.file.empty()) {
        std::string error;
        file = tarvel::enterFileDirectory(options.file, error);
        if (file.empty()) {
            std::fprintf(stderr, "tarvel: %s\n", error.c_str());
            return 1;
        }
    }

    tarvel::QtPrompts qtPrompts;
    tarvel::setPrompts(&qtPrompts);
    tarvel::installCheckHandler();
    // The archive's texts name what a diagram holds, Latin-1 like every stored text.
    tarvel::setArchiveReporter([](const std::string& text) {
        tarvel::prompts().message("ERROR!", tarvel::latin1ToUtf8(text), tarvel::Icon::Error);
    });

    int status = 0;
    {
        auto view = std::make_unique<IctView>();
        mainView = view.get();
        // A confirmed Exit ends the loop; the window is destroyed on the way out of main.
        QObject::connect(view.get(), &IctView::exitConfirmed, &app,
                         [] { QCoreApplication::exit(0); });
        view->show();
        if (!file.empty()) {
            view->openPath(file);
        }
        status = app.exec();
    }
    mainView = nullptr;
    tarvel::setPrompts(nullptr);
    return status;
}
