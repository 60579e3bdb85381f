/*
 * Lets the user edit a text file in a dialog that can show before the file is fully loaded. The
 * constructor reads a first portion and, if more remains, a timer calls readPortion() until the
 * file is closed; then editing and undo are switched on. save() reads what is left before it
 * writes, and useOld() can turn into save() when the text was changed. runCompileInput() runs the
 * dialog and returns the result these methods leave behind.
 */
#include "app/compileinputdlg.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "app/projecttexts.h"
#include "model/classtable.h"
#include "model/filebytes.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/modal.h"
#include "project/paths.h"
#include "project/prompts.h"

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
    // fileRead() stays false as well, and runCompileInput() gives up without a message.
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

    if (!file.open(tarvel::localPath(path), error)) {
        return;
    }
    // Nothing to edit or undo until the whole file is in.
    text->setReadOnly(true);
    text->document()->setUndoRedoEnabled(false);
    readPortion(firstPortion);
    // A failure in the first portion keeps the dialog from being shown; after a later one it stays
    // open, read-only, and save() refuses.
    if (file.failed()) {
        error = file.readError();
        return;
    }
    inputFile = path;
    text->setFocus();
    read = true;
    if (reading()) {
        more = new QTimer(this);
        connect(more, &QTimer::timeout, this, [this] { readPortion(laterPortion); });
        // A zero interval fires when the event loop has nothing else waiting, so clicks and
        // painting get their turn between portions.
        more->start(0);
    }
}

void CompileInputDlg::readPortion(std::size_t bytes) {
    buffer.clear();
    file.read(buffer, bytes);
    // The file's lines, each followed by an LF, whatever line ends the file used: a CR before
    // an LF or at the end of the file ends a line, any other CR is text.
    lines.clear();
    // A CR held back from the last portion is dropped before an LF and put back before any other
    // byte: "ab\r" followed by "\ncd" gives "ab\ncd".
    if (pendingCr && !buffer.empty() && buffer.front() != '\n') {
        lines += '\r';
    }
    pendingCr = false;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const char c = buffer[i];
        // Tested first, so that buffer[i + 1] in the next branch stays inside the buffer.
        if (c == '\r' && i + 1 == buffer.size()) {
            pendingCr = true;
        } else if (c != '\r' || buffer[i + 1] != '\n') {
            lines += c;
        }
    }
    // Gives the last line its LF if it has none. When the final portion adds no bytes, the
    // document's last block tells whether earlier text left a line open.
    if (!reading() && !file.failed()) {
        const QTextBlock last = text->document()->lastBlock();
        if (!lines.empty() ? lines.back() != '\n' : !last.text().isEmpty()) {
            lines += '\n';
        }
    }
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size())));
    // Inserting marks the document modified; this clears it, so that useOld() asks about the
    // user's edits alone.
    text->document()->setModified(false);
    if (!reading()) {
        if (more) {
            more->stop();
        }
        // Swapping with an empty string gives the memory back, which clear() may keep.
        std::string().swap(buffer);
        std::string().swap(lines);
        text->document()->setUndoRedoEnabled(true);
        // A file that could not be read to its end must not be saved over it.
        text->setReadOnly(file.failed());
    }
}

void CompileInputDlg::readToTheEnd() {
    while (reading()) {
        readPortion(laterPortion);
    }
}

int CompileInputDlg::save() {
    // Portions still waiting would otherwise be missing from the file that is written.
    readToTheEnd();
    if (file.failed()) {
        tarvel::prompts().message("Error", file.readError() + ".", tarvel::Icon::Error);
        return 0;
    }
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
    // Room for one extra CR per line: 1600 characters reserve 1700 bytes, enough for 100 lines.
    // With shorter lines the string simply grows.
    bytes.reserve(plain.size() + plain.size() / 16);
    for (char c : plain) {
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += c;
        }
    }
    // Text without a final line end gets one; empty text writes an empty file.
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
                // save() sets the result and closes the dialog itself; if it fails, its 0 leaves
                // the dialog open.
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

void CompileInputDlg::cancel() {
    result = Cancelled;
    reject();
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
