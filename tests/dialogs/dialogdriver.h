#pragma once
// Driving the transition dialogs in tests: controls found by name, buttons pressed through the
// callback their form binds, lines selected with the mouse, and a script of the modal runs.

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

#include "editor/diagramdocument.h"
#include "model/ictmodel.h"
#include "platform/modal.h"
#include "project/prompts.h"

class QComboBox;
class QDialog;
class QLineEdit;
class QListWidget;
class QWidget;

namespace driver {

QLineEdit& edit(QWidget& root, const char* name);
QListWidget& list(QWidget& root, const char* name);
QComboBox& combo(QWidget& root, const char* name);

// Replaces the field's text by typing it (texts beyond printable ASCII are pasted).
void type(QWidget& root, const char* name, const QString& text);
// Clicks the one button whose form binds it to the callback method.
void press(QWidget& root, const char* method);
// Clicks line row of the list, as the user selects it.
void select(QWidget& root, const char* listName, int row);
// The user's choice of an entry of a combo box.
void choose(QWidget& root, const char* comboName, int index);
QStringList lines(QWidget& root, const char* listName);
int selectedRow(QWidget& root, const char* listName);

// Acts on the dialogs of the modal runs, in the order they open; each step names the form of
// the dialog it expects. A dialog without a step is closed as it is (rejected).
class ModalScript {
public:
    ModalScript();
    ModalScript& then(const QString& form, std::function<void(QDialog&)> act);
    QStringList opened;  // forms of the dialogs that ran, in order

private:
    std::deque<std::pair<QString, std::function<void(QDialog&)>>> steps;
    tarvel::ScopedModalHook hook;
};

// The forms come from the ictype.vrf of this build; prompts are scripted and the modified flag
// starts at 0.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The texts of the "Error" boxes shown so far.
    QStringList errors() const;

    tarvel::ScopedScriptedPrompts prompts;
};

// A diagram of two states (ids 3 and 7) and one connection between them (position 0), in a
// document that writes the application's modified flag.
struct Diagram {
    Diagram();
    OneTrans& addTransition();
    DiagramDocument document;
    IctModel& model;
    State* from = nullptr;
    State* to = nullptr;
    Connection* connection = nullptr;
};

}  // namespace driver

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
