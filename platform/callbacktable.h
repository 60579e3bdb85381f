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
    // What a control's event runs; nothing reads a callback's answer.
    using Callback = std::function<void(QObject* receiver)>;

    // Registers a member function T::method() under (className, method). A callback that can
    // refuse its input may still answer 1 or 0 for its own callers; the table drops it.
    template <class T, class Result>
    static void add(const QString& className, const QString& method, Result (T::*member)()) {
        addEntry(className, method,
                 [member](QObject* receiver) { (static_cast<T*>(receiver)->*member)(); });
    }
    static void addEntry(const QString& className, const QString& method, Callback callback);
    // The entry, or null when (className, method) is not registered.
    static const Callback* find(const QString& className, const QString& method);
    // Runs the entry on the receiver; nothing when it is not registered.
    static void invoke(const QString& className, const QString& method, QObject* receiver);
};

// Binds every control under root (root included) whose "callback" property names a method.
// A method that is not registered for className is an internal error (the form and the code
// disagree) and stops the program through the check mechanism. Returns the number bound.
int bindCallbacks(QObject* root, QObject* receiver, const QString& className);

}  // namespace tarvel
