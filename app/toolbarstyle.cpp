#include "app/toolbarstyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

// A style of the application's kind (a proxy without one would pick the desktop's default,
// not a style chosen on the command line).
ToolBarStyle::ToolBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void ToolBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const QRect& rect = option->rect;
    if (element != CE_ToolBar || rect.height() <= band) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    for (int top = rect.top(); top <= rect.bottom(); top += band) {
        painter->save();
        painter->setClipRect(QRect(rect.left(), top, rect.width(), band), Qt::IntersectClip);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
}
