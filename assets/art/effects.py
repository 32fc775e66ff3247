"""Particle effects of the spa tools: property lists in the common particle
layout (parameters in assets/effect/effects.json) and their textures."""
import json
import os

import cairo

from assetgen.atlas import plist_dict
from assetgen.canvas import ellipse, picture, png_bytes, rad
from style import sparkle

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(os.path.dirname(HERE), "effect", "effects.json")

DEFAULTS = {
    "emitterType": 0, "maxParticles": 30, "duration": -1.0, "angle": 90.0, "angleVariance": 0.0,
    "speed": 0.0, "speedVariance": 0.0, "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0, "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "startParticleSize": 16.0, "startParticleSizeVariance": 0.0, "finishParticleSize": 16.0,
    "finishParticleSizeVariance": 0.0, "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "blendFuncSource": 1, "blendFuncDestination": 771,
}
INTS = ("emitterType", "maxParticles", "blendFuncSource", "blendFuncDestination")
COLOURS = {"startColor": "startColor", "startColorVariance": "startColorVariance",
           "finishColor": "finishColor", "finishColorVariance": "finishColorVariance"}


def textures():
    def bubble(ctx):
        ellipse(ctx, 32, 32, 29, 29)
        ctx.set_source(rad(24, 40, 2, 32, [(0, (1, 1, 1, 0.35)), (0.75, (0.9, 0.95, 1, 0.5)), (1, (0.75, 0.85, 1, 0.95))]))
        ctx.fill()
        ellipse(ctx, 22, 42, 7, 5)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()

    def drop(ctx):
        ctx.move_to(16, 30)
        ctx.curve_to(24, 18, 24, 6, 16, 4)
        ctx.curve_to(8, 6, 8, 18, 16, 30)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()

    def puff(ctx):
        ellipse(ctx, 32, 32, 31, 31)
        ctx.set_source(rad(32, 32, 1, 31, [(0, (1, 1, 1, 1)), (1, (1, 1, 1, 0))]))
        ctx.fill()

    def spark(ctx):
        sparkle(ctx, 32, 32, 30, "#ffffff")
        ellipse(ctx, 32, 32, 10, 10)
        ctx.set_source(rad(32, 32, 1, 10, [(0, (1, 1, 1, 1)), (1, (1, 1, 1, 0))]))
        ctx.fill()
    return {"bubble.png": picture(64, 64, bubble), "drop.png": picture(32, 34, drop),
            "puff.png": picture(64, 64, puff), "spark.png": picture(64, 64, spark)}


def _effects():
    with open(TABLE) as f:
        table = json.load(f)
    out = [("file", "img/effect/" + n, png_bytes(t)) for n, t in textures().items()]
    for key in sorted(k for k in table if not k.startswith("_")):
        params = table[key]
        d = dict(DEFAULTS)
        for k, v in params.items():
            if k.startswith("_") or k == "texture" or k in COLOURS:
                continue
            d[k] = v
        for name in COLOURS:
            rgba = params.get(name, [0.0, 0.0, 0.0, 0.0])
            for ch, v in zip(("Red", "Green", "Blue", "Alpha"), rgba):
                d[name + ch] = float(v)
        d["textureFileName"] = params["texture"]
        d["configName"] = "effect%s" % key
        for k in list(d):
            if k in INTS:
                d[k] = int(d[k])
            elif isinstance(d[k], (int, float)) and not isinstance(d[k], bool):
                d[k] = float(d[k])
        out.append(("file", "img/effect/%s.plist" % key, plist_dict({k: d[k] for k in sorted(d)})))
    return out


def jobs():
    return [(_effects,)]
