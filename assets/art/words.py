"""The words drawn into pictures, in each language the game ships.

English pictures go where the game names them; the others into the language's
folder ("chinese/..."), which the promotion manager adds to the search paths
of a device in that language, so they are found before the English ones.
Pictures with words are therefore files, never sprite frames: a frame of a
loaded atlas is looked up before any file.
"""

LANGUAGES = ("en", "zh")
FOLDERS = {"en": "", "zh": "chinese/"}

# Droid Sans Fallback, the packaged CJK font (fonts/jianti.ttf), draws Chinese.
FONTS = {"en": "DejaVu Sans", "zh": "Droid Sans Fallback"}

CHINESE = {
    "More Games": "更多游戏",
    "Install": "安装",
    "Quit": "退出",
    "Play": "继续玩",
    "Rate": "去评分",
    "Later": "稍后",
    "Do you like the game?": "喜欢这个游戏吗？",
    "Don't ask again": "不再询问",
    "Save": "保存",
    "Princess": "公主",
    "Beauty Salon": "美容院",
    "Choose Your Princess": "选择你的公主",
    "Start": "开始",
    "SPA": "水疗",
    "MAKEUP": "化妆",
    "DRESS UP": "换装",
    "Cake Party": "蛋糕派对",
    "Pet Spa": "宠物水疗",
    "Nail Studio": "美甲工作室",
    "FREE": "免费",
}


def word(english, lang):
    """`english` in `lang`; a missing translation fails the build rather than ship English."""
    if lang == "en":
        return english
    if english not in CHINESE:
        raise SystemExit("assetgen: no Chinese for %r in assets/art/words.py" % english)
    return CHINESE[english]


def font(lang):
    return FONTS[lang]


def in_language(path, lang):
    """Where the picture `path` of `lang` goes in the resource tree."""
    return FOLDERS[lang] + path
