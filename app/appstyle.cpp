#include "app/appstyle.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

#include "platform/deferrediconengine.h"

// A style of the application's kind (a proxy without one would pick the desktop's default, not
// a style chosen on the command line).
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void AppStyle::install() {
    if (!dynamic_cast<AppStyle*>(QApplication::style())) {
        QApplication::setStyle(new AppStyle);
    }
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const QRect& rect = option->rect;
    const bool across = rect.width() > rect.height();  // columns along a horizontal bar
    const int length = across ? rect.width() : rect.height();
    if (element != CE_ToolBar || length <= band) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    for (int start = 0; start < length; start += band) {
        painter->save();
        painter->setClipRect(across ? QRect(rect.left() + start, rect.top(), band, rect.height())
                                    : QRect(rect.left(), rect.top() + start, rect.width(), band),
                             Qt::IntersectClip);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    const QRect& rect = option->rect;
    // The base style sets clips of its own inside a scroll bar, so a band is drawn on a copy of
    // its pixels, which then replaces them. That needs the image painted on, unscaled and
    // opaque painting. Only down a vertical bar: along a horizontal one the corners of the
    // outlines would come out otherwise where a band's edge cuts them.
    QPaintEngine* engine = painter->paintEngine();
    QImage* target =
        engine && engine->paintDevice() && engine->paintDevice()->devType() == QInternal::Image
            ? static_cast<QImage*>(engine->paintDevice())
            : nullptr;
    const QTransform toDevice = painter->deviceTransform();
    if (control != CC_ScrollBar || rect.width() >= rect.height() || rect.height() <= scrollBand ||
        !target || toDevice.type() > QTransform::TxTranslate || painter->opacity() < 1.0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    for (int top = rect.top(); top <= rect.bottom(); top += scrollBand) {
        const QRect piece = QRect(rect.left(), top, rect.width(), scrollBand).intersected(rect);
        const QRect onTarget = toDevice.mapRect(piece).intersected(target->rect());
        if (onTarget.isEmpty()) {
            continue;
        }
        QImage copy = target->copy(onTarget);
        QPainter bandPainter(&copy);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.setTransform(toDevice *
                                 QTransform::fromTranslate(-onTarget.x(), -onTarget.y()));
        QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        bandPainter.end();
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(toDevice.inverted().mapRect(onTarget).topLeft(), copy);
        painter->restore();
    }
}

QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                             const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // The picture depends only on the direction, which is taken now, as the base style takes it.
    QStyleOption direction;
    direction.direction = option ? option->direction : QGuiApplication::layoutDirection();
    QPointer<QStyle> base(baseStyle());
    return DeferredIconEngine::icon([base, standardIcon, direction] {
        const QStyle* style = base ? base.data() : QApplication::style();
        return style->standardIcon(standardIcon, &direction, nullptr);
    });
}
