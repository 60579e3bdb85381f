#pragma once
// The input message dialog: edits the input messages and the predicates of a copy of one
// transition (the lines of its two lists) and fills them into the copy only on OK; the caller
// hands the result to the document. Enter does nothing here.

#include <cstdint>

#include "model/onetrans.h"
#include "platform/resourcedialog.h"

class QKeyEvent;
class QListWidget;

class InMessDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // ok := 1 when the form "InMD" was loaded. The dialog edits a copy of trans.
    InMessDlg(QWidget* parent, int16_t& ok, const OneTrans& trans);

    // The transition as OK left it (the copy it was opened on, until then).
    const OneTrans& result() const { return edited; }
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

    OneTrans edited;
};
