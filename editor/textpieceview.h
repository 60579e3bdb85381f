#pragma once
// A read-only view of the text browser's pieces, one piece a row in a fixed-pitch font. It
// draws only the rows in sight from the pieces as they are held, so a text of hundreds of
// megabytes costs its own bytes and no layout; rows appear as more pieces are read.
// Text is selected with the mouse (drag, shift+click, double-click a word) or Ctrl+A and
// copied with Ctrl+C or the context menu; a selection is two places in the pieces, so it costs
// nothing until it is copied.

#include <QAbstractScrollArea>

#include "editor/textpieces.h"

class QAction;

class TextPieceView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextPieceView(QWidget* parent = nullptr);

    TextPieces& pieces() { return text; }
    const TextPieces& pieces() const { return text; }
    // Call after pieces were added: the scroll ranges grow, new rows in sight are drawn.
    void piecesAdded();

    // The shown text, each row ending in a line feed.
    QString toPlainText() const;

    // A copy builds the selection as one string (two bytes a character) and the clipboard keeps
    // it; beyond this many characters the copy is refused with a status, so selecting all of a
    // run of hundreds of megabytes cannot exhaust memory.
    static constexpr std::size_t copyLimit = std::size_t{32} << 20;

    bool hasSelection() const { return anchor != cursor; }
    // The selected characters, rows joined by line feeds.
    QString selectedText() const;
    // Characters a copy of the selection would hold, line feeds counted.
    std::size_t selectedLength() const;
    void selectAll();
    // Puts the selection on the clipboard, or reports through status why not.
    void copy();

signals:
    void status(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A place between two characters of a piece.
    struct Spot {
        std::size_t row = 0;
        std::size_t column = 0;
        auto operator<=>(const Spot&) const = default;
    };

    int rowHeight() const;
    int rowsInSight() const;
    void updateRanges();
    int columnX(std::size_t row, std::size_t column) const;
    Spot spotAt(QPoint pos) const;
    void setSelection(Spot from, Spot to);
    void updateActions();

    TextPieces text;
    std::size_t counted = 0;  // pieces the scroll ranges know of
    Spot anchor;              // where the selection started
    Spot cursor;              // where it ends; equal to anchor when nothing is selected
    QAction* copyAction = nullptr;
    QAction* selectAllAction = nullptr;
    static constexpr int margin = 4;
};
