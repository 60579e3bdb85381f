#include "app/projectfiledlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <mutex>
#include <vector>

#include "app/projecttexts.h"
#include "model/hooks.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/showntext.h"
#include "project/projectsettings.h"
#include "project/prompts.h"

namespace {

// The callbacks must be in the table before the base class binds the form.
QWidget* withCallbacks(QWidget* parent) {
    static std::once_flag once;
    std::call_once(once, [] {
        using tarvel::CallbackTable;
        CallbackTable::add<ProjectFileDlg>("ProjectFileDlg", "add", &ProjectFileDlg::add);
        CallbackTable::add<ProjectFileDlg>("ProjectFileDlg", "remove", &ProjectFileDlg::remove);
        CallbackTable::add<ProjectFileDlg>("ProjectFileDlg", "okPressed",
                                           &ProjectFileDlg::okPressed);
        CallbackTable::add<ProjectFileDlg>("ProjectFileDlg", "cancel", &ProjectFileDlg::cancel);
    });
    return parent;
}

// An entry as the list shows it: a name too long to lay out in reasonable time is shown by its
// two ends and rides along whole, so that OK writes it back as it was read.
void appendEntry(QListWidget& list, const std::string& entry) {
    const QString shown = tarvel::shownText(entry);
    auto* item = new QListWidgetItem(shown);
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

ProjectFileDlg::ProjectFileDlg(QWidget* parent)
    : ResourceDialog(withCallbacks(parent), "EditProj", "ProjectFileDlg"),
      projectFile(projectFilePath(icManagerDirectory(readSimulationSettings()))) {
    if (!loaded()) {
        return;
    }
    fileList = control<QListWidget>("FileList");
    nameEdit = control<QLineEdit>("NameEdit");
    TVL_CHECK(fileList != nullptr);
    TVL_CHECK(nameEdit != nullptr);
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
    delete fileList->takeItem(i);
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

int ProjectFileDlg::cancel() {
    reject();
    return 1;
}
