/*
 * Shows one text piece per row and lets the user select and copy across rows. The owner appends to
 * the pieces and then calls piecesAdded, which brings the scroll ranges, the actions and the
 * picture up to date. A selection runs between two spots, anchor and cursor, in either order; code
 * that reads it sorts them first, and code that changes it goes through setSelection. The vertical
 * scroll bar counts rows and the horizontal one pixels, and both painting and hit testing start
 * from their values.
 */
#include "editor/textpieceview.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

// Makes a view, not a copy, so it must be used before the piece's text can move. One byte is one
// character, so columns in a piece are also indexes in the converted string.
QLatin1StringView latin1(std::string_view bytes) {
    return QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool inWord(char c) {
    return c == '_' || QChar::fromLatin1(c).isLetterOrNumber();
}

}  // namespace

TextPieceView::TextPieceView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // widths from the length
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);  // in rows

    // Both actions belong to the view and live as long as it does; each context menu only borrows
    // them.
    copyAction = new QAction(QStringLiteral("Copy"), this);
    copyAction->setObjectName(QStringLiteral("Copy"));
    connect(copyAction, &QAction::triggered, this, &TextPieceView::copy);
    selectAllAction = new QAction(QStringLiteral("Select All"), this);
    selectAllAction->setObjectName(QStringLiteral("Select All"));
    connect(selectAllAction, &QAction::triggered, this, &TextPieceView::selectAll);
    updateActions();
}

void TextPieceView::piecesAdded() {
    // Rows from before onwards are new. With 100 old rows and 30 in sight, a scroll value of 60
    // gives 90 and repaints nothing, while 70 gives 100 and repaints.
    const std::size_t before = counted;
    counted = text.size();
    updateRanges();
    updateActions();
    // Only rows that come into sight need drawing; a full view stays as it is.
    if (static_cast<std::size_t>(verticalScrollBar()->value() + rowsInSight()) >= before) {
        viewport()->update();
    }
}

QString TextPieceView::toPlainText() const {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += latin1(text.piece(i));
        out += QLatin1Char('\n');
    }
    return out;
}

// Finds the length from offsets alone, without building the text, and counts one line break for
// each row crossed. With pieces of 5, 0 and 4 characters, a selection from row 0 column 3 to row 2
// column 1 gives 5 + 1 - 0 - 3 + 2 = 5.
std::size_t TextPieceView::selectedLength() const {
    const Spot from = std::min(anchor, cursor);
    const Spot to = std::max(anchor, cursor);
    return text.begin(to.row) + to.column - text.begin(from.row) - from.column +
           (to.row - from.row);
}

QString TextPieceView::selectedText() const {
    const Spot from = std::min(anchor, cursor);
    const Spot to = std::max(anchor, cursor);
    QString out;
    out.reserve(static_cast<qsizetype>(selectedLength()));
    for (std::size_t row = from.row; row <= to.row && row < text.size(); ++row) {
        std::string_view piece = text.piece(row);
        // The end is cut before the start: when both lie in one row, removing the prefix first
        // would shift the characters that to.column counts.
        if (row == to.row) {
            piece = piece.substr(0, to.column);
        }
        if (row == from.row) {
            piece.remove_prefix(std::min(from.column, piece.size()));
        }
        out += latin1(piece);
        // Every row boundary becomes a line break, also where one long line was cut into several
        // pieces.
        if (row != to.row) {
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void TextPieceView::selectAll() {
    if (text.size() == 0) {
        return;
    }
    // The end is fixed at the last complete piece, so rows read later are not part of this
    // selection.
    setSelection(Spot{}, Spot{text.size() - 1, text.piece(text.size() - 1).size()});
}

void TextPieceView::copy() {
    if (!hasSelection()) {
        return;
    }
    // The size is checked before selectedText allocates anything, so a refused copy costs no
    // memory for the text.
    const std::size_t length = selectedLength();
    if (length > copyLimit) {
        const auto megabytes = [](std::size_t n) {
            // Rounds up: 1048576 bytes give 1 and 1048577 give 2. Rounding down could show a
            // refused selection with the same figure as the limit.
            return QString::number((n + (1 << 20) - 1) >> 20);
        };
        emit status(QStringLiteral("Not copied: the selection holds %1 MB of text, more than the "
                                   "%2 MB that can be copied at once.")
                        .arg(megabytes(length), megabytes(copyLimit)));
        return;
    }
    QGuiApplication::clipboard()->setText(selectedText());
    // An empty status clears the message of an earlier refusal.
    emit status(QString());
}

void TextPieceView::setSelection(Spot from, Spot to) {
    // A drag sends many moves within one spot; these end here without a repaint.
    if (from == anchor && to == cursor) {
        return;
    }
    anchor = from;
    cursor = to;
    updateActions();
    viewport()->update();
}

void TextPieceView::updateActions() {
    copyAction->setEnabled(hasSelection());
    selectAllAction->setEnabled(text.size() != 0);
}

int TextPieceView::rowHeight() const {
    // Callers divide by this height, so it must not be zero.
    return std::max(1, fontMetrics().lineSpacing());
}

int TextPieceView::rowsInSight() const {
    // Counts whole rows only, so a row cut off at the bottom edge does not count as in sight.
    return std::max(1, viewport()->height() / rowHeight());
}

void TextPieceView::updateRanges() {
    const auto rows = static_cast<long long>(text.size());
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(rowsInSight());
    // 100 rows with 30 in sight give the range 0 to 70, which puts the last row at the bottom; a
    // text that fits gives 0 to 0. The clamp comes before the cast because a row count may exceed
    // an int.
    v->setRange(0, static_cast<int>(std::clamp<long long>(rows - rowsInSight(), 0, INT_MAX)));
    const int width = 2 * margin + fontMetrics().horizontalAdvance(QLatin1Char('x')) *
                                       static_cast<int>(text.widest());
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('x')));
    h->setRange(0, std::max(0, width - viewport()->width()));
}

// The row must exist, but a column past its end counts as the end. The result is in viewport
// pixels and is negative for text scrolled out to the left.
int TextPieceView::columnX(std::size_t row, std::size_t column) const {
    // Measured on the piece itself, so the selection meets the drawn glyphs in any font.
    const std::string_view piece = text.piece(row).substr(0, column);
    return margin - horizontalScrollBar()->value() +
           fontMetrics().horizontalAdvance(QString(latin1(piece)));
}

TextPieceView::Spot TextPieceView::spotAt(QPoint pos) const {
    if (text.size() == 0) {
        return Spot{};
    }
    // Integer division rounds towards zero, which would put y = -1 in the first visible row. With
    // rows of 16 pixels, -1 becomes -16 and -16 becomes -31, both one row above; -17 becomes -32,
    // two above.
    const int y = pos.y() < 0 ? pos.y() - rowHeight() + 1 : pos.y();  // rows above round down
    const long long row = verticalScrollBar()->value() + static_cast<long long>(y / rowHeight());
    if (row < 0) {
        return Spot{};
    }
    // Below the last row the spot is the end of the text, just as above the first row it is the
    // start.
    if (row >= static_cast<long long>(text.size())) {
        return Spot{text.size() - 1, text.piece(text.size() - 1).size()};
    }
    const auto r = static_cast<std::size_t>(row);
    const std::size_t length = text.piece(r).size();
    int left = columnX(r, 0);
    for (std::size_t column = 0; column < length; ++column) {
        const int right = columnX(r, column + 1);
        // The nearer side of a glyph wins. For one from 20 to 28, x = 23 gives the column before
        // it and x = 24 the one after.
        if (pos.x() < (left + right) / 2) {
            return Spot{r, column};
        }
        left = right;
    }
    return Spot{r, length};
}

void TextPieceView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int height = rowHeight();
    const int ascent = fontMetrics().ascent();
    // Only rows that touch the exposed rectangle are visited, so the cost of a paint does not grow
    // with the file.
    const int first = verticalScrollBar()->value() + event->rect().top() / height;
    const int last = verticalScrollBar()->value() + event->rect().bottom() / height;
    const int x = margin - horizontalScrollBar()->value();
    const Spot from = std::min(anchor, cursor);
    const Spot to = std::max(anchor, cursor);
    const int breakWidth = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (long long row = first; row <= last && row < static_cast<long long>(text.size()); ++row) {
        const auto r = static_cast<std::size_t>(row);
        const int y = static_cast<int>(row - verticalScrollBar()->value()) * height;
        const QString line(latin1(text.piece(r)));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x, y + ascent, line);
        if (!hasSelection() || r < from.row || r > to.row) {
            continue;
        }
        // The selected columns, and the line end after them when the selection goes on.
        const int left = columnX(r, r == from.row ? from.column : 0);
        int right = columnX(r, r == to.row ? to.column : line.size());
        // Without this extra width an empty row inside the selection would have a band of no width
        // and look unselected.
        if (r != to.row) {
            right += breakWidth;
        }
        const QRect band(left, y, right - left, height);
        // The band covers the text drawn above, so the line is drawn once more in the highlight
        // colour. Drawing all of it from the same x, clipped to the band, keeps each glyph exactly
        // where it was.
        painter.fillRect(band, palette().brush(QPalette::Highlight));
        painter.save();
        painter.setClipRect(band);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(x, y + ascent, line);
        painter.restore();
    }
}

void TextPieceView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The rows in sight and the hidden width depend on the viewport's size, so page steps and
    // ranges are worked out again.
    updateRanges();
}

// The start and end keys only scroll; the selection stays as it is.
void TextPieceView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else if (event->matches(QKeySequence::MoveToStartOfLine)) {
        horizontalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfLine)) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);  // arrows and pages scroll
    }
}

void TextPieceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Spot spot = spotAt(event->position().toPoint());
    // With Shift the anchor stays and only the cursor moves, which extends the selection; a plain
    // press puts both on one spot and so drops the old selection.
    setSelection(event->modifiers() & Qt::ShiftModifier ? anchor : spot, spot);
}

void TextPieceView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // A drag past an edge scrolls that way, so a selection can reach rows out of sight.
    const QPoint pos = event->position().toPoint();
    QScrollBar* v = verticalScrollBar();
    if (pos.y() < 0) {
        v->setValue(v->value() - 1);
    } else if (pos.y() >= viewport()->height()) {
        v->setValue(v->value() + 1);
    }
    QScrollBar* h = horizontalScrollBar();
    if (pos.x() < 0) {
        h->setValue(h->value() - h->singleStep());
    } else if (pos.x() >= viewport()->width()) {
        h->setValue(h->value() + h->singleStep());
    }
    // This comes after the scrolling because spotAt reads the scroll bars, and the spot must match
    // the rows now shown.
    setSelection(anchor, spotAt(pos));
}

void TextPieceView::mouseDoubleClickEvent(QMouseEvent* event) {
    // With no rows spotAt still answers row 0, and asking for that piece would read past the list.
    if (event->button() != Qt::LeftButton || text.size() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const Spot spot = spotAt(event->position().toPoint());
    const std::string_view piece = text.piece(spot.row);
    if (piece.empty()) {
        return;
    }
    // The word under the pointer, or the one character there when it is no word.
    std::size_t begin = std::min(spot.column, piece.size() - 1);
    // end is exclusive. In "ab cd" column 4 grows to the range 3 to 5, "cd"; a spot behind the
    // text, column 5, was pulled back to 4 first. The search stays in this row, so a word cut
    // between two pieces is selected only in part.
    std::size_t end = begin + 1;
    if (inWord(piece[begin])) {
        while (begin > 0 && inWord(piece[begin - 1])) {
            --begin;
        }
        while (end < piece.size() && inWord(piece[end])) {
            ++end;
        }
    }
    setSelection(Spot{spot.row, begin}, Spot{spot.row, end});
}

void TextPieceView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(copyAction);
    menu.addAction(selectAllAction);
    menu.exec(event->globalPos());
}
