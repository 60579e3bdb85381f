#pragma once
// A dialog whose controls come from a form of the resource file. The form is loaded into the
// dialog under construction; loaded() tells whether the file held it (the system's `ok`).
// Controls are found by object name; events are bound through the callback table of the
// dialog's class.

#include <QDialog>
#include <QString>

class QWidget;

namespace tarvel {

class ResourceDialog : public QDialog {
    Q_OBJECT
public:
    // Loads resource "name" and binds its callbacks to className's entries (register them before).
    ResourceDialog(QWidget* parent, const QString& resourceName, const QString& className);

    bool loaded() const { return form != nullptr; }
    QWidget* formWidget() const { return form; }

    // The control with this object name and class, or null.
    template <class T>
    T* control(const char* name) const {
        return form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

private:
    QWidget* form = nullptr;
};

}  // namespace tarvel
