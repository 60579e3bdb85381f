/*
 * Shows the transitions of one connection as a numbered list and lets the user add, delete or open
 * them. Row s of the list stands for transition s of the connection, so each change to the list is
 * matched by the same change in the document. Adding and deleting act on the document at once; the
 * message editors are opened through takeSelected, which first makes the selected row the current
 * transition, curTrans.
 */
#include "dialogs/stdlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "dialogs/dialoglines.h"
#include "dialogs/dialogtexts.h"
#include "dialogs/transitioncommands.h"
#include "editor/diagramdocument.h"
#include "model/classtable.h"
#include "model/connection.h"
#include "model/hooks.h"
#include "platform/callbacktable.h"
#include "platform/modal.h"

namespace {

QString entryLabel(const char* prefix, int number) {
    return QString::fromLatin1(prefix) + QString::number(number);
}

}  // namespace

const QString& STDlg::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("STDlg");
        ClassTable::registerClass("STDlg", "QDialog");
        using tarvel::CallbackTable;
        CallbackTable::add<STDlg>(n, "okBtn", &STDlg::okBtn);
        CallbackTable::add<STDlg>(n, "cancelBtn", &STDlg::cancelBtn);
        CallbackTable::add<STDlg>(n, "selectItem", &STDlg::selectItem);
        CallbackTable::add<STDlg>(n, "addItem", &STDlg::addItem);
        CallbackTable::add<STDlg>(n, "deleteItem", &STDlg::deleteItem);
        CallbackTable::add<STDlg>(n, "inMsgClicked", &STDlg::inMsgClicked);
        CallbackTable::add<STDlg>(n, "outMsgClicked", &STDlg::outMsgClicked);
        return n;
    }();
    return name;
}

// registeredClass() runs as an argument of the base constructor, so the callbacks are in the table
// before the base class gets to the form.
STDlg::STDlg(QWidget* parent, bool& ok, std::optional<int16_t> fromId, std::optional<int16_t> toId,
             DiagramDocument& document, int16_t connection)
    : tarvel::ResourceDialog(parent, QStringLiteral("STranD"), registeredClass()),
      document(document),
      connection(connection) {
    ok = loaded();
    if (!ok) {
        return;
    }
    // From and To may be absent from the form and are then skipped. An end without an id shows an
    // empty field.
    if (auto* from = control<QLineEdit>("From")) {
        from->setText(fromId ? QString::number(*fromId) : QString());
    }
    if (auto* to = control<QLineEdit>("To")) {
        to->setText(toId ? QString::number(*toId) : QString());
    }
    if (QListWidget* list = control<QListWidget>("TList")) {
        // The double-click's press has selected the entry already.
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { inMsgClicked(); });
        // The list has the keyboard focus when an entry is chosen, so Delete has to be caught here
        // before the list handles it.
        list->installEventFilter(this);
    }
    const auto* transList = transitions();
    const int n = transList ? static_cast<int>(transList->size()) : 0;
    if (n > 0) {
        QListWidget* list = transitionList();
        // Labels count from 1 and rows from 0: row 0 carries the number 1.
        for (int i = 1; i <= n; ++i) {
            list->addItem(entryLabel("Transition", i));
        }
        if (list->count() > 0) {
            tarvel::selectQuietly(*list, list->count() - 1);
        }
    }
}

STDlg::~STDlg() = default;

// Answers a pointer into the live model, or null if the connection index is out of range. Callers
// fetch it anew on each call instead of keeping it, since edits to the document may move the
// lists.
const TransitionList* STDlg::transitions() const {
    const IctModel& model = document.model();
    if (connection < 0 || static_cast<std::size_t>(connection) >= model.connections.size()) {
        return nullptr;
    }
    return &model.connections[connection]->transitions;
}

QListWidget* STDlg::transitionList() const {
    QListWidget* list = control<QListWidget>("TList");
    // clang-format off
    TVL_CHECK(list!=NULL);
    // clang-format on
    return list;
}

bool STDlg::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, because only a key event may be cast to QKeyEvent. Answering true
    // ends the handling, so the list does not see the key as well.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        watched == control<QListWidget>("TList")) {
        deleteItem();
        return true;
    }
    return ResourceDialog::eventFilter(watched, event);
}

// Has nothing to store: additions and deletions are in the document already, so this differs from
// cancelBtn only in the dialog's result.
void STDlg::okBtn() {
    accept();
}

void STDlg::cancelBtn() {
    reject();
}

void STDlg::selectItem() {}

int STDlg::addItem() {
    QListWidget* list = transitionList();
    const auto* transList = transitions();
    // clang-format off
    TVL_CHECK(transList!=NULL);
    // clang-format on
    if (transList->size() >= static_cast<std::size_t>(tarvel::maxListLines)) {
        return tarvel::refuse(dialogtext::tooManyTransitions);
    }
    // The count before the insertion is the row of the new entry: with 3 entries, c is 3, the
    // label gets 4 and row 3 is selected.
    const int c = list->count();
    list->addItem(entryLabel("Transition ", c + 1));
    tarvel::selectQuietly(*list, c);
    curTrans = document.appendTransition(connection);
    return 1;
}

void STDlg::deleteItem() {
    QListWidget* list = transitionList();
    const auto* transList = transitions();
    // clang-format off
    TVL_CHECK(transList!=NULL);
    // clang-format on
    const int s = tarvel::selectedRow(*list);
    if (s >= 0) {
        {
            // Taking the selected row out would send selection signals while the list is already
            // shorter than the document's transitions.
            QSignalBlocker quiet(list);
            // takeItem hands the entry over to the caller, so it has to be deleted here.
            delete list->takeItem(s);
        }
        if (static_cast<std::size_t>(s) < transList->size()) {
            // Keeps curTrans on the same transition. If it is 4, deleting row 2 makes it 3,
            // deleting row 4 makes it -1 for none, and deleting row 5 leaves it alone.
            if (curTrans == s) {
                curTrans = -1;
            } else if (curTrans > s) {
                --curTrans;  // it moved up with the rest
            }
            document.removeTransition(connection, static_cast<int16_t>(s));
        }
    }
    // Leaves nothing selected, so a second Delete does nothing until the user picks another entry.
    tarvel::selectQuietly(*list, -1);
}

// Makes the selected row the current transition. Without a selection it answers false and curTrans
// keeps its value, so the callers open no editor.
bool STDlg::takeSelected() {
    QListWidget* list = transitionList();
    const auto* transList = transitions();
    // clang-format off
    TVL_CHECK(transList!=NULL);
    // clang-format on
    const int s = tarvel::selectedRow(*list);
    const int n = list->count();
    if (s < 0 || n <= 0) {
        return false;
    }
    // Row and transition index must agree before the row is used as an index into the document.
    TVL_CHECK(static_cast<std::size_t>(s) < transList->size());
    curTrans = static_cast<int16_t>(s);
    return true;
}

void STDlg::inMsgClicked() {
    if (takeSelected()) {
        editInputMessages(this, document, connection, curTrans);
    }
}

void STDlg::outMsgClicked() {
    if (takeSelected()) {
        editOutputMessages(this, document, connection, curTrans);
    }
}
