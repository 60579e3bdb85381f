#pragma once
// Shows a text file read-only in a dialog of its own, titled with the file name, until the
// user presses "Ok". Everything happens in the constructor; a file that cannot be opened shows
// nothing at all.

#include <QDialog>
#include <optional>
#include <string>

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
    static constexpr std::size_t pieceLength = 79;
};
