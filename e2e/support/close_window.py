#!/usr/bin/python3
"""Asks the top-level windows of an X display whose title contains a text to close,
the way a window manager's close button does (a WM_DELETE_WINDOW message), so the
program closes as a person would close it. Prints how many windows were asked."""
import sys

from Xlib import X, display, protocol


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: close_window.py DISPLAY TITLE-TEXT", file=sys.stderr)
        return 2
    screen = display.Display(sys.argv[1])
    wm_protocols = screen.intern_atom("WM_PROTOCOLS")
    wm_delete = screen.intern_atom("WM_DELETE_WINDOW")
    asked = 0
    for window in screen.screen().root.query_tree().children:
        title = window.get_wm_name() or ""
        if isinstance(title, bytes):
            title = title.decode("utf-8", "replace")
        if sys.argv[2] not in title or wm_delete not in (window.get_wm_protocols() or []):
            continue
        message = protocol.event.ClientMessage(
            window=window, client_type=wm_protocols, data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        asked += 1
    screen.flush()
    print(asked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
