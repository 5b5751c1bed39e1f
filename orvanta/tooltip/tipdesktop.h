#pragma once
// Whether the desktop composites its windows, so that a window with an alpha channel shows the
// windows below through its clear pixels: every Wayland compositor does; an X server does while
// a compositing manager owns the selection _NET_WM_CM_S<screen> (under Xwayland, the Wayland
// compositor's window manager owns it). On a bare X server the clear pixels of such a window
// would show black.

// Asked of the window system once per call (an X server: two round trips).
bool DesktopComposites();
