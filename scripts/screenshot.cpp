// Renders the editor with a diagram opened through its own Open command, for the README.
//   tarvel-screenshot DIAGRAM.gra OUT.png [--checks]
// With --checks, the diagram gets an unsaved state that nothing reaches and a connection
// without transitions, and the picture shows the Checks dock with the state's finding marked.
// Runs on the offscreen platform; the resource file is looked up as the editor does.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/appstate.h"
#include "app/checkscontroller.h"
#include "app/checksdock.h"
#include "app/ictview.h"
#include "editor/workview.h"
#include "project/prompts.h"

int main(int argc, char** argv) {
    const bool withChecks = argc == 4 && QByteArray(argv[3]) == "--checks";
    if (argc != 3 && !withChecks) {
        std::fprintf(stderr, "usage: tarvel-screenshot DIAGRAM.gra OUT.png [--checks]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The editor as it starts for a new user: its View options at their defaults, whatever the
    // settings of the one who renders the picture.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    // The file dialog answers with the diagram, as a user picking it would.
    tarvel::ScriptedPrompts answers;
    answers.files.push_back(QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString());
    tarvel::setPrompts(&answers);

    IctView view;
    view.resize(760, 520);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view) || !view.canvas) {
        std::fprintf(stderr, "tarvel-screenshot: the editor did not start (ictype.vrf?)\n");
        return 1;
    }
    view.menuOpen();
    view.setAttribCB();  // a mode chosen, so the status bar says something
    if (withChecks) {
        view.resize(900, 720);
        DiagramDocument& doc = view.canvas->document();
        const int16_t lone = doc.addState(4, {520, 180});
        doc.addConnection(lone, 1, {{505, 180}, {314, 106}});
        view.checkCB();
        for (const tarvel::Finding& f : view.checks->dock()->findings()) {
            if (f.code == "D202") {
                emit view.checks->dock()->findingActivated(f);
            }
        }
    }
    QTest::qWait(50);
    const QImage image = view.grab().toImage();
    tarvel::setPrompts(nullptr);
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "tarvel-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
