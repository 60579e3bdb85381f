/*
 * Connects controls to callbacks by name. Callbacks are registered in one table under
 * "Class::method"; bindCallbacks then walks an object tree and connects each supported control
 * whose "callback" property names a method. Entries must be added before binding, because bindOne
 * checks that the name is registered. The connection holds the names, not the callback, so each
 * signal looks the entry up again.
 */
#include "platform/callbacktable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>

#include "model/hooks.h"

namespace tarvel {
namespace {

QHash<QString, CallbackTable::Callback>& table() {
    static QHash<QString, CallbackTable::Callback> entries;
    return entries;
}

QString key(const QString& className, const QString& method) {
    return className + QLatin1String("::") + method;
}

bool bindOne(QObject* control, QObject* receiver, const QString& className) {
    QString method = control->property("callback").toString();
    if (method.isEmpty()) {
        return false;
    }
    const bool registered = CallbackTable::find(className, method) != nullptr;
    TVL_CHECK(registered);
    auto call = [className, method, receiver] {
        CallbackTable::invoke(className, method, receiver);
    };
    // The receiver is also the connection's context, so Qt drops the connection when it is
    // destroyed. The lambda takes no arguments, so whatever the signal carries is ignored.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, receiver, call);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, receiver, call);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::activated, receiver, call);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::returnPressed, receiver, call);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        QObject::connect(action, &QAction::triggered, receiver, call);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void CallbackTable::addEntry(const QString& className, const QString& method, Callback callback) {
    // Adding the same class and method again replaces the earlier callback.
    table().insert(key(className, method), std::move(callback));
}

const CallbackTable::Callback* CallbackTable::find(const QString& className,
                                                   const QString& method) {
    auto it = table().constFind(key(className, method));
    // The pointer leads into the table itself, so use it at once: a later insertion may move the
    // entries.
    return it == table().constEnd() ? nullptr : &it.value();
}

void CallbackTable::invoke(const QString& className, const QString& method, QObject* receiver) {
    if (const Callback* callback = find(className, method)) {
        (*callback)(receiver);
    }
}

int bindCallbacks(QObject* root, QObject* receiver, const QString& className) {
    int bound = bindOne(root, receiver, className) ? 1 : 0;
    // findChildren descends through all levels but leaves out the root, which is why that is bound
    // separately. Binding the same tree twice connects twice, and one click would then run the
    // callback twice.
    const auto children = root->findChildren<QObject*>();
    for (QObject* child : children) {
        bound += bindOne(child, receiver, className) ? 1 : 0;
    }
    return bound;
}

}  // namespace tarvel
