#pragma once
// The output message dialog: edits the output messages of one transition, each paired with the
// IC that receives it and a delivery type, and its actions, on copies (the lines of its two
// lists); OK fills them into the copy of the transition it was opened on, which the caller
// hands to the document; Cancel leaves it. Enter keeps the dialog default (OK).

#include <cstdint>

#include "model/onetrans.h"
#include "platform/resourcedialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class OutMessDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // ok := 1 when the form "OutMD" was loaded. The dialog edits a copy of trans.
    OutMessDlg(QWidget* parent, int16_t& ok, const OneTrans& trans);

    // The transition as OK left it (the copy it was opened on, until then).
    const OneTrans& result() const { return edited; }
    ~OutMessDlg() override;

    // Callbacks of the form: 1 when they did their work, 0 when a check refused the input.
    int changeMsgType();
    int addMsg();
    int deleteMsg();
    int msgSelected();
    int addAction();
    int deleteAction();
    int actSelected();
    int okClicked();
    int cancelClicked();

private:
    static const QString& registeredClass();
    QListWidget* list(const char* name) const;
    QLineEdit* edit(const char* name) const;
    QComboBox* combo(const char* name) const;

    OneTrans edited;
};
