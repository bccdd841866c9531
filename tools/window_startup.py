#!/usr/bin/env python3
"""How fast the window comes up and how much memory it holds.

Starts kurvix on the X display in $DISPLAY (an Xvfb of its own, see
tools/window_bench.sh) several times and prints, as medians:

  first frame   milliseconds from starting the program to the first picture
                it puts into its window: the X server's first damage report
                of the window (SDL's windows have no background of their own,
                so nothing else draws into them)
  resident      VmRSS of the process once the start-up is over (kB), and its
                peak VmHWM

  tools/window_startup.py [--runs N] KURVIX [KURVIX ARGUMENTS...]
"""
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import time
from ctypes import Structure, byref, c_char_p, c_int, c_long, c_ulong, c_void_p

x = ctypes.CDLL("libX11.so.6")
damage = ctypes.CDLL("libXdamage.so.1")
x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [c_char_p]
x.XDefaultRootWindow.restype = c_ulong
x.XDefaultRootWindow.argtypes = [c_void_p]
x.XSelectInput.argtypes = [c_void_p, c_ulong, c_long]
x.XPending.argtypes = [c_void_p]
x.XNextEvent.argtypes = [c_void_p, c_void_p]
x.XSync.argtypes = [c_void_p, c_int]
x.XFlush.argtypes = [c_void_p]
x.XConnectionNumber.argtypes = [c_void_p]
damage.XDamageQueryExtension.argtypes = [c_void_p, ctypes.POINTER(c_int), ctypes.POINTER(c_int)]
damage.XDamageCreate.restype = c_ulong
damage.XDamageCreate.argtypes = [c_void_p, c_ulong, c_int]

ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)
# A window that is gone before its damage object is made gives BadWindow:
# nothing to watch there.
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x.XSetErrorHandler(ignore_errors)

CREATE_NOTIFY = 16
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3


class AnyEvent(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("parent", c_ulong), ("window", c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("any", AnyEvent), ("pad", c_long * 24)]


def resident(pid):
    status = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            status[key] = value.split()
    return int(status["VmRSS"][0]), int(status["VmHWM"][0])


def one_run(display, damage_notify, command):
    event = Event()
    while x.XPending(display):  # what is left of an earlier run
        x.XNextEvent(display, byref(event))
    start = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_frame = None
    deadline = start + 20
    try:
        while first_frame is None:
            if time.monotonic() > deadline:
                raise SystemExit("window_startup: the window showed nothing within 20 s")
            if program.poll() is not None:
                raise SystemExit("window_startup: kurvix ended before it showed a window")
            if not x.XPending(display):
                time.sleep(0.0002)
                continue
            x.XNextEvent(display, byref(event))
            now = time.monotonic()
            if event.any.type == CREATE_NOTIFY:
                damage.XDamageCreate(display, event.any.window, DAMAGE_REPORT_NON_EMPTY)
                x.XFlush(display)
            elif event.any.type == damage_notify:
                first_frame = (now - start) * 1000
        time.sleep(1.5)  # the start-up is over: the program waits for keys
        rss, hwm = resident(program.pid)
        return first_frame, rss, hwm
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def main(argv):
    runs = 10
    if len(argv) > 2 and argv[1] == "--runs":
        runs = int(argv[2])
        argv = argv[2:]
    if len(argv) < 2:
        raise SystemExit(__doc__)
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("window_startup: cannot open the display " + os.environ.get("DISPLAY", "(none)"))
    event_base, error_base = c_int(), c_int()
    if not damage.XDamageQueryExtension(display, byref(event_base), byref(error_base)):
        raise SystemExit("window_startup: the X server has no DAMAGE extension")
    x.XSelectInput(display, x.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(display, 0)
    results = [one_run(display, event_base.value, argv[1:]) for _ in range(runs)]
    frame = statistics.median(r[0] for r in results)
    rss = statistics.median(r[1] for r in results)
    hwm = statistics.median(r[2] for r in results)
    print(f"first_frame_ms {frame:.1f} rss_kb {rss:.0f} hwm_kb {hwm:.0f} runs {runs}")


if __name__ == "__main__":
    main(sys.argv)
