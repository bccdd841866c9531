#!/usr/bin/env python3
"""What the window tests ask of the X server that xdotool cannot do.

  window_x11.py close WINDOW            WM_DELETE_WINDOW, as a window manager's
                                        close button sends it
  window_x11.py state WINDOW add|remove fullscreen|maximized
                                        _NET_WM_STATE, as a window manager's
                                        menu asks it (the window manager
                                        carries it out)
  window_x11.py title WINDOW            the window's _NET_WM_NAME (UTF-8)
  window_x11.py icon WINDOW             the sizes in its _NET_WM_ICON, e.g. 64x64
  window_x11.py geometry WINDOW         WxH+X+Y of the window on the screen
"""
import ctypes
import sys
from ctypes import POINTER, Structure, byref, c_char_p, c_int, c_long, c_ubyte, c_uint, c_ulong, c_void_p

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [c_char_p]
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
x.XFlush.argtypes = [c_void_p]
x.XSync.argtypes = [c_void_p, c_int]
x.XCloseDisplay.argtypes = [c_void_p]
x.XDefaultRootWindow.restype = c_ulong
x.XDefaultRootWindow.argtypes = [c_void_p]
x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong, POINTER(c_ulong),
                                 POINTER(c_int), POINTER(c_ulong), POINTER(c_ulong), POINTER(c_void_p)]
x.XFree.argtypes = [c_void_p]
x.XGetGeometry.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_int), POINTER(c_int), POINTER(c_uint),
                           POINTER(c_uint), POINTER(c_uint), POINTER(c_uint)]
x.XTranslateCoordinates.argtypes = [c_void_p, c_ulong, c_ulong, c_int, c_int, POINTER(c_int), POINTER(c_int),
                                    POINTER(c_ulong)]

CLIENT_MESSAGE = 33
SUBSTRUCTURE_REDIRECT_AND_NOTIFY = (1 << 20) | (1 << 19)


class ClientMessage(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("data", c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", c_long * 24)]


def atom(display, name):
    return x.XInternAtom(display, name.encode(), 0)


def send(display, target, window, message_type, data, mask):
    event = Event()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = message_type
    event.xclient.format = 32
    for i, value in enumerate(data):
        event.xclient.data[i] = value
    if not x.XSendEvent(display, target, 0, mask, byref(event)):
        sys.exit("window_x11: XSendEvent failed")
    x.XFlush(display)


def get_property(display, window, name, kind):
    actual_type, actual_format = c_ulong(), c_int()
    count, after, data = c_ulong(), c_ulong(), c_void_p()
    status = x.XGetWindowProperty(display, window, atom(display, name), 0, 1 << 20, 0, atom(display, kind),
                                  byref(actual_type), byref(actual_format), byref(count), byref(after),
                                  byref(data))
    if status != 0 or not data:
        return actual_format.value, []
    if actual_format.value == 8:
        values = list(ctypes.cast(data, POINTER(c_ubyte))[:count.value])
    else:  # format 32 is returned as longs
        values = list(ctypes.cast(data, POINTER(c_ulong))[:count.value])
    x.XFree(data)
    return actual_format.value, values


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("window_x11: cannot open the display")
    command, window = argv[1], int(argv[2], 0)
    if command == "close":
        protocols = atom(display, "WM_PROTOCOLS")
        send(display, window, window, protocols, [atom(display, "WM_DELETE_WINDOW"), 0], 0)
    elif command == "state":
        action = {"remove": 0, "add": 1}[argv[3]]
        states = {"fullscreen": ["_NET_WM_STATE_FULLSCREEN"],
                  "maximized": ["_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"]}[argv[4]]
        data = [action] + [atom(display, s) for s in states]
        if len(data) < 3:
            data.append(0)
        data.append(1)  # source: an application
        send(display, x.XDefaultRootWindow(display), window, atom(display, "_NET_WM_STATE"), data,
             SUBSTRUCTURE_REDIRECT_AND_NOTIFY)
    elif command == "title":
        _, values = get_property(display, window, "_NET_WM_NAME", "UTF8_STRING")
        print(bytes(values).decode("utf-8", "replace"))
    elif command == "icon":
        _, values = get_property(display, window, "_NET_WM_ICON", "CARDINAL")
        sizes = []
        while len(values) >= 2:
            w, h = values[0], values[1]
            sizes.append(f"{w}x{h}")
            values = values[2 + w * h:]
        print(" ".join(sizes))
    elif command == "geometry":
        root, gx, gy = c_ulong(), c_int(), c_int()
        w, h, border, depth = c_uint(), c_uint(), c_uint(), c_uint()
        x.XGetGeometry(display, window, byref(root), byref(gx), byref(gy), byref(w), byref(h), byref(border),
                       byref(depth))
        sx, sy, child = c_int(), c_int(), c_ulong()
        x.XTranslateCoordinates(display, window, root.value, 0, 0, byref(sx), byref(sy), byref(child))
        print(f"{w.value}x{h.value}+{sx.value}+{sy.value}")
    else:
        sys.exit(__doc__)
    x.XSync(display, 0)
    x.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv)
