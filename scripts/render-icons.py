#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Renders resources/icons/vyrograph.svg to the PNG sizes of the hicolor theme.

Run after editing the SVG and commit the PNGs with it; the build installs both. Needs only
librsvg and cairo (Debian librsvg2-2, which every desktop has), called through ctypes.
"""
import ctypes
import ctypes.util
import os
import sys

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
here = os.path.dirname(os.path.abspath(__file__))
icons = os.path.join(here, "..", "resources", "icons")

def lib(name, soname):
    return ctypes.CDLL(ctypes.util.find_library(name) or soname)

rsvg = lib("rsvg-2", "librsvg-2.so.2")
cairo = lib("cairo", "libcairo.so.2")
gobject = lib("gobject-2.0", "libgobject-2.0.so.0")


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double),
                ("width", ctypes.c_double), ("height", ctypes.c_double)]


rsvg.rsvg_handle_new_from_file.restype = ctypes.c_void_p
rsvg.rsvg_handle_new_from_file.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
rsvg.rsvg_handle_render_document.argtypes = [ctypes.c_void_p, ctypes.c_void_p,
                                             ctypes.POINTER(Rect), ctypes.c_void_p]
cairo.cairo_image_surface_create.restype = ctypes.c_void_p
cairo.cairo_image_surface_create.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
cairo.cairo_create.restype = ctypes.c_void_p
cairo.cairo_create.argtypes = [ctypes.c_void_p]
cairo.cairo_surface_write_to_png.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
cairo.cairo_surface_write_to_png.restype = ctypes.c_int
cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]
gobject.g_object_unref.argtypes = [ctypes.c_void_p]

svg = os.path.join(icons, "vyrograph.svg")
handle = rsvg.rsvg_handle_new_from_file(svg.encode(), None)
if not handle:
    sys.exit("cannot read " + svg)
for size in SIZES:
    surface = cairo.cairo_image_surface_create(0, size, size)  # ARGB32
    cr = cairo.cairo_create(surface)
    viewport = Rect(0, 0, size, size)
    if not rsvg.rsvg_handle_render_document(handle, cr, ctypes.byref(viewport), None):
        sys.exit("cannot render " + svg)
    out = os.path.join(icons, "vyrograph-%d.png" % size)
    if cairo.cairo_surface_write_to_png(surface, out.encode()) != 0:
        sys.exit("cannot write " + out)
    cairo.cairo_destroy(cr)
    cairo.cairo_surface_destroy(surface)
    print("wrote", os.path.relpath(out))
gobject.g_object_unref(handle)
