#include "app/compileinputdlg.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "app/projecttexts.h"
#include "model/classtable.h"
#include "model/filebytes.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/modal.h"
#include "project/paths.h"
#include "project/prompts.h"
#include "project/textfile.h"

namespace {

// The file's lines, each followed by a line end, whatever line ends the file used.
std::optional<std::string> readText(const std::string& path, std::string& error) {
    std::string bytes;
    if (!tarvel::readFileBytes(tarvel::localPath(path), bytes, error)) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(bytes.size());
    for (const std::string& line : tarvel::splitLines(bytes)) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace

const QString& CompileInputDlg::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("CompileInputDlg");
        ClassTable::registerClass("CompileInputDlg", "QDialog");
        using tarvel::CallbackTable;
        CallbackTable::add<CompileInputDlg>(n, "save", &CompileInputDlg::save);
        CallbackTable::add<CompileInputDlg>(n, "useOld", &CompileInputDlg::useOld);
        CallbackTable::add<CompileInputDlg>(n, "cancel", &CompileInputDlg::cancel);
        return n;
    }();
    return name;
}

CompileInputDlg::CompileInputDlg(const std::string& path, QWidget* parent)
    : ResourceDialog(parent, QStringLiteral("compileInput"), registeredClass()) {
    if (!loaded()) {
        return;
    }
    text = new QPlainTextEdit(formWidget());
    text->setObjectName("text");
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // columns line up
    if (auto* layout = qobject_cast<QBoxLayout*>(formWidget()->layout())) {
        layout->insertWidget(1, text, 1);
        resize(1000, 380);
    } else {
        text->setGeometry(50, 60, 900, 245);
    }

    std::optional<std::string> contents = readText(path, error);
    if (!contents) {
        return;
    }
    inputFile = path;
    text->setPlainText(tarvel::toQString(*contents));
    text->document()->setModified(false);
    text->setFocus();
    read = true;
}

int CompileInputDlg::save() {
    // toPlainText would turn the non-breaking space (a Latin-1 byte) into a blank.
    QString shown = text->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (!tarvel::isLatin1(shown)) {
        tarvel::prompts().message("Error", notLatin1Text, tarvel::Icon::Error);
        return 0;
    }
    const std::string plain = tarvel::fromQString(shown);
    std::string bytes;
    bytes.reserve(plain.size() + plain.size() / 16);
    for (char c : plain) {
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += c;
        }
    }
    if (!plain.empty() && plain.back() != '\n') {
        bytes += "\r\n";
    }
    std::string writeError;
    if (!tarvel::replaceFileBytes(tarvel::localPath(inputFile), bytes, writeError)) {
        tarvel::prompts().message("Error", writeError + ".", tarvel::Icon::Error);
        return 0;
    }
    result = Saved;
    accept();
    return 1;
}

int CompileInputDlg::useOld() {
    if (text->document()->isModified()) {
        switch (tarvel::prompts().ask("Exit Dialog", modifiedQuestionText,
                                      tarvel::Buttons::YesNoCancel, tarvel::Answer::Yes)) {
            case tarvel::Answer::Yes:
                return save();
            case tarvel::Answer::No:
                break;
            default:
                return 0;  // Cancel keeps the dialog open
        }
    }
    result = UseOld;
    accept();
    return 1;
}

int CompileInputDlg::cancel() {
    result = Cancelled;
    reject();
    return 1;
}

std::optional<int> runCompileInput(QWidget* parent, const std::string& path) {
    CompileInputDlg dialog(path, parent);
    if (!dialog.loaded()) {
        return std::nullopt;
    }
    if (!dialog.fileRead()) {
        tarvel::prompts().message("Error", dialog.readError() + ".", tarvel::Icon::Error);
        return std::nullopt;
    }
    tarvel::runModal(dialog);
    return dialog.result;
}
