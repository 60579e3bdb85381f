// The editor's entry: the prompts and reporters the GUI needs, the one main window, the loop.
#include <QApplication>
#include <memory>

#include "app/appstate.h"
#include "app/ictview.h"
#include "model/filebytes.h"
#include "model/hooks.h"
#include "platform/check.h"
#include "platform/qtprompts.h"
#include "project/paths.h"
#include "project/prompts.h"

int main(int argc, char** argv) {
    tarvel::ignoreFileSizeSignal();
    QApplication app(argc, argv);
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
        status = app.exec();
    }
    mainView = nullptr;
    tarvel::setPrompts(nullptr);
    return status;
}
