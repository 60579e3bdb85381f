#pragma once
// The window of an item table: a dialog built in code around a QTableView on an InMsTbl of the
// edited diagram. Its title is "Input Message Table" for all three kinds.

#include <QDialog>
#include <cstdint>

#include "dialogs/itemkind.h"

class IctModel;
class QTableView;

class InMsgView : public QDialog {
    Q_OBJECT
public:
    // Registers the class on first use; answers the class name.
    static const QString& registeredClass();

    // frame is relative to the parent's top left corner (screen coordinates without a parent).
    InMsgView(const QRect& frame, QWidget* parent, Qt::WindowFlags style, ItemKind kind,
              const IctModel& model);
    ~InMsgView() override;

    // Shows a fresh table of the model's items of this kind, modally; answers 1.
    static int open(QWidget* parent, const IctModel& model, ItemKind kind);

    QTableView* table() const { return tableView; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QTableView* tableView = nullptr;
};
