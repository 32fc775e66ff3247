"""Makeup items (being drawn)."""
import style


def first():
    out = []
    for sheet, name in (("MakeUp", "MakeUp/select_kuang.png"), ("MakeUp1", "MakeUp/eyepupil/eyepupil_icon/1.png"),
                        ("MakeUp2", "MakeUp/lipstick/lipstick_icon/1.png"), ("MakeUp3", "MakeUp/necklace/necklace_icon/1.png"),
                        ("hairStyle", "hairStyle/haircolor_icon/1.png")):
        out.append(("frame", sheet, name, style.badge(100, style.PINK, style.PINK_D, lambda c, x, y, r: None)))
    return out


def jobs():
    return [(first,)]
