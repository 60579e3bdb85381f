// One journey as a designer makes it: a new diagram, two states, a connection, the transition
// dialogs from mode 8, Save, Open again, and the file read back by tarvel-cli.
#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/appstate.h"
#include "app/ictview.h"
#include "dialogdriver.h"
#include "dialogs/inmsgview.h"
#include "editor/workview.h"
#include "model/ictmodel.h"
#include "support/testsupport.h"

using namespace driver;

namespace {

// Works the main window as a user would, through its named actions and mouse events on the canvas,
// with files in a temporary directory. File prompts are answered from prompts.files, so a path
// must be queued before the action that asks for it. Dialogs are answered by a ModalScript that
// has to exist before the click or action that opens them. The first test follows one diagram from
// New to a file read by a second program, the second fills the model directly and opens the three
// item lists on it.
class Journey : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        view = std::make_unique<IctView>();
        view->show();
        // Mouse events are sent to the canvas straight away, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::waitMilliseconds));
    }
    void TearDown() override {
        // The window goes before the base class cleans up, the reverse of the order in SetUp.
        view.reset();
        DialogTest::TearDown();
    }
    // A failed ASSERT here leaves trigger() but not the calling test, which runs on with the
    // action not triggered.
    void trigger(const char* button) {
        QAction* action = view->findChild<QAction*>(button);
        ASSERT_NE(action, nullptr) << button;
        ASSERT_TRUE(action->isEnabled()) << button;
        action->trigger();
    }
    // The canvas starts at zoom 1 without scrolling: a diagram point is its pixel.
    QWidget* viewport() const { return view->canvas->viewport(); }
    void click(QPoint p) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, p); }

    QTemporaryDir dir;
    std::unique_ptr<IctView> view;
};

TEST_F(Journey, NewStatesConnectionTransitionSaveAndOpenAgain) {
    const std::string path = dir.filePath("door.gra").toStdString();
    prompts.files.push_back(path);
    trigger("New");

    trigger("State");
    // The State mode stays on after the first click, so one trigger serves for both states.
    click({100, 100});
    click({250, 100});
    trigger("Connect");
    // The drag starts 15 right of the first state's centre and ends 15 left of the second's. These
    // points, 115 and 235, are the connection's ends in the dump below.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, {115, 100});
    QTest::mouseMove(viewport(), {200, 100});
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, {235, 100});
    // This reference is read again after Load, so loading must refill the same model object.
    IctModel& model = *view->canvas->getModel();
    ASSERT_EQ(model.connections.size(), 1u);

    ModalScript script;
    // The steps are nested: the buttons pressed in the first handler open the other two dialogs,
    // and each press returns once its dialog has closed.
    script
        .then("STranD",
              [&](QDialog& d) {
                  EXPECT_EQ(edit(d, "From").text(), "0");
                  EXPECT_EQ(edit(d, "To").text(), "1");
                  // Comes first, because the new connection has no transition yet whose messages
                  // could be edited.
                  press(d, "addItem");
                  press(d, "inMsgClicked");
                  press(d, "outMsgClicked");
                  press(d, "okBtn");
              })
        .then("InMD",
              [&](QDialog& d) {
                  type(d, "nameEdit", "doorOpen");
                  // Stored with two decimals: the dump shows "0.50 front".
                  type(d, "fuzzyEdit", "0.5");
                  type(d, "paraEdit", "front");
                  press(d, "addMsg");
                  type(d, "predEdit", "count > 0");
                  press(d, "addPre");
                  press(d, "okClicked");
              })
        .then("OutMD", [&](QDialog& d) {
            type(d, "EnterItem2", "lightOn");  // broadcast, the type the dialog opens with
            type(d, "paramEdit", "hall");
            press(d, "addMsg");
            type(d, "EnterItem3", "beep");
            type(d, "fileEdit", "snd.c");
            type(d, "actParaEdit", "3 loud");
            press(d, "addAction");
            press(d, "okClicked");
        });
    trigger("TranS");
    click({115, 100});  // the connection's start marker
    EXPECT_EQ(script.opened, QStringList({"STranD", "InMD", "OutMD"}));
    EXPECT_EQ(modifiedFlag, 1);

    trigger("Save");
    EXPECT_EQ(modifiedFlag, 0);
    // Load asks for a file again. Nothing was queued for Save, which writes to the file named at
    // New.
    prompts.files.push_back(path);
    trigger("Load");
    ASSERT_EQ(model.connections.size(), 1u);
    ASSERT_EQ(model.connections[0]->transitions.size(), 1u);
    // The IC name was left empty in the dialog. The "#null" put in its place must survive the
    // file.
    EXPECT_EQ(model.connections[0]->transitions[0]->outICs[0]->name, "#null");

    QProcess cli;
    // A separate process reads the file, so nothing the editor still holds in memory can hide a
    // fault in what was saved.
    cli.start(testsupport::buildDir() + "/tarvel-cli", {"dump", QString::fromStdString(path)});
    ASSERT_TRUE(cli.waitForFinished(testsupport::waitMilliseconds));
    EXPECT_EQ(cli.exitCode(), 0);
    // The broadcast shows as id -1 on the IC, while the message keeps id 0 and carries flag 1. The
    // 0 before "hall" is the untouched fuzzy choice.
    EXPECT_EQ(
        cli.readAllStandardOutput().toStdString(),
        "{\"states\":[{\"x\":100,\"y\":100,\"stateId\":0},{\"x\":250,\"y\":100,\"stateId\":1}],"
        "\"connections\":[{\"fromIndex\":0,\"toIndex\":1,\"fromState\":0,\"toState\":1,"
        "\"fromX\":115,\"fromY\":100,\"toX\":235,\"toY\":100,"
        "\"points\":[[115,100],[235,100]],\"transitions\":[{"
        "\"inMessages\":[{\"id\":0,\"name\":\"doorOpen\",\"otherInfo\":\"0.50 "
        "front\",\"flag\":-1}],"
        "\"predicates\":[\"count > 0\"],"
        "\"outMessages\":[{\"id\":0,\"name\":\"lightOn\",\"otherInfo\":\"0 hall\",\"flag\":1}],"
        "\"outICs\":[{\"id\":-1,\"name\":\"#null\",\"otherInfo\":\"\",\"flag\":-1}],"
        "\"actions\":[{\"id\":0,\"name\":\"beep\",\"otherInfo\":\"snd.c 3 loud\",\"flag\":-1}]"
        "}]}]}\n");
}

TEST_F(Journey, ListButtonsShowTheItemsOfTheEditedDiagram) {
    prompts.files.push_back(dir.filePath("lists.gra").toStdString());
    trigger("New");
    IctModel& model = *view->canvas->getModel();
    auto from = std::make_unique<State>(1, 100, 100);
    // The connection leads from the one state back to itself. Its pointers are taken before the
    // state is moved into the model, and they stay valid because the move hands over ownership and
    // leaves the object where it is.
    auto connection =
        std::make_unique<Connection>(115, 100, 115, 100, 0, 0, from.get(), from.get());
    OneTrans& t = *connection->transitions.emplace_back(std::make_unique<OneTrans>());
    t.appendInMessage(std::make_unique<ICObject>(0, "in", "0.50 "));
    t.appendOutIC(std::make_unique<ICObject>(5, "ic5", ""));
    t.appendOutMessage(std::make_unique<ICObject>(0, "out", "0 p", 1));
    t.appendAction(std::make_unique<ICObject>(0, "act", "f.c"));
    model.addState(std::move(from));
    model.addConnection(std::move(connection));

    // Each kind holds a different name, so a button that opened the wrong list would be noticed by
    // its first cell.
    const std::pair<const char*, const char*> buttons[] = {
        {"InMsList", "in"}, {"OutMsList", "out"}, {"ActionList", "act"}};
    for (const auto& [button, first] : buttons) {
        SCOPED_TRACE(button);
        ModalScript script;
        script.then("InMsgView", [&](QDialog& d) {
            EXPECT_EQ(d.parentWidget(), view.get());
            const QAbstractItemModel& rows = *static_cast<InMsgView&>(d).table()->model();
            ASSERT_EQ(rows.rowCount(), 1);
            EXPECT_EQ(rows.data(rows.index(0, 0)).toString(), first);
        });
        trigger(button);
        EXPECT_EQ(script.opened, QStringList({"InMsgView"}));
    }
    EXPECT_EQ(modifiedFlag, 0);
}

}  // namespace
