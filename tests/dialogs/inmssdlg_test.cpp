// The input message dialog on a transition, driven through its form.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/appstate.h"
#include "dialogdriver.h"
#include "dialogs/inmssdlg.h"
#include "dialogs/transitioncommands.h"
#include "model/onetrans.h"

using namespace driver;

namespace {

// Works on one transition that lives as long as the test, so a test can open the dialog several
// times and see what the earlier run stored. trans refers into diagram and must stay declared
// after it.
class InputMessageDialog : public DialogTest {
protected:
    // Opens the dialog on trans and runs act in it; answers the dialog's result.
    int open(std::function<void(QDialog&)> act) {
        // The script lives for one run only. An act that does not press OK or Cancel leaves the
        // dialog open, and the hook then has it closed as rejected, so nothing is stored.
        ModalScript script;
        script.then("InMD", std::move(act));
        const int result = editInputMessages(nullptr, diagram.document, 0, 0);
        // Also fails if the dialog did not open at all, in which case the checks inside act would
        // have been skipped silently.
        EXPECT_EQ(script.opened, QStringList({"InMD"}));
        return result;
    }
    // Types all three fields each time, because Add keeps the fuzzy value and a refused Add keeps
    // everything; text of an earlier call would otherwise slip into this message.
    void addMessage(QDialog& d, const QString& name, const QString& fuzzy, const QString& para) {
        type(d, "nameEdit", name);
        type(d, "fuzzyEdit", fuzzy);
        type(d, "paraEdit", para);
        press(d, "addMsg");
    }
    void addPredicate(QDialog& d, const QString& text) {
        type(d, "predEdit", text);
        press(d, "addPre");
    }
    Diagram diagram;
    OneTrans& trans = diagram.addTransition();
};

// Follows one message from the fields to the list, to the model and back. The typed 0.5 is shown
// with two decimals, and the model keeps the line in two parts: the name "abc", and "0.50 p1" as
// otherInfo.
TEST_F(InputMessageDialog, MessageRoundTripsThroughOk) {
    open([&](QDialog& d) {
        addMessage(d, "abc", "0.5", "p1");
        EXPECT_EQ(lines(d, "inList"), QStringList({"abc 0.50 p1"}));
        EXPECT_EQ(edit(d, "nameEdit").text(), "");
        EXPECT_EQ(edit(d, "paraEdit").text(), "");
        EXPECT_EQ(edit(d, "fuzzyEdit").text(), "0.5");  // kept for the next message
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.inMessages.size(), 1u);
    const ICObject& m = *trans.inMessages[0];
    EXPECT_EQ(m.name, "abc");
    EXPECT_EQ(m.otherInfo, "0.50 p1");
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(m.flag, -1);
    EXPECT_EQ(modifiedFlag, 1);
    // Reopening builds the same line from the stored parts, which shows that the split on OK and
    // the joining on opening fit together.
    open([&](QDialog& d) { EXPECT_EQ(lines(d, "inList"), QStringList({"abc 0.50 p1"})); });
}

// OK on what the dialog was opened with changes nothing: nothing to save.
TEST_F(InputMessageDialog, OkWithoutAChangeLeavesTheModifiedFlag) {
    // The first run stores data in the form the dialog itself writes. Resetting the flag then
    // makes sure that a 1 at the end could only come from the second OK.
    open([&](QDialog& d) {
        addMessage(d, "abc", "0.5", "p1");
        addPredicate(d, "x > 1");
        press(d, "okClicked");
    });
    ASSERT_EQ(modifiedFlag, 1);
    modifiedFlag = 0;
    EXPECT_EQ(open([&](QDialog& d) { press(d, "okClicked"); }), QDialog::Accepted);
    EXPECT_EQ(modifiedFlag, 0);
    ASSERT_EQ(trans.inMessages.size(), 1u);
    EXPECT_EQ(trans.predicates, PredicateList({"x > 1"}));
}

// The blank after the fuzzy value belongs to the line even if no parameter follows, so "0.50 " is
// stored with it. On selection the text after that blank goes back to the parameter field whole:
// "other 1.00 q r" gives "q r", inner blank included.
TEST_F(InputMessageDialog, EmptyParameterEndsTheLineWithABlankAndSelectsBackEmpty) {
    open([&](QDialog& d) {
        addMessage(d, "abc", "0.5", "");
        addMessage(d, "other", "1", "q r");
        EXPECT_EQ(lines(d, "inList"), QStringList({"abc 0.50 ", "other 1.00 q r"}));
        select(d, "inList", 0);
        EXPECT_EQ(edit(d, "nameEdit").text(), "abc");
        EXPECT_EQ(edit(d, "fuzzyEdit").text(), "0.50");
        EXPECT_EQ(edit(d, "paraEdit").text(), "");
        select(d, "inList", 1);
        EXPECT_EQ(edit(d, "paraEdit").text(), "q r");
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.inMessages.size(), 2u);
    EXPECT_EQ(trans.inMessages[0]->otherInfo, "0.50 ");
}

// A name may have blanks around it but no white space inside, since blanks separate the parts of a
// line. A refused name must stay in its field, and OK must then ask about it.
TEST_F(InputMessageDialog, NameCheck) {
    struct Case {
        const char* label;
        QString typed;
        const char* stored;  // null: refused
    };
    const Case cases[] = {
        {"plain", "abc", "abc"},         {"surrounding blanks are dropped", "  abc  ", "abc"},
        {"two words", "a b", nullptr},   {"empty", "", nullptr},
        {"blanks only", "   ", nullptr}, {"tab inside would split the line", "a\tb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one transition, so messages and prompts of the case before have to go
        // first.
        trans.inMessages.clear();
        prompts.records.clear();
        // Used only by the refused cases; an accepted name leaves nothing pending, and the check
        // below expects no prompt at all.
        prompts.answers = {tarvel::Answer::No};  // OK asks about the entry that was refused
        open([&](QDialog& d) {
            addMessage(d, c.typed, "0.5", "p");
            if (!c.stored) {
                EXPECT_EQ(list(d, "inList").count(), 0);
                EXPECT_EQ(edit(d, "nameEdit").text(), c.typed);  // the fields keep their text
                EXPECT_EQ(edit(d, "paraEdit").text(), "p");
            }
            press(d, "okClicked");
        });
        if (c.stored) {
            ASSERT_EQ(trans.inMessages.size(), 1u);
            EXPECT_EQ(trans.inMessages[0]->name, c.stored);
            EXPECT_TRUE(prompts.records.empty());
        } else {
            EXPECT_TRUE(trans.inMessages.empty());
            // The question shows the name trimmed. For the empty and the blank name it ends right
            // after "Message: ", and it is still asked because the parameter "p" is waiting in its
            // field.
            EXPECT_EQ(prompts.shown(),
                      std::vector<std::string>({"Error|Invalid Message Name!",
                                                "Exit Dialog|Add what you typed?\nMessage: " +
                                                    QString(c.typed).trimmed().toStdString()}));
        }
    }
}

// Reading takes the longest number at the start of the text and ignores the rest: "+.5kg" gives
// 0.50, "7e+1x" gives 70.00, and "1e" gives 1.00 because the exponent has no digits. A comma ends
// the number, whatever the system's language, and a text without a number counts as 0. None of
// this is reported as an error.
TEST_F(InputMessageDialog, FuzzyValueIsReadAsANumberInTheCLocale) {
    const std::pair<QString, QString> cases[] = {
        {"0.5", "0.50"},        {"1e2", "100.00"},  {"x", "0.00"},  {"", "0.00"},
        {"  -2.5e-1", "-0.25"}, {"+.5kg", "0.50"},  {"3.", "3.00"}, {"1e", "1.00"},
        {"1,5", "1.00"},        {"7e+1x", "70.00"},
    };
    open([&](QDialog& d) {
        for (const auto& [typed, shown] : cases) {
            addMessage(d, "m", typed, "p");
            // Looks at the last line only, as the list grows by one line with each case.
            EXPECT_EQ(lines(d, "inList").last(), "m " + shown + " p") << typed.toStdString();
        }
    });
    EXPECT_TRUE(prompts.records.empty());
}

// Blanks decide only whether a predicate is refused; unlike a message name, an accepted one keeps
// the blanks around it, in the list, in the field and in the model.
TEST_F(InputMessageDialog, PredicatesAreStoredAsTypedAndEmptyOnesRefused) {
    open([&](QDialog& d) {
        addPredicate(d, "   ");
        addPredicate(d, "");
        EXPECT_EQ(list(d, "preList").count(), 0);
        addPredicate(d, " x > 1 ");
        EXPECT_EQ(edit(d, "predEdit").text(), "");
        addPredicate(d, "ready");
        select(d, "preList", 0);
        EXPECT_EQ(edit(d, "predEdit").text(), " x > 1 ");
        // The field still holds the selected line here. That repeats a line of the list, so OK
        // asks nothing, which errors() confirms by accepting only "Error" boxes.
        press(d, "okClicked");
    });
    EXPECT_EQ(trans.predicates, PredicateList({" x > 1 ", "ready"}));
    EXPECT_EQ(errors(), QStringList({"Empty Predicate!", "Empty Predicate!"}));
}

// Adding and deleting change the dialog's lists alone; the transition is written on OK. Cancel
// after changes to both lists must therefore leave the texts and the modified flag untouched, and
// it asks no question.
TEST_F(InputMessageDialog, CancelLeavesTheTransitionAsItWas) {
    trans.appendInMessage(std::make_unique<ICObject>(0, "old", "0.10 a"));
    trans.appendPredicate("p");
    EXPECT_EQ(open([&](QDialog& d) {
                  EXPECT_EQ(lines(d, "inList"), QStringList({"old 0.10 a"}));
                  EXPECT_EQ(lines(d, "preList"), QStringList({"p"}));
                  addMessage(d, "new", "1", "");
                  select(d, "inList", 0);
                  press(d, "deleteMsg");
                  select(d, "preList", 0);
                  press(d, "deletePre");
                  press(d, "cancelClicked");
              }),
              QDialog::Rejected);
    ASSERT_EQ(trans.inMessages.size(), 1u);
    EXPECT_EQ(trans.inMessages[0]->name, "old");
    EXPECT_EQ(trans.inMessages[0]->otherInfo, "0.10 a");
    EXPECT_EQ(trans.predicates, PredicateList({"p"}));
    EXPECT_EQ(modifiedFlag, 0);
}

// Empty lists are a valid result, to be stored like others: they must not be taken for "nothing
// entered", and since the transition had content before, the flag is set.
TEST_F(InputMessageDialog, OkWithBothListsEmptiedEmptiesTheTransition) {
    trans.appendInMessage(std::make_unique<ICObject>(0, "old", "0.10 a"));
    trans.appendPredicate("p");
    open([&](QDialog& d) {
        select(d, "inList", 0);
        press(d, "deleteMsg");
        select(d, "preList", 0);
        press(d, "deletePre");
        press(d, "okClicked");
    });
    EXPECT_TRUE(trans.inMessages.empty());
    EXPECT_TRUE(trans.predicates.empty());
    EXPECT_EQ(modifiedFlag, 1);
}

// After a delete the same row number stays selected if a line moved into it. Deleting row 1 of a,
// b, c selects c in row 1; deleting again leaves only row 0, so the selection ends instead of
// jumping back to a.
TEST_F(InputMessageDialog, DeleteSelectsTheLineThatMovedUpAndShowsIt) {
    for (const char* name : {"a", "b", "c"}) {
        trans.appendInMessage(std::make_unique<ICObject>(0, name, "0.50 " + std::string(name)));
    }
    trans.appendPredicate("p1");
    trans.appendPredicate("p2");
    open([&](QDialog& d) {
        select(d, "inList", 1);
        // Typed over the selected line to show that Delete goes by the selection, and that the
        // refill afterwards replaces unsaved text.
        type(d, "nameEdit", "typed");
        press(d, "deleteMsg");
        EXPECT_EQ(lines(d, "inList"), QStringList({"a 0.50 a", "c 0.50 c"}));
        EXPECT_EQ(selectedRow(d, "inList"), 1);
        // The fields show the line now selected, not the deleted one.
        EXPECT_EQ(edit(d, "nameEdit").text(), "c");
        EXPECT_EQ(edit(d, "fuzzyEdit").text(), "0.50");
        EXPECT_EQ(edit(d, "paraEdit").text(), "c");
        press(d, "deleteMsg");
        EXPECT_EQ(lines(d, "inList"), QStringList({"a 0.50 a"}));
        EXPECT_EQ(selectedRow(d, "inList"), -1);
        // Nothing selected: emptied as after Add, the fuzzy value kept.
        EXPECT_EQ(edit(d, "nameEdit").text(), "");
        EXPECT_EQ(edit(d, "fuzzyEdit").text(), "0.50");
        EXPECT_EQ(edit(d, "paraEdit").text(), "");
        type(d, "nameEdit", "kept");
        press(d, "deleteMsg");  // nothing selected: nothing happens
        EXPECT_EQ(list(d, "inList").count(), 1);
        EXPECT_EQ(edit(d, "nameEdit").text(), "kept");

        // The predicate list follows the same rule: p2 moves up into row 0 and fills the field,
        // and with its deletion the field empties.
        select(d, "preList", 0);
        press(d, "deletePre");
        EXPECT_EQ(edit(d, "predEdit").text(), "p2");
        press(d, "deletePre");
        EXPECT_EQ(edit(d, "predEdit").text(), "");
    });
}

// Enter acts as Add only in the entry fields, each for its own list. In no place may it reach OK
// or Cancel, which would end the dialog while the user is still typing.
TEST_F(InputMessageDialog, EnterInAFieldPressesItsAddAndNeverCloses) {
    open([&](QDialog& d) {
        for (const char* field : {"nameEdit", "fuzzyEdit", "paraEdit"}) {
            // The parameter is not typed: it is empty at the start and emptied by each Add, so the
            // expected lines end with the blank after the fuzzy value.
            type(d, "nameEdit", QString("m_") + field);
            type(d, "fuzzyEdit", "0.5");
            QTest::keyClick(&edit(d, field), Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << field;
            EXPECT_EQ(lines(d, "inList").last(), QString("m_") + field + " 0.50 ");
        }
        EXPECT_EQ(edit(d, "nameEdit").text(), "");
        type(d, "predEdit", "x > 1");
        // The keypad's Enter is a different key code from Return above; both have to work.
        QTest::keyClick(&edit(d, "predEdit"), Qt::Key_Enter);
        EXPECT_EQ(lines(d, "preList"), QStringList({"x > 1"}));
        EXPECT_EQ(edit(d, "predEdit").text(), "");

        // Refused by Add's check: the report, the text stays, the dialog stays.
        type(d, "nameEdit", "two words");
        QTest::keyClick(&edit(d, "nameEdit"), Qt::Key_Return);
        EXPECT_EQ(list(d, "inList").count(), 3);
        EXPECT_EQ(edit(d, "nameEdit").text(), "two words");
        EXPECT_TRUE(d.isVisible());
        edit(d, "nameEdit").clear();

        // Elsewhere Enter does nothing, not even on a button that has the focus.
        for (QPushButton* button : d.findChildren<QPushButton*>()) {
            // With focus on a button, Enter could normally press it. OK or Cancel would close the
            // dialog, and an Add on the now empty fields would leave one more report than the
            // single one expected at the end.
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << button->text().toStdString();
        }
        list(d, "inList").setFocus();
        QTest::keyClick(&list(d, "inList"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(list(d, "inList").count(), 3);
        EXPECT_EQ(list(d, "preList").count(), 1);
    });
    // No OK was pressed, so the three messages and the predicate exist in the dialog only.
    EXPECT_TRUE(trans.inMessages.empty());
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_EQ(errors(), QStringList({"Invalid Message Name!"}));
}

// OK with unsaved text asks one question for both entries. Yes tries to add each entry separately,
// so a refused name does not hold back a valid predicate, but the dialog then stays open. No drops
// the text, and Cancel changes nothing.
TEST_F(InputMessageDialog, OkAsksBeforeWhatWasTypedIsLost) {
    using tarvel::Answer;
    const struct {
        const char* label;
        Answer answer;
        QString name;
        bool closes;
        QStringList messages, predicates;  // the lists once the answer is acted on
        QStringList errors;
    } cases[] = {
        {"Yes adds both, then OK", Answer::Yes, "m1", true, {"m1 0.50 p"}, {"q"}, {}},
        {"No closes without them", Answer::No, "m1", true, {}, {}, {}},
        {"Cancel goes back to the dialog", Answer::Cancel, "m1", false, {}, {}, {}},
        {"Yes with a refused entry adds the other and stays",
         Answer::Yes,
         "a b",
         false,
         {},
         {"q"},
         {"Invalid Message Name!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Assigned in place, so the reference and the dialog keep seeing the same transition
        // object, now empty.
        trans = OneTrans();
        modifiedFlag = 0;
        prompts.records.clear();
        prompts.answers = {c.answer};
        const int result = open([&](QDialog& d) {
            type(d, "nameEdit", c.name);
            type(d, "fuzzyEdit", "0.5");
            type(d, "paraEdit", "p");
            type(d, "predEdit", "q");
            press(d, "okClicked");
            // Checked inside the step, while the dialog object is still there. Where it stays
            // open, the end of the step closes it, which is why the result further down is
            // Rejected.
            EXPECT_EQ(d.isVisible(), !c.closes);
            if (!c.closes) {
                EXPECT_EQ(lines(d, "inList"), c.messages);
                EXPECT_EQ(lines(d, "preList"), c.predicates);
                EXPECT_EQ(edit(d, "nameEdit").text(), c.name);  // nothing typed is lost
            }
        });
        ASSERT_GE(prompts.records.size(), 1u);
        const auto& question = prompts.records[0];
        EXPECT_EQ(question.caption, "Exit Dialog");
        EXPECT_EQ(question.text,
                  "Add what you typed?\nMessage: " + c.name.toStdString() + "\nPredicate: q");
        EXPECT_EQ(question.buttons, tarvel::Buttons::YesNoCancel);
        EXPECT_EQ(question.defaultAnswer, Answer::Yes);
        QStringList errorTexts;
        // Starts at 1 to skip the question in record 0. errors() cannot be used here, since it
        // expects "Error" as the caption of each record.
        for (std::size_t i = 1; i < prompts.records.size(); ++i) {
            errorTexts << QString::fromStdString(prompts.records[i].text);
        }
        EXPECT_EQ(errorTexts, c.errors);
        EXPECT_EQ(result, c.closes ? QDialog::Accepted : QDialog::Rejected);
        if (c.closes) {
            // Rebuilds the lines from name and otherInfo, so the stored messages can be compared
            // with the texts expected in the list.
            QStringList stored;
            for (const auto& m : trans.inMessages) {
                stored << QString::fromStdString(m->name + " " + m->otherInfo);
            }
            EXPECT_EQ(stored, c.messages);
            EXPECT_EQ(trans.predicates.size(), static_cast<std::size_t>(c.predicates.size()));
            // An OK that leaves the transition as it was has nothing to save.
            EXPECT_EQ(modifiedFlag, c.messages.isEmpty() && c.predicates.isEmpty() ? 0 : 1);
        } else {
            EXPECT_TRUE(trans.inMessages.empty());
            EXPECT_EQ(modifiedFlag, 0);
        }
    }
}

// Sets the limits of what counts as typed: text equal to the selected line, blanks, and a fuzzy
// value alone must not raise the question. The comparison is with the line and not with the
// editing history, so changing "a" to "b" and back counts as unchanged.
TEST_F(InputMessageDialog, FieldsThatRepeatALineOrWereLeftAsFilledAreNotTyped) {
    trans.appendInMessage(std::make_unique<ICObject>(0, "a", "0.50 x"));
    trans.appendPredicate("p");
    const struct {
        const char* label;
        std::function<void(QDialog&)> act;
    } cases[] = {
        {"nothing touched", [](QDialog&) {}},
        {"a selected line",
         [](QDialog& d) {
             select(d, "inList", 0);
             select(d, "preList", 0);
         }},
        {"a fuzzy value only, kept for the next message",
         [](QDialog& d) { type(d, "fuzzyEdit", "0.7"); }},
        {"typed, then put back as the line shows it",
         [](QDialog& d) {
             select(d, "inList", 0);
             type(d, "nameEdit", "b");
             type(d, "nameEdit", "a");
         }},
        {"blanks only",
         [](QDialog& d) {
             type(d, "nameEdit", "  ");
             type(d, "predEdit", "   ");
         }},
        {"just added",
         [](QDialog& d) {
             type(d, "nameEdit", "n");
             press(d, "addMsg");
         }},
    };
    // The cases run on the same transition. Only the last one, which adds "n", alters it, so a new
    // case that relies on the original single line belongs before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.records.clear();
        EXPECT_EQ(open([&](QDialog& d) {
                      c.act(d);
                      press(d, "okClicked");
                  }),
                  QDialog::Accepted);
        // No answer is scripted for these runs, as not one prompt is expected.
        EXPECT_TRUE(prompts.records.empty());
    }
}

// Replace applies the same trimming, formatting and checks as Add, but keeps the line's position
// and selection. Without a selection it does nothing and reports nothing.
TEST_F(InputMessageDialog, ReplaceChangesTheSelectedLineInPlace) {
    for (const char* name : {"a", "b", "c"}) {
        trans.appendInMessage(std::make_unique<ICObject>(0, name, "0.00 "));
    }
    trans.appendInMessage(std::make_unique<ICObject>(0, "two words", "0.10 a"));  // a foreign file
    trans.appendPredicate("p1");
    trans.appendPredicate("p2");
    open([&](QDialog& d) {
        press(d, "replaceMsg");  // nothing selected: nothing happens
        EXPECT_EQ(list(d, "inList").count(), 4);
        select(d, "inList", 1);
        // The blanks around the name are dropped, so the field afterwards reads "bb", taken from
        // the new line and not from what was typed.
        type(d, "nameEdit", " bb ");
        type(d, "fuzzyEdit", "0.5");
        type(d, "paraEdit", "x y");
        press(d, "replaceMsg");
        EXPECT_EQ(lines(d, "inList"),
                  QStringList({"a 0.00 ", "bb 0.50 x y", "c 0.00 ", "two words 0.10 a"}));
        EXPECT_EQ(selectedRow(d, "inList"), 1);
        EXPECT_EQ(edit(d, "nameEdit").text(), "bb");  // the fields show the new line
        EXPECT_EQ(edit(d, "fuzzyEdit").text(), "0.50");

        type(d, "nameEdit", "b c");  // Add's checks hold: refused, the line stays
        press(d, "replaceMsg");
        EXPECT_EQ(lines(d, "inList")[1], "bb 0.50 x y");
        EXPECT_EQ(edit(d, "nameEdit").text(), "b c");

        // This line's stored name contains a blank, so its parts cannot be found by splitting the
        // text. Replacing it must also replace the parts kept for it; otherwise OK would store
        // "two words" again under the new line.
        select(d, "inList", 3);
        type(d, "nameEdit", "one");
        type(d, "fuzzyEdit", "0.1");
        type(d, "paraEdit", "a");
        press(d, "replaceMsg");
        EXPECT_EQ(lines(d, "inList")[3], "one 0.10 a");

        select(d, "preList", 0);
        // A blank predicate is refused and reported, and the selected line survives for the valid
        // replacement that follows.
        type(d, "predEdit", "  ");
        press(d, "replacePre");
        type(d, "predEdit", "x > 1");
        press(d, "replacePre");
        EXPECT_EQ(lines(d, "preList"), QStringList({"x > 1", "p2"}));
        EXPECT_EQ(selectedRow(d, "preList"), 0);
        // Both fields repeat their selected lines by now, so OK closes without asking.
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.inMessages.size(), 4u);
    EXPECT_EQ(trans.inMessages[1]->name, "bb");
    EXPECT_EQ(trans.inMessages[1]->otherInfo, "0.50 x y");
    EXPECT_EQ(trans.inMessages[3]->name, "one");
    EXPECT_EQ(trans.inMessages[3]->otherInfo, "0.10 a");
    EXPECT_EQ(trans.predicates, PredicateList({"x > 1", "p2"}));
    EXPECT_EQ(errors(), QStringList({"Invalid Message Name!", "Empty Predicate!"}));
}

// Each limit is tested at its edge. With 0.5 the other info starts with "0.50 ", five characters,
// so a parameter of 94 gives 99 and passes while 95 gives 100 and fails. The whole line has its
// own limit: 60 for the name, one blank, five and 84 make 150, one too many, although each part
// alone is within bounds. 1e39 is a valid number but larger than a float can hold.
TEST_F(InputMessageDialog, InputBeyondTheLimitsIsRefusedWithAReport) {
    struct Case {
        const char* label;
        QString name, fuzzy, para;
        const char* error;  // null: accepted
    };
    const QString n99(99, 'n');
    const Case cases[] = {
        {"name of 99", n99, "0", "", nullptr},
        {"name of 100", QString(100, 'n'), "0", "",
         "The message name is longer than 99 characters!"},
        {"fuzzy text of 100", "m", "0.5" + QString(97, ' '), "",
         "The fuzzy value is longer than 99 characters!"},
        {"fuzzy beyond a float", "m", "1e39", "", "The fuzzy value is too large!"},
        {"other info of 99", "m", "0.5", QString(94, 'p'), nullptr},
        {"other info of 100", "m", "0.5", QString(95, 'p'),
         "The fuzzy value and the parameter are longer than 99 characters together!"},
        {"line of 150", QString(60, 'n'), "0.5", QString(84, 'p'),
         "The message line would be longer than 149 characters!"},
        {"name outside Latin-1", QString::fromUtf8("caf\u00e9\u03a9"), "0", "",
         "The message name holds a character outside Latin-1, which cannot be stored!"},
        {"parameter outside Latin-1", "m", "0", QString::fromUtf8("\u20ac"),
         "The parameter holds a character outside Latin-1, which cannot be stored!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.records.clear();
        // The step ends without OK, so the refused text raises no question and errors() sees at
        // most the one report.
        open([&](QDialog& d) {
            addMessage(d, c.name, c.fuzzy, c.para);
            EXPECT_EQ(list(d, "inList").count(), c.error ? 0 : 1);
        });
        EXPECT_EQ(errors(), c.error ? QStringList({c.error}) : QStringList());
    }
}

// Stored texts are Latin-1, one byte per character: U+00E9 becomes the single byte E9, not the two
// bytes of UTF-8. The no-break space A0 must stay inside the parameter and neither be trimmed nor
// treated as a separator.
TEST_F(InputMessageDialog, LatinOneTextsKeepEveryByte) {
    open([&](QDialog& d) {
        addMessage(d, QString::fromUtf8("caf\u00e9"), "1", QString::fromUtf8("\u00ff\u00a0x"));
        addPredicate(d, QString::fromUtf8("\u00e4 > 1"));
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.inMessages.size(), 1u);
    EXPECT_EQ(trans.inMessages[0]->name, "caf\xe9");
    EXPECT_EQ(trans.inMessages[0]->otherInfo, "1.00 \xff\xa0x");
    EXPECT_EQ(trans.predicates, PredicateList({"\xe4 > 1"}));
}

// The refused text of 150 stays in the field until the next call replaces it; 149 is the longest
// accepted.
TEST_F(InputMessageDialog, PredicateOverALineIsRefused) {
    open([&](QDialog& d) {
        addPredicate(d, QString(150, 'x'));
        addPredicate(d, QString(149, 'x'));
        EXPECT_EQ(list(d, "preList").count(), 1);
    });
    EXPECT_EQ(errors(), QStringList({"The predicate is longer than 149 characters!"}));
}

TEST_F(InputMessageDialog, AddToAFullListIsRefused) {
    open([&](QDialog& d) {
        for (const char* name : {"inList", "preList"}) {
            // Filled directly through the widget, without Add and its checks, up to the last
            // allowed line. Each list has its own limit, so each Add below gives its own report.
            QListWidget& full = list(d, name);
            for (int i = 0; i < 32767; ++i) {
                full.addItem(QStringLiteral("x"));
            }
        }
        addMessage(d, "m", "0", "");
        addPredicate(d, "p");
        EXPECT_EQ(list(d, "inList").count(), 32767);
        EXPECT_EQ(list(d, "preList").count(), 32767);
        EXPECT_EQ(edit(d, "nameEdit").text(), "m");  // nothing is lost on refusal
    });
    EXPECT_EQ(errors(), QStringList({"The list is full (at most 32767 lines)!",
                                     "The list is full (at most 32767 lines)!"}));
}

// Splitting "two words 0.10 a" at the first blank would give the name "two" and the rest as other
// info, so an untouched line must be stored from its original parts. The second message has 125
// characters of other info, more than the 99 Add accepts: the limits apply to new entries and must
// not cut or refuse what the transition already holds.
TEST_F(InputMessageDialog, StoredTextsThatWouldNotSurviveSplittingComeBackWhole) {
    const std::string longInfo = "0.50 " + std::string(120, 'p');
    trans.appendInMessage(std::make_unique<ICObject>(0, "two words", "0.10 a"));
    trans.appendInMessage(std::make_unique<ICObject>(0, "long", longInfo));
    open([&](QDialog& d) {
        EXPECT_EQ(lines(d, "inList").first(), "two words 0.10 a");
        press(d, "okClicked");
    });
    ASSERT_EQ(trans.inMessages.size(), 2u);
    EXPECT_EQ(trans.inMessages[0]->name, "two words");
    EXPECT_EQ(trans.inMessages[0]->otherInfo, "0.10 a");
    EXPECT_EQ(trans.inMessages[1]->otherInfo, longInfo);
}

}  // namespace
