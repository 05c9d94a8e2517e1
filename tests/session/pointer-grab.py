# Whether another program could take the pointer now: tries to grab it on the root window
# and lets it go at once. Exit 0 when the pointer is free, 1 when another program holds it.
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                           ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)
GRAB_MODE_ASYNC, CURRENT_TIME, GRAB_SUCCESS = 1, 0, 0
result = x.XGrabPointer(display, x.XDefaultRootWindow(display), 0, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0,
                        CURRENT_TIME)
if result == GRAB_SUCCESS:
    x.XUngrabPointer(display, CURRENT_TIME)
x.XCloseDisplay(display)
sys.exit(0 if result == GRAB_SUCCESS else 1)
