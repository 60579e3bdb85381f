#pragma once
// Shows a text file read-only in a dialog of its own, titled with the file name, until the
// user presses "Ok". Everything happens in the constructor; a file that cannot be opened shows
// nothing at all. The first screen is read before the dialog shows, the rest a portion at a
// time from the dialog's own event loop, so a file of hundreds of megabytes shows at once and
// "Ok" closes the dialog while it is still being read.

#include <QDialog>
#include <optional>
#include <string>

#include "editor/textpieces.h"
#include "model/filereader.h"

class QTimer;
class TextPieceView;

class TextBrowse : public QDialog {
    Q_OBJECT
public:
    // Registers the class on first use; answers the class name.
    static const QString& registeredClass();

    TextBrowse(QWidget* parent, const std::string& fileName);

    // The file as the dialog shows it: every line in pieces of at most 79 characters, each
    // piece followed by CR LF (a CR before a line's LF is not part of the line). Nothing when
    // the file cannot be opened.
    static std::optional<std::string> readText(const std::string& fileName);
    static constexpr std::size_t pieceLength = TextPieces::pieceLength;

    // Read before the dialog shows, and in each later turn of the event loop.
    static constexpr std::size_t firstPortion = std::size_t{1} << 20;
    static constexpr std::size_t laterPortion = std::size_t{2} << 20;

    // The rest of the file is still being read.
    bool reading() const { return file.isOpen(); }

private:
    void readPortion(std::size_t bytes);

    TextPieceView* text = nullptr;
    QTimer* more = nullptr;
    tarvel::FileReader file;
    std::string buffer;
};
