#pragma once
// The transition dialog: lists the transitions of one connection as numbered entries, appends
// and deletes transitions (at once, in the diagram, through its document) and opens the input
// and output message dialogs for the selected one. OK and Cancel only close it. A double-click
// on an entry opens its input message dialog; the Delete key in the list deletes the selected
// transition.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/onetrans.h"
#include "platform/resourcedialog.h"

class DiagramDocument;
class QListWidget;

class STDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    // ok := true when the form "STranD" was loaded. A missing state id (a connection of a damaged
    // file) leaves its field empty. connection is the position of the connection in the
    // document's diagram.
    STDlg(QWidget* parent, bool& ok, std::optional<int16_t> fromId, std::optional<int16_t> toId,
          DiagramDocument& document, int16_t connection);
    ~STDlg() override;

    // Callbacks of the form; each answers 1 when it did its work.
    void okBtn();
    void cancelBtn();
    void selectItem();
    int addItem();
    void deleteItem();
    void inMsgClicked();
    void outMsgClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* transitionList() const;
    // The connection's transitions; null when connection names none (an internal error).
    const TransitionList* transitions() const;
    // Makes the selected transition curTrans; false when nothing is selected.
    bool takeSelected();

    // Entry i of "TList" stands for transition i of the connection: both change together, at
    // the same position.
    DiagramDocument& document;
    int16_t connection;
    int16_t curTrans = -1;  // position of what the message dialogs receive
};
