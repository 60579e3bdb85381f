#pragma once
// The input message dialog: edits the input messages and the predicates of one transition on
// copies (the lines of its two lists) and writes both back only on OK. Enter does nothing here.

#include <cstdint>

#include "platform/resourcedialog.h"

class OneTrans;
class QKeyEvent;
class QListWidget;

class InMessDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // ok := 1 when the form "InMD" was loaded. trans is not owned.
    InMessDlg(QWidget* parent, int16_t& ok, OneTrans* trans);
    ~InMessDlg() override;

    // Callbacks of the form: 1 when they did their work, 0 when a check refused the input.
    int addMsg();
    int deleteMsg();
    int msgSelected();
    int addPre();
    int deletePre();
    int predSelected();
    int okClicked();
    int cancelClicked();
    int enterHit();

protected:
    // QDialog would press the default button on Enter; this dialog must stay open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    static const QString& registeredClass();
    QListWidget* list(const char* name) const;

    OneTrans* trans;
};
