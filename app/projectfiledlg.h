#pragma once
// The project dialog ("EditProj"): the diagram files of the project, kept as File_List in the
// proj.ini of the IC manager directory. Entries are file names relative to that directory, in
// the order the export reads them. Writes the project file only on OK.

#include <string>

#include "platform/resourcedialog.h"

class QLineEdit;
class QListWidget;

class ProjectFileDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    // Reads the project file of the current settings and fills the list; loaded() tells whether
    // the dialog can be run.
    explicit ProjectFileDlg(QWidget* parent);

    // Appends the text of "NameEdit", exactly as typed, unless it holds nothing but blanks.
    int add();
    // Removes the selected entry and selects the one now at its place (or the new last one).
    int remove();
    // Writes the list to File_List (also when empty) and ends the dialog.
    int okPressed();
    // Ends the dialog; nothing is written.
    void cancel();

    const std::string& projectFileName() const { return projectFile; }

private:
    std::string projectFile;
    QListWidget* fileList = nullptr;
    QLineEdit* nameEdit = nullptr;
};
