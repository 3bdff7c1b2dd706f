"""X11 probes for the window tests, through libX11 itself (no extra packages).

  x11.py focus-root     give the input focus to the root window
  x11.py focus          print the id of the window holding the input focus
  x11.py unmap ID       unmap a window, as a minimised one would be
"""
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
for name in ("XSetInputFocus", "XGetInputFocus", "XUnmapWindow", "XSync", "XCloseDisplay"):
    getattr(x, name).argtypes = None
display = ctypes.c_void_p(x.XOpenDisplay(None))
if not display.value:
    sys.exit("no X display")
POINTER_ROOT = 1
if sys.argv[1] == "focus-root":
    x.XSetInputFocus(display, ctypes.c_ulong(POINTER_ROOT), 1, ctypes.c_ulong(0))
elif sys.argv[1] == "focus":
    window, revert = ctypes.c_ulong(), ctypes.c_int()
    x.XGetInputFocus(display, ctypes.byref(window), ctypes.byref(revert))
    print(window.value)
elif sys.argv[1] == "unmap":
    x.XUnmapWindow(display, ctypes.c_ulong(int(sys.argv[2], 0)))
x.XSync(display, 0)
x.XCloseDisplay(display)
