#pragma once
// The review dialog of the code generator's input ("compileInput"): shows ic.dat in an editable
// text area "text" and ends with save (write the text back), use-old (keep the file on disk as
// it is) or cancel. Lines of any length are shown and written back whole; saved lines end with
// CR LF. The first part of the file is read before the dialog shows and the rest a portion at
// a time from its event loop, so a large ic.dat shows at once and cancel works meanwhile; the
// text can be edited once it is all there, and save reads the rest first.

#include <cstdint>
#include <optional>
#include <string>

#include "model/filereader.h"
#include "platform/resourcedialog.h"

class QPlainTextEdit;
class QTimer;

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
    // The rest of the file is still being read.
    bool reading() const { return file.isOpen(); }

    // Read before the dialog shows, and in each later turn of the event loop.
    static constexpr std::size_t firstPortion = std::size_t{2} << 20;
    static constexpr std::size_t laterPortion = std::size_t{512} << 10;
    // Why the file could not be read.
    const std::string& readError() const { return error; }

    int save();
    int useOld();
    void cancel();

    int16_t result = Cancelled;
    std::string inputFile;

private:
    // Appends the next portion of the file to the text area, its lines ending in LF alone.
    void readPortion(std::size_t bytes);
    void readToTheEnd();

    QPlainTextEdit* text = nullptr;
    QTimer* more = nullptr;
    tarvel::FileReader file;
    std::string buffer;
    std::string lines;
    bool pendingCr = false;  // the last portion ended in a CR: dropped if an LF follows
    bool read = false;
    std::string error;
};

// Shows the review dialog for path and answers its result. Nothing when it could not be shown:
// without the form nothing is visible; a file that cannot be read is named in an "Error" box.
std::optional<int> runCompileInput(QWidget* parent, const std::string& path);
