#include "platform/deferrediconengine.h"

#include <QGuiApplication>
#include <QPainter>

QIcon DeferredIconEngine::icon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

QIcon& DeferredIconEngine::target() {
    if (!real) {
        real = make();
    }
    return *real;
}

// Each answer is the made icon's own engine's: QIcon's calls at a pixel ratio of 1 hand the
// engine's answer through unchanged.
void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    // The rect comes aligned to actualSize already, so the made icon paints it whole.
    target().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    if (qApp->devicePixelRatio() <= 1.0) {
        return target().actualSize(size, mode, state);
    }
    return pixmap(size, mode, state).size();
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return target().pixmap(size, 1.0, mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) {
    target().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                                 QIcon::State state) {
    target().addFile(fileName, size, mode, state);
}

QIconEngine* DeferredIconEngine::clone() const {
    auto* copy = new DeferredIconEngine(make);
    copy->real = real;
    return copy;
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return target().availableSizes(mode, state);
}

QString DeferredIconEngine::iconName() {
    return target().name();
}

bool DeferredIconEngine::isNull() {
    return real ? real->isNull() : false;  // made icons are never null
}
