#pragma once
// Running a dialog modally. Tests install a hook that acts on each dialog while it runs (types
// into its controls, presses its buttons); modal runs nest, and the hook is called for each.

#include <functional>

class QDialog;

namespace tarvel {

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
int runModal(QDialog& dialog);

// Called inside the modal run of every dialog, once it is shown; if the dialog is still open
// when the hook returns, it is rejected. An empty hook restores the interactive run.
using ModalHook = std::function<void(QDialog&)>;
void setModalHook(ModalHook hook);

// Installs a hook for the lifetime of the object (tests).
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook) { setModalHook(std::move(hook)); }
    ~ScopedModalHook() { setModalHook({}); }
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;
};

}  // namespace tarvel
