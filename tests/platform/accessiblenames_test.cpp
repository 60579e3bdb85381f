// Every control of every form in the resource file has a name a screen reader can say: its
// own text, its label's, its group's, or one set in the form.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>

#include "platform/resourcefile.h"
#include "support/testsupport.h"

namespace {

TEST(AccessibleNames, EveryControlOfEveryFormHasOne) {
    tarvel::setResourceSearchDirs({testsupport::buildDir()});
    for (const char* form : {"About", "SimuSetupDlg", "EditProj", "compileInput", "StateInfo",
                             "STranD", "InMD", "OutMD"}) {
        std::unique_ptr<QWidget> w = tarvel::loadForm(QString::fromLatin1(form), nullptr);
        ASSERT_NE(w, nullptr) << form;
        int controls = 0;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                                 qobject_cast<QComboBox*>(c) ||
                                 qobject_cast<QAbstractItemView*>(c) ||
                                 qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c) ||
                                 qobject_cast<QAbstractSpinBox*>(c);
            if (!control || c->parentWidget() == nullptr ||
                qobject_cast<QComboBox*>(c->parentWidget())) {
                continue;  // the combo box's own list view is named with the box
            }
            ++controls;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
                << form << ": " << c->metaObject()->className() << " "
                << c->objectName().toStdString();
        }
        EXPECT_GT(controls, 0) << form;
    }
    tarvel::setResourceSearchDirs({});
}

}  // namespace
