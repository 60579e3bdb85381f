// A form that lacks a list box its dialog relies on stops the program, naming the condition
// and the source file.
#include <QListWidget>
#include <functional>

#include "dialogdriver.h"
#include "dialogs/inmssdlg.h"
#include "dialogs/otmssdlg.h"
#include "dialogs/stdlg.h"
#include "platform/check.h"

using namespace driver;

namespace {

// Builds the dialog, removes the control as a broken form would lack it (none when control is
// null), and runs the step.
template <class Dialog>
void withoutControl(const char* control, std::function<void(Dialog&)> step, Diagram& diagram,
                    int16_t connection) {
    bool ok = false;
    std::unique_ptr<Dialog> dialog;
    if constexpr (std::is_same_v<Dialog, STDlg>) {
        dialog = std::make_unique<STDlg>(nullptr, ok, 1, 2, diagram.document, connection);
    } else {
        dialog = std::make_unique<Dialog>(nullptr, ok, OneTrans());
    }
    if (control) {
        delete dialog->template findChild<QWidget*>(QString::fromLatin1(control));
    }
    step(*dialog);
}

class InternalChecks : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    Diagram diagram;
};

TEST_F(InternalChecks, MissingListBoxesNameTheirCondition) {
    const struct {
        const char* label;
        std::function<void()> run;
        const char* report;
    } cases[] = {
        {"transition list",
         [&] {
             withoutControl<STDlg>(
                 "TList", [](STDlg& d) { d.addItem(); }, diagram, 0);
         },
         "Expression list!=NULL, File stdlg\\.cpp"},
        {"transitions of no connection",
         [&] {
             withoutControl<STDlg>(
                 nullptr, [](STDlg& d) { d.deleteItem(); }, diagram, -1);
         },
         "Expression transList!=NULL, File stdlg\\.cpp"},
        {"input messages",
         [&] {
             withoutControl<InMessDlg>(
                 "inList", [](InMessDlg& d) { d.okClicked(); }, diagram, -1);
         },
         "Expression list!=NULL, File inmssdlg\\.cpp"},
        {"predicates at add",
         [&] {
             withoutControl<InMessDlg>(
                 "preList",
                 [](InMessDlg& d) {
                     type(d, "predEdit", "p");
                     d.addPre();
                 },
                 diagram, -1);
         },
         "Expression list!=0, File inmssdlg\\.cpp"},
        {"actions",
         [&] {
             withoutControl<OutMessDlg>(
                 "OutList3", [](OutMessDlg& d) { d.okClicked(); }, diagram, -1);
         },
         "Expression list!=NULL, File otmssdlg\\.cpp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The application's handler: the report names the file without its directory.
        EXPECT_DEATH(
            {
                tarvel::installCheckHandler();
                c.run();
            },
            std::string(c.report) + ", Line [0-9]+");
    }
}

}  // namespace
