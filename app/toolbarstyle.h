#pragma once
// The tool bars' style: the application's own, except that a bar's background and edge lines
// are drawn in bands of a few rows. Drawn at once, the line down a vertical bar is one span per
// row, and that many spans hand the fill to worker threads that the first paint then has to
// start; in bands every fill stays on this thread, with the same pixels.

#include <QProxyStyle>

class ToolBarStyle : public QProxyStyle {
public:
    ToolBarStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    // Fewer rows than the fills that go to the threads.
    static constexpr int band = 64;
};
