"""Dress-up items (being drawn)."""
import style


def first():
    return [("frame", "DressUp", "DressUp/dressup_1.png", style.badge(100, style.LILAC, style.LILAC_D, lambda c, x, y, r: None)),
            ("frame", "dress_up_icon", "dress_up_icon/icon_di.png", style.badge(100, style.SKY, style.SKY_D, lambda c, x, y, r: None))]


def jobs():
    return [(first,)]
