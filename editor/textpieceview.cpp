#include "editor/textpieceview.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

QString latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

TextPieceView::TextPieceView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // widths from the length
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);  // in rows
}

void TextPieceView::piecesAdded() {
    const std::size_t before = counted;
    counted = text.size();
    updateRanges();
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

int TextPieceView::rowHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

int TextPieceView::rowsInSight() const {
    return std::max(1, viewport()->height() / rowHeight());
}

void TextPieceView::updateRanges() {
    const auto rows = static_cast<long long>(text.size());
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(rowsInSight());
    v->setRange(0, static_cast<int>(std::clamp<long long>(rows - rowsInSight(), 0, INT_MAX)));
    const int width = 2 * margin + fontMetrics().horizontalAdvance(QLatin1Char('x')) *
                                       static_cast<int>(text.widest());
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('x')));
    h->setRange(0, std::max(0, width - viewport()->width()));
}

void TextPieceView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = rowHeight();
    const int ascent = fontMetrics().ascent();
    const int first = verticalScrollBar()->value() + event->rect().top() / height;
    const int last = verticalScrollBar()->value() + event->rect().bottom() / height;
    const int x = margin - horizontalScrollBar()->value();
    for (long long row = first; row <= last && row < static_cast<long long>(text.size()); ++row) {
        const int y = static_cast<int>(row - verticalScrollBar()->value()) * height;
        painter.drawText(x, y + ascent, latin1(text.piece(static_cast<std::size_t>(row))));
    }
}

void TextPieceView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRanges();
}

void TextPieceView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}
