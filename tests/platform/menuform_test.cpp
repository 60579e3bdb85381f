// The menu form read straight into its menu bar: the same menus, actions, texts, shortcuts and
// properties, in the same order, as QUiLoader builds from it; a form with anything else is
// left to QUiLoader.
#include <gtest/gtest.h>
#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QUiLoader>
#include <memory>
#include <string>
#include <vector>

#include "platform/menuform.h"
#include "support/testsupport.h"

namespace {

// Every menu with its items, one line each, as a user and the code meet them.
std::vector<std::string> describe(const QMenuBar& bar) {
    // Flattens the bar into text, so that one comparison covers names, texts, order and parents,
    // and a failure prints the lines that differ.
    std::vector<std::string> lines{"bar " + bar.objectName().toStdString()};
    for (QAction* item : bar.actions()) {
        QMenu* menu = item->menu();
        // An item without a menu gets a line of its own instead of being passed over, so a menu
        // missing on one side only shows up as a difference.
        if (!menu) {
            lines.push_back("not a menu: " + item->text().toStdString());
            continue;
        }
        lines.push_back("menu " + menu->objectName().toStdString() + " " +
                        menu->title().toStdString() + " parent " +
                        menu->parent()->objectName().toStdString());
        // Only one level is walked: an item that opens a submenu is listed as a plain action,
        // without its contents. A separator is reduced to its mark, so its object name and parent
        // are not compared.
        for (QAction* a : menu->actions()) {
            lines.push_back(a->isSeparator()
                                ? std::string("  ---")
                                : "  " + a->objectName().toStdString() + " | " +
                                      a->text().toStdString() + " | " +
                                      a->shortcut().toString().toStdString() + " | " +
                                      a->property("callback").toString().toStdString() +
                                      " | parent " + a->parent()->objectName().toStdString());
        }
    }
    // findChildren searches the whole tree below the bar, so the count also covers actions that no
    // menu lists and that the loops above cannot meet.
    lines.push_back("actions " + std::to_string(bar.findChildren<QAction*>().size()));
    return lines;
}

TEST(MenuForm, BuildsTheMainMenuAsQUiLoaderDoes) {
    QFile file(testsupport::sourceDir() + "/resources/MainMenu.ui");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both readers get the same bytes, each through its own buffer, because reading one moves its
    // position to the end.
    const QByteArray form = file.readAll();
    QBuffer direct;
    direct.setData(form);
    ASSERT_TRUE(direct.open(QIODevice::ReadOnly));
    const std::unique_ptr<QMenuBar> read = MenuForm::read(direct, nullptr);
    ASSERT_NE(read, nullptr);
    QBuffer loaded;
    loaded.setData(form);
    ASSERT_TRUE(loaded.open(QIODevice::ReadOnly));
    QUiLoader loader;
    const std::unique_ptr<QWidget> built(loader.load(&loaded));
    // The cast pointer only looks into the widget; built stays its owner and must outlive every
    // use of bar.
    auto* bar = qobject_cast<QMenuBar*>(built.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(describe(*read), describe(*bar));
    // Two nearly empty descriptions would also be equal, so the comparison above proves something
    // only if the form really yielded more than 30 lines.
    EXPECT_GT(describe(*read).size(), 30u);
}

TEST(MenuForm, LeavesOtherFormsToQUiLoader) {
    // The forms go wrong at different depths: the root's class, a property's value, an attribute
    // of its string, an addaction naming nothing that exists, a child widget, and the XML itself.
    // Most open with a good QMenuBar, so looking at the root alone would not be enough to refuse
    // them.
    const struct {
        const char* name;
        const char* form;
    } cases[] = {
        {"a dialog", R"(<ui version="4.0"><widget class="QDialog" name="D"/></ui>)"},
        {"an icon on an action",
         R"(<ui version="4.0"><widget class="QMenuBar" name="M"><action name="a">)"
         R"(<property name="icon"><iconset>x.png</iconset></property></action></widget></ui>)"},
        {"a property of another kind",
         R"(<ui version="4.0"><widget class="QMenuBar" name="M"><action name="a">)"
         R"(<property name="checkable"><bool>true</bool></property></action></widget></ui>)"},
        {"a text to translate with a note",
         R"(<ui version="4.0"><widget class="QMenuBar" name="M"><action name="a">)"
         R"(<property name="text"><string comment="c">A</string></property></action>)"
         R"(</widget></ui>)"},
        {"a menu that lists no such action",
         R"(<ui version="4.0"><widget class="QMenuBar" name="M"><widget class="QMenu" )"
         R"(name="m"><addaction name="nothing"/></widget></widget></ui>)"},
        {"a widget inside the bar",
         R"(<ui version="4.0"><widget class="QMenuBar" name="M"><widget class="QLabel" )"
         R"(name="l"/></widget></ui>)"},
        {"broken XML", R"(<ui version="4.0"><widget class="QMenuBar" name="M">)"},
        {"no bar", R"(<ui version="4.0"></ui>)"},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.form);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // A null result is how the reader says it declines. It must hold even where the bar was
        // already begun before the unsuitable element came up.
        EXPECT_EQ(MenuForm::read(buffer, nullptr), nullptr) << c.name;
    }
}

}  // namespace
