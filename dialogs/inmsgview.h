#pragma once
// The window of an item table: a dialog built in code around a QTableView on an InMsTbl of the
// edited diagram. Its title is "Input Message Table" for all three kinds.

#include <QDialog>
#include <cstdint>

class IctModel;
class QTableView;

class InMsgView : public QDialog {
    Q_OBJECT
public:
    // frame is relative to the parent's top left corner (screen coordinates without a parent).
    InMsgView(const QRect& frame, QWidget* parent, Qt::WindowFlags style, int16_t kind,
              const IctModel& model);
    ~InMsgView() override;

    // Shows a fresh table of the model's items of this kind, modally; answers 1.
    static int open(QWidget* parent, const IctModel& model, int16_t kind);

    QTableView* table() const { return tableView; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int16_t kind;
    QWidget* appView;
    QTableView* tableView = nullptr;
};
