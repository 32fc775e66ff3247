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
# Pixels of one page of a sheet at most: the loading screen decodes the
# sheets on a few loader threads, and one sheet decodes on one thread, so a
# big sheet goes in pages small beside the loaders' even share of the work.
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


def split_pages(places, sizes, sheet_size, page_pixels=None):
    """Cuts a packed sheet into pages, each about `page_pixels` at most;
    returns each page's rectangle (x, y, w, h) in the sheet and each frame's page.

    The frames are split in two, again and again, by the upright or level
    line that leaves the larger half smallest, until each part fits a page.
    A page is the rectangle of its frames and one pixel more on each side
    (or the sheet's edge), copied from the sheet, so every texel a frame's
    edge samples is the one it sampled in the whole sheet: the pages draw the
    same pixels. Pages may overlap (their shared pixels are copied into both)."""
    W, H = sheet_size
    page_pixels = page_pixels or PAGE_PIXELS
    rects = [(x, y, w, h) for (x, y), (w, h) in zip(places, sizes)]

    def box(ids):
        x0 = max(0, min(rects[i][0] for i in ids) - 1)
        y0 = max(0, min(rects[i][1] for i in ids) - 1)
        x1 = min(W, max(rects[i][0] + rects[i][2] for i in ids) + 1)
        y1 = min(H, max(rects[i][1] + rects[i][3] for i in ids) + 1)
        return (x0, y0, x1 - x0, y1 - y0)

    def area(b):
        return b[2] * b[3]

    def split(ids):
        whole = box(ids)
        if len(ids) == 1 or area(whole) <= page_pixels:
            return [ids]
        best = None
        for axis in (0, 1):
            order = sorted(ids, key=lambda i: (rects[i][axis], rects[i][1 - axis]))
            for k in range(1, len(order)):
                if rects[order[k]][axis] == rects[order[k - 1]][axis]:
                    continue
                a, b = order[:k], order[k:]
                cost = (max(area(box(a)), area(box(b))), area(box(a)) + area(box(b)))
                if best is None or cost < best[0]:
                    best = (cost, a, b)
        if best is None or best[0][0] >= area(whole):
            return [ids]
        return split(best[1]) + split(best[2])

    if not rects or W * H <= page_pixels:
        return [(0, 0, W, H)], [0] * len(rects)
    parts = split(list(range(len(rects))))
    # The page with the sheet's first frame first (its picture keeps the sheet's name), then top to bottom.
    parts.sort(key=lambda ids: (min(ids) != 0, box(ids)[1], box(ids)[0]))
    page_of = [0] * len(rects)
    for p, ids in enumerate(parts):
        for i in ids:
            page_of[i] = p
    return [box(ids) for ids in parts], page_of
