#pragma once
// The output message dialog: edits the output messages of one transition, each paired with the
// IC that receives it and a delivery type, and its actions, on copies (the lines of its two
// lists); OK writes them back, Cancel writes nothing. Enter keeps the dialog default (OK).

#include <cstdint>

#include "platform/resourcedialog.h"

class OneTrans;
class QComboBox;
class QLineEdit;
class QListWidget;

class OutMessDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // ok := 1 when the form "OutMD" was loaded. trans is not owned.
    OutMessDlg(QWidget* parent, int16_t& ok, OneTrans* trans);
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

    OneTrans* trans;
};
