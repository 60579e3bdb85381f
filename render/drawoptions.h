#pragma once
// How a diagram is drawn beyond its plain form: each option is one item of the View menu.
// All off draws the plain form (circles, numbers at (x - 8, y - 8), lines and the two
// markers); the editor turns them on by default.

#include <QColor>

struct DrawOptions {
    bool arrowheads = false;          // a filled head at the end of every connection
    bool transitionLabels = false;    // input message names beside each connection
    bool smooth = false;              // antialiased lines and circles, numbers centred
    bool darkPaletteColours = false;  // lighten the colours that a dark background swallows

    static DrawOptions readable() { return {true, true, true, true}; }
    friend bool operator==(const DrawOptions&, const DrawOptions&) = default;
};

// The palette colours the drawing takes: the background it is drawn on (also the markers'
// fill) and the colour of connection lines, arrowheads and transition labels.
struct DrawColours {
    QColor background{255, 255, 255};
    QColor lines{0, 0, 0};
};
