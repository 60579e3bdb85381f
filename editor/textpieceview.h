#pragma once
// A read-only view of the text browser's pieces, one piece a row in a fixed-pitch font. It
// draws only the rows in sight from the pieces as they are held, so a text of hundreds of
// megabytes costs its own bytes and no layout; rows appear as more pieces are read.

#include <QAbstractScrollArea>

#include "editor/textpieces.h"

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowHeight() const;
    int rowsInSight() const;
    void updateRanges();

    TextPieces text;
    std::size_t counted = 0;  // pieces the scroll ranges know of
    static constexpr int margin = 4;
};
