"""Spa tools (being drawn)."""
import style


def first():
    return [("frame", "Spa", "Spa/xuzhuang.png", style.badge(60, style.MINT, style.MINT_D, lambda c, x, y, r: None))]


def jobs():
    return [(first,)]
