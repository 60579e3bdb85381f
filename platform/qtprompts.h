#pragma once
// The prompts as the user sees them: QMessageBox and QFileDialog.

#include "project/prompts.h"

class QWidget;

namespace tarvel {

class QtPrompts : public Prompts {
public:
    // Boxes are parented to the active window, or to parent when none is active.
    explicit QtPrompts(QWidget* parent = nullptr) : parent(parent) {}

    void message(const std::string& caption, const std::string& text, Icon icon) override;
    Answer ask(const std::string& caption, const std::string& text, Buttons buttons,
               Answer defaultAnswer, Icon icon) override;
    std::optional<std::string> chooseFile(const std::string& title, const std::string& dir,
                                          const std::string& initialName,
                                          const std::string& filter,
                                          FileForm form = FileForm::Open) override;

private:
    QWidget* owner() const;
    QWidget* parent;
};

}  // namespace tarvel
