// Renders the editor with a diagram opened through its own Open command, for the README.
//   tarvel-screenshot DIAGRAM.gra OUT.png [--checks | --edit-menu]
// With --checks, the diagram gets an unsaved state that nothing reaches and a connection
// without transitions, and the picture shows the Checks dock with the state's finding marked.
// With --edit-menu, a state is moved in the move mode (its button pressed on the left bar) and
// the picture shows the Edit menu open over the window, its Undo naming the move.
// Runs on the offscreen platform; the resource file is looked up as the editor does.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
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
    const bool withEditMenu = argc == 4 && QByteArray(argv[3]) == "--edit-menu";
    if (argc != 3 && !withChecks && !withEditMenu) {
        std::fprintf(stderr,
                     "usage: tarvel-screenshot DIAGRAM.gra OUT.png [--checks | --edit-menu]\n");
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
    view.resize(760, 640);  // tall enough for every button of the left bar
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
    QMenu* editMenu = nullptr;
    if (withEditMenu) {
        view.menuMove();
        DiagramDocument& doc = view.canvas->document();
        doc.moveState(1, {40, 30});
        editMenu = view.mainMenu->findChild<QMenu*>(QStringLiteral("editMenu"));
        if (editMenu) {
            editMenu->popup(view.mainMenu->mapToGlobal(
                view.mainMenu->actionGeometry(editMenu->menuAction()).bottomLeft()));
        }
    }
    QTest::qWait(50);
    QImage image = view.grab().toImage();
    if (editMenu && editMenu->isVisible()) {
        // The menu is a window of its own: drawn into the picture where it opened.
        QPainter painter(&image);
        painter.drawPixmap(view.mapFromGlobal(editMenu->pos()), editMenu->grab());
    }
    tarvel::setPrompts(nullptr);
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "tarvel-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
