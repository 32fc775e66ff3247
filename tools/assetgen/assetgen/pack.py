"""Rectangle packing for the sprite sheets, on top of stb_rect_pack (libstb).

The Skyline-BL packer of stb_rect_pack is called through ctypes; we only choose
the sheet width.  Every width from the narrowest possible one up to 2048 (in
steps of 16) is tried and the sheet with the smallest area wins, so the result
depends on nothing but the frame sizes.
"""
import ctypes
import ctypes.util
import math

MAX_SIDE = 2048
PADDING = 2
# Pixels of one band of a sheet at most: the loading screen decodes the
# sheets on a few loader threads, and one file decodes on one thread, so a
# big sheet is stored as bands of rows, each small beside the loaders' even
# share of the work, which the game stacks into one texture again.
PAGE_PIXELS = 600_000


class _Node(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("next", ctypes.c_void_p)]


class _Context(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("align", ctypes.c_int),
                ("init_mode", ctypes.c_int), ("heuristic", ctypes.c_int), ("num_nodes", ctypes.c_int),
                ("active_head", ctypes.c_void_p), ("free_head", ctypes.c_void_p),
                ("extra", _Node * 2)]


class _Rect(ctypes.Structure):
    _fields_ = [("id", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("was_packed", ctypes.c_int)]


def _load():
    for name in ("libstb.so.0", "libstb.so", ctypes.util.find_library("stb")):
        if not name:
            continue
        try:
            lib = ctypes.CDLL(name)
            lib.stbrp_init_target.argtypes = [ctypes.POINTER(_Context), ctypes.c_int, ctypes.c_int,
                                              ctypes.POINTER(_Node), ctypes.c_int]
            lib.stbrp_pack_rects.argtypes = [ctypes.POINTER(_Context), ctypes.POINTER(_Rect), ctypes.c_int]
            lib.stbrp_pack_rects.restype = ctypes.c_int
            return lib
        except OSError:
            continue
    raise RuntimeError("libstb not found: install libstb-dev (tools/setup.sh) to pack the sprite sheets")


_lib = None


def _pack_once(sizes, width, height):
    global _lib
    if _lib is None:
        _lib = _load()
    ctx = _Context()
    nodes = (_Node * width)()
    _lib.stbrp_init_target(ctypes.byref(ctx), width, height, nodes, width)
    rects = (_Rect * len(sizes))()
    for i, (w, h) in enumerate(sizes):
        rects[i].id, rects[i].w, rects[i].h = i, w + PADDING, h + PADDING
    ok = _lib.stbrp_pack_rects(ctypes.byref(ctx), rects, len(sizes))
    if not ok:
        return None
    out = [None] * len(sizes)
    for r in rects:
        out[r.id] = (r.x, r.y)
    return out


def pack(sizes):
    """Places frames of the given (w, h) sizes; returns ([(x, y)], (W, H)).

    Frames are separated by PADDING transparent pixels; no rotation."""
    if not sizes:
        return [], (1, 1)
    maxw = max(w for w, _ in sizes) + PADDING
    area = sum((w + PADDING) * (h + PADDING) for w, h in sizes)
    start = max(maxw, int(math.sqrt(area)) // 16 * 16)
    best = None
    width = start
    while width <= MAX_SIDE:
        placed = _pack_once(sizes, width, MAX_SIDE)
        if placed is not None:
            used_w = max(x + w for (x, _), (w, _) in zip(placed, sizes))
            used_h = max(y + h for (_, y), (_, h) in zip(placed, sizes))
            key = (used_w * used_h, max(used_w, used_h), used_w)
            if best is None or key < best[0]:
                best = (key, placed, (used_w, used_h))
        width += 16
    if best is None:
        raise RuntimeError("frames do not fit into a %dx%d sheet: split the atlas" % (MAX_SIDE, MAX_SIDE))
    return best[1], best[2]


def bands(sheet_size, band_pixels=None):
    """Row ranges [(top, bottom)] that cut a sheet into bands of about
    `band_pixels` at most (one band when it is small). Bands are whole rows
    of the sheet stacked again when loaded, so any rows will do: the texture
    is the sheet, pixel for pixel."""
    W, H = sheet_size
    band_pixels = band_pixels or PAGE_PIXELS
    n = max(1, min(H, -(-W * H // band_pixels)))
    cuts = [round(k * H / n) for k in range(n + 1)]
    return [(cuts[k], cuts[k + 1]) for k in range(n)]
