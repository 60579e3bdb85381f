#pragma once
// The application's style: the one Qt chose (or the one given on the command line), drawing the
// same pixels, with two differences that only start-up sees.
//  - Tool bars and vertical scroll bars are drawn in bands of a few rows or columns along their
//    length.
//    Drawn at once, a line along a bar is one span per pixel, and that many spans hand the fill
//    to worker threads that the first paint would have to start; in bands every fill stays on
//    this thread.
//  - The extension buttons' pictures (shown only when a menu or tool bar runs out of room) are
//    read when first drawn, not when the bar is made: reading the first picture loads every
//    image-format plugin.

#include <QProxyStyle>

class AppStyle : public QProxyStyle {
public:
    AppStyle();

    // Makes an AppStyle the application's style unless it is one already.
    static void install();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Fewer rows or columns than the fills that go to the threads: a tool bar's lines run one
    // at a time; a scroll bar draws outlines with two sides along a band.
    static constexpr int band = 64;
    static constexpr int scrollBand = 32;
};
