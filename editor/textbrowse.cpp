/*
 * Reads a file in portions and cuts it into pieces, either for a view in a modal dialog or for one
 * returned string. The dialog reads its first portion directly and leaves the rest to a timer that
 * fires inside runModal's event loop, while readText drains its reader in a plain loop. Both call
 * finish only after the reader has closed, because the last line may still be open until then.
 */
#include "editor/textbrowse.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "editor/textpieceview.h"
#include "model/classtable.h"
#include "model/filebytes.h"
#include "platform/latin1.h"
#include "platform/modal.h"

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
    text = new TextPieceView(this);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(10, 10, 480, 300);
    // Says why a copy was refused; empty otherwise, so the dialog looks as before.
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setGeometry(10, 311, 480, 18);
    connect(text, &TextPieceView::status, status, &QLabel::setText);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setGeometry(220, 330, 60, 30);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    text->setFocus();

    std::string error;
    if (!file.open(fileName, error)) {
        return;
    }
    text->pieces().reserve(file.size());
    readPortion(firstPortion);
    // A file used up by the first portion needs no timer. more is still null during that first
    // call, which is why readPortion tests it before stopping it.
    if (reading()) {
        more = new QTimer(this);
        connect(more, &QTimer::timeout, this, [this] { readPortion(laterPortion); });
        // With an interval of zero the timer fires once per turn of the loop, so a click on the
        // button is handled between two portions.
        more->start(0);
    }
    tarvel::runModal(*this);
}

void TextBrowse::readPortion(std::size_t bytes) {
    buffer.clear();
    file.read(buffer, bytes);
    text->pieces().append(buffer);
    if (!reading()) {
        text->pieces().finish();
        if (more) {
            more->stop();
        }
        // The swap frees the buffer's memory; clear would keep its capacity for as long as the
        // dialog lives.
        std::string().swap(buffer);
    }
    text->piecesAdded();
}

std::optional<std::string> TextBrowse::readText(const std::string& fileName) {
    // A directory or a read error counts as a file that cannot be opened.
    tarvel::FileReader file;
    std::string error;
    if (!file.open(fileName, error)) {
        return std::nullopt;
    }
    TextPieces pieces;
    pieces.reserve(file.size());
    std::string buffer;
    while (file.isOpen()) {
        buffer.clear();
        file.read(buffer, laterPortion);
        pieces.append(buffer);
    }
    // A closed reader alone does not tell a full read from a broken one, so a failure drops the
    // text gathered so far.
    if (file.failed()) {
        return std::nullopt;
    }
    pieces.finish();
    return pieces.withLineEnds();
}
