/*
 * Edits a list of file names in memory: the constructor fills the list widget from the project
 * file, adding and removing change only the widget, and OK writes the rows back from top to
 * bottom. The path is settled at construction, so reading and writing use the same file. Entries
 * go in through appendEntry and come out through entryText, which together keep the full text of a
 * row that is shown shortened.
 */
#include "app/projectfiledlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <vector>

#include "app/projecttexts.h"
#include "model/classtable.h"
#include "model/hooks.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/showntext.h"
#include "project/projectsettings.h"
#include "project/prompts.h"

namespace {

// An entry as the list shows it: a name too long to lay out in reasonable time is shown by its
// two ends and rides along whole, so that OK writes it back as it was read.
void appendEntry(QListWidget& list, const std::string& entry) {
    const QString shown = tarvel::shownText(entry);
    auto* item = new QListWidgetItem(shown);
    // Stored only when the two texts differ; without it, entryText takes the row's own text as
    // complete.
    if (shown != tarvel::toQString(entry)) {
        item->setData(Qt::UserRole, tarvel::toQString(entry));
    }
    list.addItem(item);
}

std::string entryText(const QListWidgetItem& item) {
    const QVariant whole = item.data(Qt::UserRole);
    return tarvel::fromQString(whole.isValid() ? whole.toString() : item.text());
}

}  // namespace

// The constructor passes this name to its base, so the registration runs before the base is built.
const QString& ProjectFileDlg::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("ProjectFileDlg");
        ClassTable::registerClass("ProjectFileDlg", "QDialog");
        using tarvel::CallbackTable;
        CallbackTable::add<ProjectFileDlg>(n, "add", &ProjectFileDlg::add);
        CallbackTable::add<ProjectFileDlg>(n, "remove", &ProjectFileDlg::remove);
        CallbackTable::add<ProjectFileDlg>(n, "okPressed", &ProjectFileDlg::okPressed);
        CallbackTable::add<ProjectFileDlg>(n, "cancel", &ProjectFileDlg::cancel);
        return n;
    }();
    return name;
}

ProjectFileDlg::ProjectFileDlg(QWidget* parent)
    : ResourceDialog(parent, QStringLiteral("EditProj"), registeredClass()),
      projectFile(projectFilePath(icManagerDirectory(readSimulationSettings()))) {
    // A form that did not load has no controls to bind; the caller tests loaded() too and does not
    // run the dialog.
    if (!loaded()) {
        return;
    }
    fileList = control<QListWidget>("FileList");
    nameEdit = control<QLineEdit>("NameEdit");
    TVL_CHECK(fileList != nullptr);
    TVL_CHECK(nameEdit != nullptr);
    // Sorting would change the order in which OK writes the entries.
    fileList->setSortingEnabled(false);
    for (const std::string& entry : readFileList(projectFile)) {
        appendEntry(*fileList, entry);
    }
}

int ProjectFileDlg::add() {
    const QString text = nameEdit->text();
    bool hasNonBlank = false;
    for (QChar c : text) {
        if (c != QLatin1Char(' ')) {
            hasNonBlank = true;
            break;
        }
    }
    // Empty or all-blank input is ignored without a message; other text keeps its leading and
    // trailing blanks.
    if (!hasNonBlank) {
        return 0;
    }
    if (!tarvel::isLatin1(text)) {
        tarvel::prompts().message("Error", notLatin1Text, tarvel::Icon::Error);
        return 0;
    }
    appendEntry(*fileList, tarvel::fromQString(text));
    return 1;
}

int ProjectFileDlg::remove() {
    const QList<QListWidgetItem*> selected = fileList->selectedItems();
    if (selected.isEmpty()) {
        return 0;
    }
    int i = fileList->row(selected.first());
    // takeItem gives up the list's ownership, so the item must be deleted here.
    delete fileList->takeItem(i);
    // The selection stays at the same position where it can: removing row 2 of three leaves two
    // rows, so i becomes 1, the new last row. Removing the only row gives -1 and selects nothing.
    if (i >= fileList->count()) {
        --i;
    }
    if (i >= 0) {
        fileList->setCurrentRow(i);
    }
    return 1;
}

int ProjectFileDlg::okPressed() {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(fileList->count()));
    for (int i = 0; i < fileList->count(); ++i) {
        entries.push_back(entryText(*fileList->item(i)));
    }
    std::string error;
    if (!writeFileList(projectFile, entries, error)) {
        // Closing now would lose the edited list without a word; the dialog stays open.
        tarvel::prompts().message("Error", error + ".", tarvel::Icon::Error);
        return 0;
    }
    accept();
    return 1;
}

void ProjectFileDlg::cancel() {
    reject();
}
