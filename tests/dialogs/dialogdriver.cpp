/*
 * Turns test steps into real Qt events on a dialog and checks that they took effect. Controls are
 * looked up by object name, buttons by the callback name stored on them. A ModalScript must exist
 * before the code that opens a dialog is called: its hook runs in each modal run and plays the
 * next step. The DialogTest fixture supplies forms, scripted prompts and a cleared modified flag,
 * and Diagram a small model to edit.
 */
#include "dialogdriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "app/appstate.h"
#include "platform/resourcefile.h"
#include "support/testsupport.h"

namespace driver {
namespace {

// Aborts the whole test program on a missing control, since a reference has to be returned and no
// test could go on without one.
template <class T>
T& find(QWidget& root, const char* name) {
    T* control = root.findChild<T*>(QString::fromLatin1(name));
    if (!control) {
        // A form without a control its dialog relies on: nothing sensible can follow.
        std::fprintf(stderr, "no control %s in %s\n", name, qPrintable(root.objectName()));
        std::abort();
    }
    return *control;
}

// True for texts that keyClicks can send as plain keys. A tab, for instance, is below 0x20: as a
// key it could move the focus instead of landing in the field.
bool typeable(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace

QLineEdit& edit(QWidget& root, const char* name) {
    return find<QLineEdit>(root, name);
}
QListWidget& list(QWidget& root, const char* name) {
    return find<QListWidget>(root, name);
}
QComboBox& combo(QWidget& root, const char* name) {
    return find<QComboBox>(root, name);
}

void type(QWidget& root, const char* name, const QString& text) {
    QLineEdit& field = edit(root, name);
    field.clear();
    if (typeable(text)) {
        QTest::keyClicks(&field, text);
    } else {
        field.insert(text);
    }
    // Catches a field that changed or cut the text, by a length limit or a validator, before the
    // test builds on it.
    EXPECT_EQ(field.text(), text) << name;
}

// Goes through all buttons before clicking, so a callback bound twice fails instead of clicking
// whichever came first. A failed ASSERT leaves only this function; the calling test runs on.
void press(QWidget& root, const char* method) {
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->property("callback").toString() == QLatin1String(method)) {
            ASSERT_EQ(found, nullptr) << "two buttons bound to " << method;
            found = button;
        }
    }
    ASSERT_NE(found, nullptr) << "no button bound to " << method;
    found->click();
}

void select(QWidget& root, const char* listName, int row) {
    QListWidget& box = list(root, listName);
    ASSERT_LT(row, box.count());
    QListWidgetItem* item = box.item(row);
    // Scroll first: visualItemRect gives viewport coordinates, and a click on a row outside the
    // view would miss it.
    box.scrollToItem(item);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(item).center());
    ASSERT_EQ(box.row(box.selectedItems().value(0)), row);
}

void choose(QWidget& root, const char* comboName, int index) {
    QComboBox& box = combo(root, comboName);
    // Setting the index from code does not send activated, so the signal is emitted by hand below.
    box.setCurrentIndex(index);
    emit box.activated(index);  // what the user's pick sends besides the index change
}

QStringList lines(QWidget& root, const char* listName) {
    QListWidget& box = list(root, listName);
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) {
        texts << box.item(i)->text();
    }
    return texts;
}

int selectedRow(QWidget& root, const char* listName) {
    QListWidget& box = list(root, listName);
    const auto selected = box.selectedItems();
    return selected.isEmpty() ? -1 : box.row(selected.first());
}

ModalScript::ModalScript()
    : hook([this](QDialog& dialog) {
          opened << dialog.objectName();
          if (steps.empty()) {
              return;
          }
          // The step leaves the queue before it runs. Its action may open another dialog, which
          // enters this hook again and must find the next step in front.
          auto [form, act] = std::move(steps.front());
          steps.pop_front();
          EXPECT_EQ(dialog.objectName(), form);
          if (dialog.objectName() == form) {
              act(dialog);
          }
      }) {}

ModalScript& ModalScript::then(const QString& form, std::function<void(QDialog&)> act) {
    steps.emplace_back(form, std::move(act));
    return *this;
}

// Fixture members such as a Diagram are built before SetUp, so the flag is cleared after them.
void DialogTest::SetUp() {
    tarvel::setResourceSearchDirs({testsupport::buildDir()});
    modifiedFlag = 0;
}

void DialogTest::TearDown() {
    tarvel::setResourceSearchDirs({});
}

// Expects error boxes only; a test that also gets a question must read the records itself.
QStringList DialogTest::errors() const {
    QStringList texts;
    for (const auto& record : prompts.records) {
        EXPECT_EQ(record.caption, "Error");
        texts << QString::fromStdString(record.text);
    }
    return texts;
}

Diagram::Diagram() : model(document.model()) {
    document.useModifiedFlag(modifiedFlag);
    auto a = std::make_unique<State>(3, 100, 100);
    auto b = std::make_unique<State>(7, 200, 100);
    // Raw pointers are taken before the move, as the model owns the states afterwards.
    from = a.get();
    to = b.get();
    model.addState(std::move(a));
    model.addState(std::move(b));
    auto c = std::make_unique<Connection>(115, 100, 185, 100, 0, 1, from, to);
    c->points = {{115, 100}, {185, 100}};
    connection = c.get();
    model.addConnection(std::move(c));
}

OneTrans& Diagram::addTransition() {
    connection->transitions.push_back(std::make_unique<OneTrans>());
    return *connection->transitions.back();
}

}  // namespace driver
