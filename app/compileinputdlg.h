#pragma once
// The review dialog of the code generator's input ("compileInput"): shows ic.dat in an editable
// text area "text" and ends with save (write the text back), use-old (keep the file on disk as
// it is) or cancel. Lines of any length are shown and written back whole; saved lines end with
// CR LF.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/resourcedialog.h"

class QPlainTextEdit;

class CompileInputDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    enum Result : int16_t { Cancelled = 0, Saved = 1, UseOld = 2 };

    // Loads the form and reads path into the text area; the dialog can be run when loaded() and
    // fileRead() both hold.
    CompileInputDlg(const std::string& path, QWidget* parent);

    bool fileRead() const { return read; }
    // Why the file could not be read.
    const std::string& readError() const { return error; }

    int save();
    int useOld();
    int cancel();

    int16_t result = Cancelled;
    std::string inputFile;

private:
    QPlainTextEdit* text = nullptr;
    bool read = false;
    std::string error;
};

// Shows the review dialog for path and answers its result. Nothing when it could not be shown:
// without the form nothing is visible; a file that cannot be read is named in an "Error" box.
std::optional<int> runCompileInput(QWidget* parent, const std::string& path);
