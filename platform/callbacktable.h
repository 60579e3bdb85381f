#pragma once
// The callback table: every method a resource may invoke is registered under
// (class name, method name). A control in a .ui names its method in the dynamic string property
// "callback"; bindCallbacks connects the control's event to the entry of the receiver's class:
//   QAbstractButton: clicked          QListWidget: itemSelectionChanged
//   QComboBox: activated (user only)  QLineEdit: returnPressed
//   QAction (menus): triggered

#include <QObject>
#include <QString>
#include <functional>

namespace tarvel {

class CallbackTable {
public:
    using Callback = std::function<int(QObject* receiver)>;

    // Registers a member function int T::method() under (className, method).
    template <class T>
    static void add(const QString& className, const QString& method, int (T::*member)()) {
        addEntry(className, method,
                 [member](QObject* receiver) { return (static_cast<T*>(receiver)->*member)(); });
    }
    static void addEntry(const QString& className, const QString& method, Callback callback);
    // The entry, or null when (className, method) is not registered.
    static const Callback* find(const QString& className, const QString& method);
    // Runs the entry on the receiver; returns its answer, or 0 when it is not registered.
    static int invoke(const QString& className, const QString& method, QObject* receiver);
};

// Binds every control under root (root included) whose "callback" property names a method.
// A method that is not registered for className is an internal error (the form and the code
// disagree) and stops the program through the check mechanism. Returns the number bound.
int bindCallbacks(QObject* root, QObject* receiver, const QString& className);

}  // namespace tarvel
