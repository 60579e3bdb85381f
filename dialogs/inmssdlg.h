#pragma once
// The input message dialog: edits the input messages and the predicates of a copy of one
// transition (the lines of its two lists) and fills them into the copy only on OK; the caller
// hands the result to the document. Enter in the message fields presses Add Message, in the
// predicate field Add Predicate, and does nothing elsewhere; OK asks before an entry typed but
// not added is lost.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/filledfields.h"
#include "model/onetrans.h"
#include "platform/resourcedialog.h"

class QKeyEvent;
class QListWidget;

class InMessDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    // ok := true when the form "InMD" was loaded. The dialog edits a copy of trans.
    InMessDlg(QWidget* parent, bool& ok, const OneTrans& trans);

    // The transition as OK left it (the copy it was opened on, until then).
    const OneTrans& result() const { return edited; }
    ~InMessDlg() override;

    // Callbacks of the form: 1 when they did their work, 0 when a check refused the input.
    int addMsg();
    int replaceMsg();
    void deleteMsg();
    void msgSelected();
    int addPre();
    int replacePre();
    void deletePre();
    void predSelected();
    int okClicked();
    void cancelClicked();
    void enterHit();

protected:
    // QDialog would press the default button on Enter; this dialog must stay open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* list(const char* name) const;
    // The line the message fields make, under Add's checks; empty (after the report) if refused.
    std::optional<std::string> messageLine();
    std::optional<std::string> predicateLine();
    // The fields after a delete show the line now selected, or are emptied as after Add.
    void showSelectedMessage();
    void showSelectedPredicate();
    void clearMessageFields();

    OneTrans edited;
    std::unique_ptr<tarvel::FilledFields> messageFields;
    std::unique_ptr<tarvel::FilledFields> predicateFields;
};
