#pragma once
// Whether the desktop composites its windows, so that a window with an alpha channel shows the
// windows below through its clear pixels: every Wayland compositor does; an X server does while
// a compositing manager owns the selection _NET_WM_CM_S<screen> (under Xwayland, the Wayland
// compositor's window manager owns it). On a bare X server the clear pixels of such a window
// would show black.

// Asked of the window system once per call (an X server: two round trips).
bool DesktopComposites();

// Where a Wayland compositor places a tip (an xdg popup of its owner's window), the tip asks it
// for the constraint adjustments that keep its arrow true: slide on both axes, never flip (a
// flipped tip would point away from its point, its arrow drawn for the other side). Qt passes
// the request on through this property of the tip's window from 6.5.
inline constexpr char kPopupAdjustmentProperty[] = "_q_waylandPopupConstraintAdjustment";
inline constexpr unsigned kTipPopupAdjustment = 1 | 2;  // slide_x | slide_y

// True where the compositor may flip a tip on its own: on Wayland with a Qt before 6.5, which
// asks for flip and slide on both axes for every popup, takes no other request and tells
// nothing of where the popup ended up.
bool CompositorFlipsTips();
