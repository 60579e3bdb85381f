// The state information dialog, opened from the canvas in mode 5 and driven by the modal hook.
#include <QLineEdit>
#include <QPushButton>

#include "canvasfixture.h"
#include "editor/sinfodlg.h"
#include "platform/modal.h"

namespace {

class StateInfo : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        state = addState(7, 120, 120);
        other = addState(9, 250, 120);
        select("SNS");
    }
    // Presses on the state, types into "StateID" and presses the button; returns what the
    // edit line showed when the dialog opened ("-" when no dialog opened).
    QString edit(const QString& typed, const char* buttonName = "OkBtn") {
        QString shown = "-";
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            auto* line = d.findChild<QLineEdit*>("StateID");
            auto* button = d.findChild<QPushButton*>(buttonName);
            ASSERT_TRUE(line && button);
            shown = line->text();
            line->clear();
            QTest::keyClicks(line, typed);
            button->click();
        });
        click(125, 110);
        return shown;
    }
    State* state = nullptr;
    State* other = nullptr;
};

TEST_F(StateInfo, TypedNumberReplacesTheIdAndRepaints) {
    EXPECT_EQ(status(), "Specify State Attributes");
    const QImage before = viewport()->grab().toImage();
    EXPECT_EQ(edit(" 12"), "7");
    EXPECT_EQ(state->stateId, 12);
    EXPECT_EQ(modifiedFlag, 1);
    settle();
    const QImage after = viewport()->grab().toImage();
    EXPECT_NE(before.copy(105, 105, 30, 30), after.copy(105, 105, 30, 30));
}

// OK on the id the state has changes nothing, so there is nothing to save.
TEST_F(StateInfo, OkWithoutChangeLeavesTheModifiedFlag) {
    EXPECT_EQ(edit("7"), "7");
    EXPECT_EQ(state->stateId, 7);
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_EQ(edit("abc"), "7");  // no number: the id stays
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(StateInfo, TypingRightAwayReplacesTheShownId) {
    // The user opens the dialog and types at once into the field that holds the focus.
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        auto* line = d.findChild<QLineEdit*>("StateID");
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == line; },
                                    testsupport::waitMilliseconds));
        QTest::keyClicks(line, "12");
        QTest::keyClick(line, Qt::Key_Return);
    });
    click(125, 110);
    EXPECT_EQ(state->stateId, 12);
}

TEST_F(StateInfo, ScanRules) {
    const struct {
        const char* typed;
        int16_t id;
    } cases[] = {
        {"  12", 12},     {"12abc", 12},      {"abc", 7},
        {"", 7},          {"-3", -3},         {"+5", 5},
        {"\t 4 2", 4},    {"- 3", 7},         {"9", 9} /* another state's id is accepted */,
        {"32767", 32767}, {"-32768", -32768},
    };
    for (const auto& c : cases) {
        state->stateId = 7;
        edit(c.typed);
        EXPECT_EQ(state->stateId, c.id) << '"' << c.typed << '"';
    }
}

TEST_F(StateInfo, NumberOutsideSixteenBitsIsRefusedWithAMessage) {
    for (const char* typed : {"32768", "-32769", "999999999999"}) {
        prompts.records.clear();
        modifiedFlag = 0;
        bool stillOpen = false;
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            auto* line = d.findChild<QLineEdit*>("StateID");
            line->setText(typed);
            d.findChild<QPushButton*>("OkBtn")->click();
            stillOpen = d.isVisible();
        });
        click(120, 120);
        EXPECT_TRUE(stillOpen) << typed;
        EXPECT_EQ(state->stateId, 7) << typed;
        EXPECT_EQ(modifiedFlag, 0) << typed;
        ASSERT_EQ(prompts.records.size(), 1u) << typed;
        EXPECT_EQ(prompts.records[0].caption, "Error");
    }
}

TEST_F(StateInfo, CancelChangesNothing) {
    edit("12", "CancelBtn");
    EXPECT_EQ(state->stateId, 7);
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(StateInfo, PressOffAnyStateOpensNothing) {
    int opened = 0;
    tarvel::ScopedModalHook hook([&](QDialog&) { ++opened; });
    click(120, 136);  // 16 units below the centre
    select("SNS");
    view->menuAttrib();
    click(400, 400);
    EXPECT_EQ(opened, 0);
}

TEST(SInfoDlgResource, MissingResourceGivesOkZero) {
    QTemporaryDir empty;
    tarvel::setResourceSearchDirs({empty.path()});
    State s(7, 0, 0);
    bool ok = true;
    SInfoDlg dialog(nullptr, ok, s.stateId);
    EXPECT_EQ(ok, 0);
    tarvel::setResourceSearchDirs({});
}

}  // namespace
