// Where a window goes when it is centred on an area, the same in every
// rendering: one edge at a time, in whole pixels, with the window's outer
// size, kept on the screen's available area (its work area). Where the
// window fits there it is centred, and pushed in from an edge it would cross;
// where it is larger, its left or top edge lies at the area's, so that its
// title bar and menu bar can be reached.
#pragma once

namespace beschrijving {

// `begin` and `lengte`: the area centred on (a screen, the main window's
// frame); `maat`: the window's outer width or height; `vrijbegin` and
// `vrijlengte`: the screen's available area along the same axis.
int centreerrand(double begin, double lengte, int maat, int vrijbegin, int vrijlengte);

} // namespace beschrijving
