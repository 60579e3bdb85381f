// The output message dialog on a transition, driven through its form.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "app/appstate.h"
#include "dialogdriver.h"
#include "dialogs/otmssdlg.h"
#include "dialogs/transitioncommands.h"
#include "model/onetrans.h"

using namespace driver;

namespace {

// Drives the output message dialog through its fields and buttons and then looks at what reached
// the transition. open() is one complete visit: the handler acts on the shown dialog, and the
// result is returned after it has closed. Edits appear in the dialog's lists at once but reach the
// transition with OK, so list lines are checked inside the handler and trans after it. A message
// and its IC lie at the same position of two vectors, outMessages and outICs, and share one line
// of OutList2. trans, modifiedFlag and the prompt records outlive a visit, so tests with several
// visits reset what they check.
class OutputMessageDialog : public DialogTest {
protected:
    int open(std::function<void(QDialog&)> act) {
        ModalScript script;
        script.then("OutMD", std::move(act));
        // The two zeros pick the first connection and its first transition, the one trans refers
        // to. A handler that does not close the dialog itself ends in Rejected.
        const int result = editOutputMessages(nullptr, diagram.document, 0, 0);
        // Without this, a dialog that did not open would let a test pass with its handler unrun.
        EXPECT_EQ(script.opened, QStringList({"OutMD"}));
        return result;
    }
    // Types the message fields; the type and the IC id field are left as they are.
    void addMessage(QDialog& d, const QString& name, const QString& icName, const QString& param) {
        // An empty text is typed too, so it clears whatever a selection or a refused Add left in
        // the field.
        type(d, "EnterItem2", name);
        type(d, "icnameEdit", icName);
        type(d, "paramEdit", param);
        press(d, "addMsg");
    }
    void addAction(QDialog& d, const QString& name, const QString& file, const QString& params) {
        type(d, "EnterItem3", name);
        type(d, "fileEdit", file);
        type(d, "actParaEdit", params);
        press(d, "addAction");
    }
    // Writes past the dialog and its checks, so a test can store what the form would refuse. The
    // IC and the message are added together to keep their positions equal; the id belongs to the
    // IC, the flag to the message.
    void addStored(const char* name, int16_t icId, const char* icName, int16_t flag,
                   const char* otherInfo) {
        trans.appendOutIC(std::make_unique<ICObject>(icId, icName, ""));
        trans.appendOutMessage(std::make_unique<ICObject>(0, name, otherInfo, flag));
    }
    static QStringList entries(QComboBox& box) {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i) {
            texts << box.itemText(i);
        }
        return texts;
    }
    Diagram diagram;
    // Refers into diagram, which must therefore be declared first. Assigning to trans changes the
    // transition inside the diagram, not the reference.
    OneTrans& trans = diagram.addTransition();
};

TEST_F(OutputMessageDialog, OpensOnBroadcastWithADisabledIdAndMin) {
    open([&](QDialog& d) {
        QComboBox& types = combo(d, "mtypeCombo");
        // The position in this list is the type number used by the other tests, so 2 is the
        // broadcast the dialog opens with.
        EXPECT_EQ(entries(types),
                  QStringList({"Specify an existing IC id", "Send to a new IC",
                               "Broadcast to all ICs", "Contended by all ICs",
                               "Broadcast to selected ICs", "Contended by Selected ICs"}));
        EXPECT_EQ(types.currentText(), "Broadcast to all ICs");
        EXPECT_EQ(edit(d, "icidEdit").text(), "-1");
        EXPECT_FALSE(edit(d, "icidEdit").isEnabled());
        EXPECT_EQ(entries(combo(d, "fuzzyCombo")), QStringList({"Min", "Max", "Average"}));
        EXPECT_EQ(combo(d, "fuzzyCombo").currentText(), "Min");
        EXPECT_EQ(list(d, "OutList2").count(), 0);
        EXPECT_EQ(list(d, "OutList3").count(), 0);
    });
}

TEST_F(OutputMessageDialog, ChoosingATypeSetsTheIcIdField) {
    // For types 1 to 5 the field shows 1 minus the type and is locked: type 4 gives 1 - 4 = -3.
    // Type 0 has no code, so the field is emptied and opened for an id.
    const struct {
        int type;
        const char* text;
        bool enabled;
    } cases[] = {{0, "", true},    {1, "0", false},  {2, "-1", false},
                 {3, "-2", false}, {4, "-3", false}, {5, "-4", false}};
    open([&](QDialog& d) {
        for (const auto& c : cases) {
            // setText also works on a disabled field, so an old text left standing would be seen
            // for the locked types as well.
            edit(d, "icidEdit").setText("99");  // whatever it held before
            choose(d, "mtypeCombo", c.type);
            EXPECT_EQ(edit(d, "icidEdit").text(), c.text) << c.type;
            EXPECT_EQ(edit(d, "icidEdit").isEnabled(), c.enabled) << c.type;
        }
    });
}

TEST_F(OutputMessageDialog, BroadcastTypeStaysChosenForTheNextMessage) {
    open([&](QDialog& d) {
        addMessage(d, "m1", "", "p");
        // A line reads name, IC id, IC name, flag, fuzzy choice, parameter. Here that is m1, -1,
        // #null, 1, 0 and p.
        EXPECT_EQ(lines(d, "OutList2"), QStringList({"m1 -1 #null 1 0 p"}));
        // The type stays chosen and the IC id field shows its code again.
        EXPECT_EQ(combo(d, "mtypeCombo").currentIndex(), 2);
        EXPECT_EQ(edit(d, "icidEdit").text(), "-1");
        EXPECT_FALSE(edit(d, "icidEdit").isEnabled());

        addMessage(d, "m2", "", "");
        // With no parameter the line still ends in the blank that follows the fuzzy number.
        EXPECT_EQ(lines(d, "OutList2"), QStringList({"m1 -1 #null 1 0 p", "m2 -1 #null 1 0 "}));
        EXPECT_TRUE(prompts.records.empty());

        // A concrete IC: the field is emptied for the next id, as choosing the type does.
        choose(d, "mtypeCombo", 0);
        type(d, "icidEdit", "5");
        addMessage(d, "m3", "", "");
        EXPECT_EQ(edit(d, "icidEdit").text(), "");
        EXPECT_TRUE(edit(d, "icidEdit").isEnabled());
        choose(d, "mtypeCombo", 4);
        addMessage(d, "m4", "", "");
        addMessage(d, "m5", "", "");
        // The first two lines were checked above. m3 shows that a real id without a name also gets
        // "#null", and m5 that type 4 stayed chosen after m4.
        EXPECT_EQ(lines(d, "OutList2").mid(2),
                  QStringList({"m3 5 #null 1 0 ", "m4 -3 #null 1 0 ", "m5 -3 #null 1 0 "}));
        press(d, "okClicked");
    });
    EXPECT_TRUE(prompts.records.empty());
    // Five messages need five ICs, also where several lines name the same one.
    ASSERT_EQ(trans.outICs.size(), 5u);
    ASSERT_EQ(trans.outMessages.size(), 5u);
    // One line is split over two objects: the IC takes id and name, with an empty text and flag
    // -1, while the message takes name, flag, fuzzy choice and parameter.
    const ICObject& ic = *trans.outICs[0];
    EXPECT_EQ(ic.id, -1);
    EXPECT_EQ(ic.name, "#null");
    EXPECT_EQ(ic.otherInfo, "");
    EXPECT_EQ(ic.flag, -1);
    const ICObject& m = *trans.outMessages[0];
    EXPECT_EQ(m.name, "m1");
    EXPECT_EQ(m.otherInfo, "0 p");
    EXPECT_EQ(m.flag, 1);
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(trans.outMessages[1]->otherInfo, "0 ");
    EXPECT_EQ(modifiedFlag, 1);
}

TEST_F(OutputMessageDialog, ExistingIcLineAndItsSelectionShowTypeZero) {
    open([&](QDialog& d) {
        choose(d, "mtypeCombo", 0);
        type(d, "icidEdit", "5");
        // The parameter may hold blanks because it is the last part of the line.
        addMessage(d, "m2", "ic5", "x y");
        EXPECT_EQ(lines(d, "OutList2"), QStringList({"m2 5 ic5 1 0 x y"}));
        choose(d, "mtypeCombo", 3);
        choose(d, "fuzzyCombo", 2);
        addMessage(d, "m3", "", "");
        EXPECT_EQ(lines(d, "OutList2").last(), "m3 -2 #null 1 2 ");

        // Id 5 is none of the type codes, so the line is shown as type 0.
        select(d, "OutList2", 0);
        EXPECT_EQ(combo(d, "mtypeCombo").currentText(), "Specify an existing IC id");
        EXPECT_EQ(combo(d, "fuzzyCombo").currentIndex(), 0);
        EXPECT_EQ(edit(d, "EnterItem2").text(), "m2");
        EXPECT_EQ(edit(d, "icidEdit").text(), "5");
        EXPECT_EQ(edit(d, "icnameEdit").text(), "ic5");
        EXPECT_EQ(edit(d, "paramEdit").text(), "x y");
        // Choosing type 3 above locked the field. Showing a line of type 0 does not open it, as
        // choosing type 0 by hand would.
        EXPECT_FALSE(edit(d, "icidEdit").isEnabled());  // selection keeps the field's state

        select(d, "OutList2", 1);
        EXPECT_EQ(combo(d, "mtypeCombo").currentIndex(), 3);
        EXPECT_EQ(combo(d, "fuzzyCombo").currentText(), "Average");
        // The stored name is shown as it is, not turned back into an empty field.
        EXPECT_EQ(edit(d, "icnameEdit").text(), "#null");
        EXPECT_EQ(edit(d, "paramEdit").text(), "");
    });
}

TEST_F(OutputMessageDialog, IdsOutsideTheTypeCodesReadBackAsTypeZero) {
    // The codes run from 0 down to -4. -5 lies just outside and reads as an ordinary id, while 0
    // is the code of type 1.
    addStored("far", -5, "x", 1, "0 ");
    addStored("new", 0, "#null", 1, "0 ");
    open([&](QDialog& d) {
        select(d, "OutList2", 0);
        EXPECT_EQ(combo(d, "mtypeCombo").currentIndex(), 0);
        select(d, "OutList2", 1);
        EXPECT_EQ(combo(d, "mtypeCombo").currentIndex(), 1);
    });
}

TEST_F(OutputMessageDialog, StoredFlagOtherThanOneSurvivesOk) {
    // The 4 is the flag and the 1 after it the fuzzy choice. Messages added in the dialog get flag
    // 1, so a 4 after OK can only come from the stored message.
    addStored("m", 3, "ic3", 4, "1 x");
    open([&](QDialog& d) {
        EXPECT_EQ(lines(d, "OutList2"), QStringList({"m 3 ic3 4 1 x"}));
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.outMessages.size(), 1u);
    EXPECT_EQ(trans.outMessages[0]->flag, 4);
    EXPECT_EQ(trans.outMessages[0]->otherInfo, "1 x");
    EXPECT_EQ(trans.outICs[0]->id, 3);
    EXPECT_EQ(trans.outICs[0]->name, "ic3");
}

TEST_F(OutputMessageDialog, MessagesAndTheirIcsStayPairedAfterOk) {
    addStored("kept", 9, "ic9", 1, "1 k");
    open([&](QDialog& d) {
        addMessage(d, "m1", "", "a");
        choose(d, "mtypeCombo", 0);
        type(d, "icidEdit", "7");
        addMessage(d, "m2", "ic7", "b");
        // Type 0 stays chosen after the last Add and the id field is open and empty, so the type
        // need not be chosen again.
        type(d, "icidEdit", "8");
        addMessage(d, "m3", "ic8", "c");
        // The lines are kept, m1, m2, m3, so row 2 is m2. After the delete m3 moves up to row 2
        // and is the selected line.
        select(d, "OutList2", 2);
        press(d, "deleteMsg");
        EXPECT_EQ(selectedRow(d, "OutList2"), 2);
        press(d, "okClicked");
    });
    // Were the message removed without its IC, m3 would end up beside ic7.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"kept", "ic9"}, {"m1", "#null"}, {"m3", "ic8"}};
    ASSERT_EQ(trans.outMessages.size(), expected.size());
    ASSERT_EQ(trans.outICs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(trans.outMessages[i]->name, expected[i].first);
        EXPECT_EQ(trans.outICs[i]->name, expected[i].second);
    }
    EXPECT_EQ(trans.outICs[0]->id, 9);
    EXPECT_EQ(trans.outICs[1]->id, -1);
    EXPECT_EQ(trans.outICs[2]->id, 8);
}

TEST_F(OutputMessageDialog, ActionsWithTheirChecks) {
    open([&](QDialog& d) {
        addAction(d, "a1", "f.c", "x y");
        // File name and parameters are joined by one blank and stored together as the action's
        // otherInfo.
        EXPECT_EQ(lines(d, "OutList3"), QStringList({"a1 f.c x y"}));
        EXPECT_EQ(edit(d, "EnterItem3").text(), "");
        EXPECT_EQ(edit(d, "fileEdit").text(), "");
        EXPECT_EQ(edit(d, "actParaEdit").text(), "");
        // A file name left out or of two words is refused with a report; the fields stay.
        for (const char* file : {"", "  ", "f g", "f\tg"}) {
            addAction(d, "a2", file, "z");
            EXPECT_EQ(edit(d, "EnterItem3").text(), "a2") << file;
            EXPECT_EQ(edit(d, "fileEdit").text(), file);
            EXPECT_EQ(edit(d, "actParaEdit").text(), "z");
        }
        EXPECT_EQ(list(d, "OutList3").count(), 1);
        // The file name is good this time, so the report that follows is about the name of two
        // words.
        addAction(d, "a b", "f.c", "");
        // Four refused file names, then one refused action name, in the order they were tried.
        EXPECT_EQ(errors(),
                  QStringList({"Invalid File Name!", "Invalid File Name!", "Invalid File Name!",
                               "Invalid File Name!", "Invalid Action Name!"}));
        // Blanks around the name and the file name are cut off. The blank at the end of "a3 g.c "
        // is the separator before the empty parameters.
        addAction(d, "  a3 ", " g.c ", "");
        EXPECT_EQ(lines(d, "OutList3"), QStringList({"a1 f.c x y", "a3 g.c "}));
        // The stored text is split at its first blank, so "f.c x y" gives the file f.c and the
        // parameters "x y".
        select(d, "OutList3", 0);
        EXPECT_EQ(edit(d, "EnterItem3").text(), "a1");
        EXPECT_EQ(edit(d, "fileEdit").text(), "f.c");
        EXPECT_EQ(edit(d, "actParaEdit").text(), "x y");
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.actions.size(), 2u);
    const ICObject& a = *trans.actions[0];
    EXPECT_EQ(a.name, "a1");
    EXPECT_EQ(a.otherInfo, "f.c x y");
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(a.flag, -1);
    EXPECT_EQ(trans.actions[1]->otherInfo, "g.c ");
}

TEST_F(OutputMessageDialog, MessageNameAndIcIdChecks) {
    open([&](QDialog& d) {
        addMessage(d, "two words", "", "");
        addMessage(d, "", "", "");
        choose(d, "mtypeCombo", 0);
        // An id of two words counts as not given and gets the same report as the blank one below.
        // 40000 is a number but out of range, which has a report of its own.
        type(d, "icidEdit", "1 2");
        addMessage(d, "m", "", "");
        type(d, "icidEdit", "  ");
        addMessage(d, "m", "", "");
        type(d, "icidEdit", "40000");
        addMessage(d, "m", "", "");
        // None of the five attempts so far may have left a line.
        EXPECT_EQ(list(d, "OutList2").count(), 0);
        type(d, "icidEdit", "abc");  // not a number: 0, a new IC
        addMessage(d, "m", "", "");
        // The lowest id allowed, with a blank in front that must be cut off.
        type(d, "icidEdit", " -32768");
        addMessage(d, "n", "ic", "");
        EXPECT_EQ(lines(d, "OutList2"), QStringList({"m 0 #null 1 0 ", "n -32768 ic 1 0 "}));
    });
    EXPECT_EQ(errors(), QStringList({"Invalid Message Name!", "Invalid Message Name!",
                                     "Please specify IC ID", "Please specify IC ID",
                                     "The IC ID must lie between -32768 and 32767!"}));
}

// OK on what the dialog was opened with changes nothing: nothing to save.
TEST_F(OutputMessageDialog, OkWithoutAChangeLeavesTheModifiedFlag) {
    open([&](QDialog& d) {
        addMessage(d, "m", "lamp", "p");
        addAction(d, "a", "f.c", "1 2");
        press(d, "okClicked");
    });
    ASSERT_EQ(modifiedFlag, 1);
    // The first visit set the flag. Clearing it by hand lets the second visit show whether OK
    // alone sets it again.
    modifiedFlag = 0;
    EXPECT_EQ(open([&](QDialog& d) { press(d, "okClicked"); }), QDialog::Accepted);
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_EQ(trans.outMessages.size(), 1u);
    EXPECT_EQ(trans.actions.size(), 1u);
}

// Only an IC name left out becomes "#null"; one that is not a single word is refused and
// what the user typed stays in the fields.
TEST_F(OutputMessageDialog, IcNameIsOneWordOrLeftOut) {
    const struct {
        const char* label;
        QString icName;
        const char* line;  // null: refused
    } cases[] = {
        {"left out", "", "m -1 #null 1 0 p"},
        {"blanks only", "   ", "m -1 #null 1 0 p"},
        {"one word with blanks around", " ic7 ", "m -1 ic7 1 0 p"},
        {"two names", "two names", nullptr},
        {"tab inside", "ic\tseven", nullptr},
        {"tab after", "ic7\t", nullptr},
    };
    // Blanks around the name are cut off but tabs are not: " ic7 " is stored as ic7, while "ic7\t"
    // still holds its tab and is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.records.clear();
        // The handler does not press OK, so nothing is stored and the next case begins with an
        // empty list.
        open([&](QDialog& d) {
            choose(d, "mtypeCombo", 2);
            addMessage(d, "m", c.icName, "p");
            if (c.line) {
                EXPECT_EQ(lines(d, "OutList2"), QStringList({c.line}));
                // An accepted Add empties the fields, whereas a refused one leaves them as typed.
                EXPECT_EQ(edit(d, "icnameEdit").text(), "");
            } else {
                EXPECT_EQ(list(d, "OutList2").count(), 0);
                EXPECT_EQ(edit(d, "EnterItem2").text(), "m");
                EXPECT_EQ(edit(d, "icidEdit").text(), "-1");
                EXPECT_EQ(edit(d, "icnameEdit").text(), c.icName);
                EXPECT_EQ(edit(d, "paramEdit").text(), "p");
            }
        });
        EXPECT_EQ(errors(), c.line ? QStringList() : QStringList({"Invalid IC Name!"}));
    }
}

TEST_F(OutputMessageDialog, CancelLeavesTheTransitionUnchanged) {
    // Both lists start with one entry, so that a delete as well as an Add has to be undone in
    // each.
    addStored("m", -1, "#null", 1, "0 p");
    trans.appendAction(std::make_unique<ICObject>(0, "a", "f.c"));
    EXPECT_EQ(open([&](QDialog& d) {
                  addMessage(d, "x", "", "");
                  select(d, "OutList2", 0);
                  press(d, "deleteMsg");
                  select(d, "OutList3", 0);
                  press(d, "deleteAction");
                  addAction(d, "b", "g.c", "");
                  press(d, "cancelClicked");
              }),
              QDialog::Rejected);
    ASSERT_EQ(trans.outMessages.size(), 1u);
    EXPECT_EQ(trans.outMessages[0]->name, "m");
    // Deleting the message line took its IC from the dialog's list, so Cancel must leave the
    // stored IC alone too.
    ASSERT_EQ(trans.outICs.size(), 1u);
    ASSERT_EQ(trans.actions.size(), 1u);
    EXPECT_EQ(trans.actions[0]->otherInfo, "f.c");
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(OutputMessageDialog, EnterInAFieldPressesItsAddElsewhereOk) {
    const struct {
        const char* field;
        const char* list;
    } fields[] = {{"EnterItem2", "OutList2"}, {"icnameEdit", "OutList2"},
                  {"paramEdit", "OutList2"},  {"EnterItem3", "OutList3"},
                  {"fileEdit", "OutList3"},   {"actParaEdit", "OutList3"}};
    open([&](QDialog& d) {
        int n = 0;
        for (const auto& f : fields) {
            // Every round has its own name, n1 to n6, so the last line tells whether this round's
            // Enter added it.
            const QString name = QString("n%1").arg(++n);
            // The field under test is not always the one that Add requires, so the required ones
            // are filled first: a message needs a name, an action a name and a file.
            if (QString(f.list) == "OutList2") {
                type(d, "EnterItem2", name);
            } else {
                type(d, "EnterItem3", name);
                type(d, "fileEdit", "f.c");
            }
            QTest::keyClick(&edit(d, f.field), Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << f.field;
            EXPECT_TRUE(lines(d, f.list).last().startsWith(name + " ")) << f.field;
        }
        // The id field can be typed in with type 0; the broadcast type used until now keeps it
        // locked.
        choose(d, "mtypeCombo", 0);
        type(d, "EnterItem2", "m");
        type(d, "icidEdit", "7");
        // The keypad's Enter is a key of its own in Qt and must act like Return.
        QTest::keyClick(&edit(d, "icidEdit"), Qt::Key_Enter);
        EXPECT_EQ(lines(d, "OutList2").last(), "m 7 #null 1 0 ");

        // Refused by Add's check: the report, the dialog stays open with the text.
        type(d, "EnterItem2", "half typed");
        QTest::keyClick(&edit(d, "EnterItem2"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(edit(d, "EnterItem2").text(), "half typed");
        // Text left here would count as typed and make OK ask a question before closing.
        edit(d, "EnterItem2").clear();

        // Anywhere else Enter presses OK.
        list(d, "OutList3").setFocus();
        QTest::keyClick(&list(d, "OutList3"), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    // n1 to n3 and m are the messages, n4 to n6 the actions.
    EXPECT_EQ(trans.outMessages.size(), 4u);
    EXPECT_EQ(trans.actions.size(), 3u);
    EXPECT_EQ(errors(), QStringList({"Invalid Message Name!"}));
    EXPECT_EQ(modifiedFlag, 1);
}

TEST_F(OutputMessageDialog, OkAsksBeforeWhatWasTypedIsLost) {
    using tarvel::Answer;
    const struct {
        const char* label;
        Answer answer;
        QString file;
        bool closes;
        int messages, actions;  // lines once the answer is acted on
        QStringList errors;
    } cases[] = {
        {"Yes adds both, then OK", Answer::Yes, "f.c", true, 1, 1, {}},
        {"No closes without them", Answer::No, "f.c", true, 0, 0, {}},
        {"Cancel goes back to the dialog", Answer::Cancel, "f.c", false, 0, 0, {}},
        {"Yes with a refused action adds the message and stays",
         Answer::Yes,
         "",
         false,
         1,
         0,
         {"Invalid File Name!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A case that closed with Yes has stored its lines, so the transition is emptied before
        // the next one. trans still refers to the same transition afterwards.
        trans = OneTrans();
        prompts.records.clear();
        // One answer is enough: the message and the action are asked about in a single question.
        prompts.answers = {c.answer};
        const int result = open([&](QDialog& d) {
            // The blanks are there to be cut off: the question names the message as m1.
            type(d, "EnterItem2", " m1 ");
            type(d, "EnterItem3", "a1");
            type(d, "fileEdit", c.file);
            press(d, "okClicked");
            EXPECT_EQ(d.isVisible(), !c.closes);
            if (!c.closes) {
                EXPECT_EQ(list(d, "OutList2").count(), c.messages);
                EXPECT_EQ(list(d, "OutList3").count(), c.actions);
                // The action's fields survive both ways of staying open, after Cancel and after
                // the refused file name.
                EXPECT_EQ(edit(d, "EnterItem3").text(), "a1");
            }
        });
        // Where the dialog stayed open the handler does not press OK again, so the visit ends as
        // Rejected.
        EXPECT_EQ(result, c.closes ? QDialog::Accepted : QDialog::Rejected);
        // The question comes first and the reports after it, so record 0 is the question and
        // record 1 the first error.
        ASSERT_EQ(prompts.records.size(), 1u + c.errors.size());
        EXPECT_EQ(prompts.records[0].caption, "Exit Dialog");
        EXPECT_EQ(prompts.records[0].text, "Add what you typed?\nMessage: m1\nAction: a1");
        EXPECT_EQ(prompts.records[0].buttons, tarvel::Buttons::YesNoCancel);
        EXPECT_EQ(prompts.records[0].defaultAnswer, Answer::Yes);
        for (int i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(prompts.records[1 + i].caption, "Error");
            EXPECT_EQ(QString::fromStdString(prompts.records[1 + i].text), c.errors[i]);
        }
        if (c.closes) {
            EXPECT_EQ(trans.outMessages.size(), static_cast<std::size_t>(c.messages));
            // What Yes adds must arrive as a pair, with one IC for each message.
            EXPECT_EQ(trans.outICs.size(), static_cast<std::size_t>(c.messages));
            EXPECT_EQ(trans.actions.size(), static_cast<std::size_t>(c.actions));
        }
    }
}

TEST_F(OutputMessageDialog, FieldsThatRepeatALineOrWereLeftAsFilledAreNotTyped) {
    addStored("m", 5, "ic5", 1, "0 p");
    trans.appendAction(std::make_unique<ICObject>(0, "a", "f.c x"));
    const struct {
        const char* label;
        std::function<void(QDialog&)> act;
    } cases[] = {
        {"nothing touched", [](QDialog&) {}},
        {"selected lines",
         [](QDialog& d) {
             // Selecting fills the fields with the texts of the lines, which must not be taken for
             // something new.
             select(d, "OutList2", 0);
             select(d, "OutList3", 0);
         }},
        {"a type and a fuzzy choice only",
         [](QDialog& d) {
             // Type, id and fuzzy choice do not make a message without a name, so OK closes
             // without asking.
             choose(d, "mtypeCombo", 0);
             type(d, "icidEdit", "9");
             choose(d, "fuzzyCombo", 1);
         }},
        {"just added",
         [](QDialog& d) {
             // Add empties the name field again, so nothing is left to ask about.
             type(d, "EnterItem2", "n");
             press(d, "addMsg");
         }},
        {"the line now selected after a delete",
         [](QDialog& d) {
             select(d, "OutList3", 0);
             press(d, "deleteAction");
         }},
    };
    // The transition is not reset between the cases. The delete removes the only action and
    // therefore stands last: a later case could not select one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.records.clear();
        EXPECT_EQ(open([&](QDialog& d) {
                      c.act(d);
                      press(d, "okClicked");
                  }),
                  QDialog::Accepted);
        EXPECT_TRUE(prompts.records.empty());
    }
}

TEST_F(OutputMessageDialog, ReplaceChangesTheSelectedLineInPlace) {
    addStored("first", -1, "#null", 1, "0 ");
    addStored("many", 3, "ic3", 4, "1 x");  // a flag the dialog never sets itself
    addStored("last", -1, "#null", 1, "0 ");
    trans.appendAction(std::make_unique<ICObject>(0, "a1", "f.c"));
    trans.appendAction(std::make_unique<ICObject>(0, "a2", "g.c"));
    open([&](QDialog& d) {
        press(d, "replaceMsg");  // nothing selected: nothing happens
        // Selecting fills the fields from the line, so those not typed over below, here the IC
        // name, go back into it as they were.
        select(d, "OutList2", 1);
        type(d, "EnterItem2", "many2");
        choose(d, "mtypeCombo", 3);
        choose(d, "fuzzyCombo", 2);
        type(d, "paramEdit", "y");
        press(d, "replaceMsg");
        // -2 is the code of type 3 and 2 the position of the fuzzy choice. The name ic3 and the
        // flag 4 are kept from the old line, and the neighbours stay as they were.
        EXPECT_EQ(lines(d, "OutList2"),
                  QStringList({"first -1 #null 1 0 ", "many2 -2 ic3 4 2 y", "last -1 #null 1 0 "}));
        EXPECT_EQ(selectedRow(d, "OutList2"), 1);
        // Replace leaves the fields filled, unlike Add, which empties them.
        EXPECT_EQ(edit(d, "EnterItem2").text(), "many2");

        type(d, "EnterItem2", "");  // Add's checks hold
        press(d, "replaceMsg");
        // The refused Replace must leave the line whole.
        EXPECT_EQ(lines(d, "OutList2")[1], "many2 -2 ic3 4 2 y");
        type(d, "EnterItem2", "many2");  // as the line shows it again: nothing typed at OK

        select(d, "OutList3", 0);
        type(d, "fileEdit", "h.c");
        type(d, "actParaEdit", "1 2");
        press(d, "replaceAction");
        // The untouched "a2 g.c" has no blank at its end because it was stored that way. The lines
        // are not rebuilt from the fields.
        EXPECT_EQ(lines(d, "OutList3"), QStringList({"a1 h.c 1 2", "a2 g.c"}));
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.outMessages.size(), 3u);
    EXPECT_EQ(trans.outMessages[1]->name, "many2");
    EXPECT_EQ(trans.outMessages[1]->flag, 4);
    EXPECT_EQ(trans.outMessages[1]->otherInfo, "2 y");
    EXPECT_EQ(trans.outICs[1]->id, -2);
    EXPECT_EQ(trans.outICs[1]->name, "ic3");
    ASSERT_EQ(trans.actions.size(), 2u);
    EXPECT_EQ(trans.actions[0]->otherInfo, "h.c 1 2");
    // The empty name gave the only report. The Replace with nothing selected gave none.
    EXPECT_EQ(errors(), QStringList({"Invalid Message Name!"}));
}

TEST_F(OutputMessageDialog, DeleteShowsTheLineNowSelected) {
    addStored("m1", 5, "ic5", 1, "1 p");
    addStored("m2", -2, "#null", 1, "2 q");
    trans.appendAction(std::make_unique<ICObject>(0, "a1", "f.c x"));
    trans.appendAction(std::make_unique<ICObject>(0, "a2", "g.c y"));
    open([&](QDialog& d) {
        // After the delete m2 moves up to row 0 and is selected, and the fields follow: -2 shows
        // as type 3, and "2 q" as fuzzy choice 2 with the parameter q.
        select(d, "OutList2", 0);
        press(d, "deleteMsg");
        EXPECT_EQ(edit(d, "EnterItem2").text(), "m2");
        EXPECT_EQ(edit(d, "icidEdit").text(), "-2");
        EXPECT_EQ(combo(d, "mtypeCombo").currentIndex(), 3);
        EXPECT_EQ(combo(d, "fuzzyCombo").currentIndex(), 2);
        EXPECT_EQ(edit(d, "paramEdit").text(), "q");
        // The list is empty now, so there is no line to show. The texts are cleared but type 3
        // stays chosen.
        press(d, "deleteMsg");
        EXPECT_EQ(edit(d, "EnterItem2").text(), "");
        EXPECT_EQ(edit(d, "paramEdit").text(), "");
        EXPECT_EQ(edit(d, "icidEdit").text(), "-2");  // the type's code, ready for the next Add

        select(d, "OutList3", 0);
        press(d, "deleteAction");
        EXPECT_EQ(edit(d, "EnterItem3").text(), "a2");
        EXPECT_EQ(edit(d, "fileEdit").text(), "g.c");
        EXPECT_EQ(edit(d, "actParaEdit").text(), "y");
        press(d, "deleteAction");
        EXPECT_EQ(edit(d, "EnterItem3").text(), "");
        EXPECT_EQ(edit(d, "fileEdit").text(), "");
    });
}

TEST_F(OutputMessageDialog, InputBeyondTheLimitsIsRefusedWithAReport) {
    // 99 characters are the most a single text may have, so the pair w99 and w100 stands on both
    // sides of that limit.
    const QString w99(99, 'w');
    const QString w100(100, 'w');
    // A case with a message name tests the message fields, one without it the action fields. A
    // null error means the input has to be accepted.
    struct Case {
        const char* label;
        QString name, icName, param, action, file, actParams;
        const char* error;
    };
    // The longest message is 99 for the name, 14 for " -1 #null 1 0 " and 36 for the parameter,
    // 149 together. The refused one has 60 + 4 + 60 + 5 + 21 = 150. U+0100 is the first character
    // past Latin-1, which ends at U+00FF.
    const Case cases[] = {
        {"longest message", w99, "", QString(36, 'p'), "", "", "", nullptr},
        {"message name", w100, "", "", "", "", "",
         "The message name is longer than 99 characters!"},
        {"IC name", "m", w100, "", "", "", "", "The IC name is longer than 99 characters!"},
        {"parameter", "m", "", w100, "", "", "",
         "The message parameter is longer than 99 characters!"},
        {"message line", QString(60, 'n'), QString(60, 'i'), QString(21, 'p'), "", "", "",
         "The message line would be longer than 149 characters!"},
        {"IC name outside Latin-1", "m", QString::fromUtf8("\u0100"), "", "", "", "",
         "The IC name holds a character outside Latin-1, which cannot be stored!"},
        {"longest action", "", "", "", QString(49, 'a'), QString(50, 'f'), QString(48, 'x'),
         nullptr},
        {"action name", "", "", "", w100, "f", "", "The action name is longer than 99 characters!"},
        {"file name", "", "", "", "a", w100, "", "The file name is longer than 99 characters!"},
        {"action info", "", "", "", "a", QString(50, 'f'), QString(49, 'x'),
         "The file name and the parameters are longer than 99 characters together!"},
        {"action line", "", "", "", QString(60, 'a'), QString(45, 'f'), QString(45, 'x'),
         "The action line would be longer than 149 characters!"},
        {"parameters outside Latin-1", "", "", "", "a", "f", QString::fromUtf8("\u2192"),
         "The parameter text holds a character outside Latin-1, which cannot be stored!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.records.clear();
        open([&](QDialog& d) {
            if (!c.name.isEmpty()) {
                // The type decides the id in the line, and the lengths above count on the two
                // characters of "-1".
                choose(d, "mtypeCombo", 2);
                addMessage(d, c.name, c.icName, c.param);
                EXPECT_EQ(list(d, "OutList2").count(), c.error ? 0 : 1);
            } else {
                // The longest action is 49 + 1 + 50 + 1 + 48 = 149, its file and parameters 99.
                // One more parameter character makes these 100 and is refused. The case with 60,
                // 45 and 45 keeps them at 91 but has a line of 152.
                addAction(d, c.action, c.file, c.actParams);
                EXPECT_EQ(list(d, "OutList3").count(), c.error ? 0 : 1);
            }
        });
        EXPECT_EQ(errors(), c.error ? QStringList({c.error}) : QStringList());
    }
}

TEST_F(OutputMessageDialog, StoredTextsComeBackWholeAndBrokenPairsAreNotFollowed) {
    // Neither name would pass Add's checks. Split at its blanks, the line would give "two" as the
    // name, so OK must write back the stored texts and not read them out of the line.
    addStored("two words", 5, "ic\tfive", 1, "7");
    // This message has no IC at its position. The dialog lists complete pairs, so it shows no line
    // and is gone from the transition after OK.
    trans.appendOutMessage(std::make_unique<ICObject>(0, "unpaired", "0 ", 1));
    // With 124 characters this text is beyond the 99 that Add accepts. The limits hold for what is
    // typed; a stored text must come back uncut.
    trans.appendAction(std::make_unique<ICObject>(0, "act", "f.c " + std::string(120, 'x')));
    open([&](QDialog& d) {
        EXPECT_EQ(lines(d, "OutList2"), QStringList({"two words 5 ic\tfive 1 7"}));
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.outMessages.size(), 1u);
    ASSERT_EQ(trans.outICs.size(), 1u);
    EXPECT_EQ(trans.outMessages[0]->name, "two words");
    EXPECT_EQ(trans.outMessages[0]->otherInfo, "7");
    EXPECT_EQ(trans.outMessages[0]->flag, 1);
    EXPECT_EQ(trans.outICs[0]->name, "ic\tfive");
    EXPECT_EQ(trans.outICs[0]->id, 5);
    ASSERT_EQ(trans.actions.size(), 1u);
    EXPECT_EQ(trans.actions[0]->otherInfo, "f.c " + std::string(120, 'x'));
}

}  // namespace
