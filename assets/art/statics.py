"""Files copied as they are: shaders, fonts with their licences, data tables."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)

# Folders written by the data and string-table owners, copied verbatim.
DATA_DIRS = ["data", "config", "english", "chinese"]


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def shaders():
    d = os.path.join(ASSETS, "shader")
    return [("file", "shader/" + n, _read(os.path.join(d, n)))
            for n in sorted(os.listdir(d)) if n.endswith((".vsh", ".fsh"))]


def fonts():
    out = []
    for line in _read(os.path.join(ASSETS, "fonts", "fonts.txt")).decode().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        dest, src, lic = line.split()
        if not os.path.exists(src):
            raise SystemExit("assetgen: %s missing: run tools/setup.sh (font packages)" % src)
        out.append(("file", dest, _read(src)))
        out.append(("file", os.path.splitext(dest)[0] + ".LICENSE.txt", _read(lic)))
    return out


def data():
    out = []
    for top in DATA_DIRS:
        base = os.path.join(ASSETS, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for n in sorted(filenames):
                p = os.path.join(dirpath, n)
                out.append(("file", os.path.relpath(p, ASSETS).replace(os.sep, "/"), _read(p)))
    return out


def jobs():
    return [(shaders,), (fonts,), (data,)]
