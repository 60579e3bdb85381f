#include "editor/textbrowse.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string_view>

#include "model/classtable.h"
#include "model/filebytes.h"
#include "platform/latin1.h"
#include "platform/modal.h"
#include "project/textfile.h"

const QString& TextBrowse::registeredClass() {
    static const QString name = [] {
        ClassTable::registerClass("TextBrowse", "QDialog");
        return QStringLiteral("TextBrowse");
    }();
    return name;
}

TextBrowse::TextBrowse(QWidget* parent, const std::string& fileName) : QDialog(parent) {
    setObjectName(registeredClass());
    setWindowTitle(QFile::decodeName(fileName.c_str()));
    setGeometry(100, 10, 500, 400);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(10, 10, 480, 300);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setGeometry(220, 330, 60, 30);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    text->setFocus();

    std::optional<std::string> contents = readText(fileName);
    if (!contents) {
        return;
    }
    // The text area keeps lines by LF alone.
    QString shown = tarvel::toQString(*contents);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->setPlainText(shown);
    tarvel::runModal(*this);
}

std::optional<std::string> TextBrowse::readText(const std::string& fileName) {
    // A directory or a read error counts as a file that cannot be opened.
    std::string bytes;
    std::string error;
    if (!tarvel::readFileBytes(fileName, bytes, error)) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& whole : tarvel::splitLines(bytes)) {
        // A line of exactly a multiple of 79 characters gives no empty piece after it.
        std::string_view line(whole);
        do {
            std::string_view piece = line.substr(0, pieceLength);
            text.append(piece);
            text.append("\r\n");
            line.remove_prefix(piece.size());
        } while (!line.empty());
    }
    return text;
}
