#pragma once
// A menu form (a Qt Designer form whose top widget is a QMenuBar) read straight into its menu
// bar, menus and actions, as QUiLoader builds them: setting up the loader and its widget
// factory cost the editor's start-up more than the menu itself. Only what a menu form holds is
// read: menus with a title, actions with a text, a shortcut and properties of their own (plain
// strings), the lists of both and separators. Anything else answers null, and the caller loads
// the form with QUiLoader.

#include <QString>
#include <memory>

class QIODevice;
class QMenuBar;
class QWidget;

class MenuForm {
public:
    static std::unique_ptr<QMenuBar> read(QIODevice& device, QWidget* parent);
};
