#pragma once
// The output message dialog: edits the output messages of one transition, each paired with the
// IC that receives it and a delivery type, and its actions, on copies (the lines of its two
// lists); OK fills them into the copy of the transition it was opened on, which the caller
// hands to the document; Cancel leaves it. Enter in the message fields presses Add Message, in
// the action fields Add Action, elsewhere OK; OK asks before an entry typed but not added is
// lost.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/filledfields.h"
#include "model/onetrans.h"
#include "platform/resourcedialog.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;

class OutMessDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    // ok := true when the form "OutMD" was loaded. The dialog edits a copy of trans.
    OutMessDlg(QWidget* parent, bool& ok, const OneTrans& trans);

    // The transition as OK left it (the copy it was opened on, until then).
    const OneTrans& result() const { return edited; }
    ~OutMessDlg() override;

    // Callbacks of the form: 1 when they did their work, 0 when a check refused the input.
    void changeMsgType();
    int addMsg();
    int replaceMsg();
    void deleteMsg();
    void msgSelected();
    int addAction();
    int replaceAction();
    void deleteAction();
    void actSelected();
    int okClicked();
    void cancelClicked();

protected:
    // A field whose form binds Enter to its Add has done the work; the default button (OK)
    // must not also fire.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* list(const char* name) const;
    QLineEdit* edit(const char* name) const;
    QComboBox* combo(const char* name) const;
    // The line the message fields make, with this flag, under Add's checks; empty (after the
    // report) if refused.
    std::optional<std::string> messageLine(int flag);
    std::optional<std::string> actionLine();
    // The IC id field as the chosen message type sets it.
    void showTypeInIdField();
    // Emptied as after Add: the message type and the fuzzy choice stay for the next message.
    void clearMessageFields();
    void clearActionFields();

    OneTrans edited;
    std::unique_ptr<tarvel::FilledFields> messageFields;
    std::unique_ptr<tarvel::FilledFields> actionFields;
    // Set while a field's Enter runs its Add, which happens before the dialog sees the key.
    bool enterTaken = false;
};
