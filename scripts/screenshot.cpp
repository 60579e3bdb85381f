// Renders the editor with a diagram opened through its own Open command, for the README.
//   tarvel-screenshot DIAGRAM.gra OUT.png
// Runs on the offscreen platform; the resource file is looked up as the editor does.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/appstate.h"
#include "app/ictview.h"
#include "project/prompts.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvel-screenshot DIAGRAM.gra OUT.png\n");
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
    QTest::qWait(50);
    const QImage image = view.grab().toImage();
    tarvel::setPrompts(nullptr);
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "tarvel-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
