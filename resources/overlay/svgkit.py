"""Small drawing kit for the tutorial pages: SVG elements, text measuring and wrapping,
and the frame every page shares (header band, chapter pill, page dots, continue hint).

Text widths are estimated from the Noto Sans CJK metrics (ideographs and full-width
punctuation are one em wide, Latin letters and digits about half an em), which is
close enough to lay out lines that rsvg-convert then renders with the real font.
"""

from xml.sax.saxutils import escape

WIDTH = 1300
HEIGHT = 690
SANS = "Noto Sans CJK SC"
SERIF = "Noto Serif CJK SC"

# The window's own palette, as (red, green, blue).
BLUE = "#0088FF"          # (0,136,255)
BLUE_MID = "#53ADFF"      # (83,173,255)
BLUE_LIGHT = "#AAD7FF"    # (170,215,255)
BLUE_PALE = "#D0E8FF"     # (208,232,255)
BLUE_PALER = "#E6F3FF"    # (230,243,255)
BLUE_MIST = "#F0F8FF"     # (240,248,255)
BLUE_TEXT = "#0060C0"     # (0,96,192)
BLUE_COMBINED = "#0076EC" # (0,118,236)
BLUE_TITLE_BG = "#A4D3FF" # (164,211,255)
FIXED_CELL = "#51ACFF"    # (81,172,255)
CELL_BG = "#F4FAFF"       # (244,250,255)
CELL_TEXT = "#606060"     # (96,96,96)
GRID_LINE = "#C0C0C0"     # (192,192,192)
PINK = "#FF80C0"          # (255,128,192)
PINK_DEEP = "#FF5080"     # (255,80,128)
PINK_PALE = "#FFF4FF"     # (255,244,255)
MAGENTA = "#FF00FF"       # (255,0,255)
RED = "#FF0000"
FOOTER_BG = "#DDEFFF"     # (221,239,255)
INK = "#23344F"
INK_SOFT = "#50607A"
WHITE = "#FFFFFF"

LEVEL_COLOURS = {
    "精选号": "#FF5080",  # (255,80,128)
    "等级一": "#FF8000",  # (255,128,0)
    "等级二": "#C06000",  # (192,96,0)
    "等级三": "#800000",  # (128,0,0)
    "等级四": "#000000",
}

GRADIENTS = {
    # id: (direction, stops); horizontal unless said otherwise.
    "hdr": ("h", ["#0088FF", "#53ADFF", "#AAD7FF"]),
    "title1": ("h", ["#0088FF", "#53ADFF", "#AAD7FF"]),
    "title2": ("h", ["#AAD7FF", "#E6F3FF", "#FFFFFF"]),
    "title4": ("h", ["#FFFFFF", "#FFCAFF", "#FFF4FF"]),
    "selected": ("h", ["#FFECFF", "#FFE1FF", "#FFD0FF"]),
    "notes": ("h", ["#D0E9FF", "#F0F8FF", "#FFFFFF"]),
    "page": ("v", ["#F4FAFF", "#FFFFFF", "#FFF8FC"]),
    "agree": ("h", ["#FF4F86", "#F060A8", "#3D9CFF"]),
    "hint": ("h", ["#FF80C0", "#FF5080"]),
    "caption": ("h", ["#2F8FEA", "#6DB8FF"]),
}


def is_wide(ch):
    # Ideographs, full-width forms, and the arrows and marks the CJK font draws one em wide.
    return ord(ch) >= 0x2E80 or 0x2010 <= ord(ch) <= 0x2BFF or ch == "·"


def text_width(text, size):
    width = 0.0
    for ch in text:
        if is_wide(ch):
            width += size
        elif ch == " ":
            width += 0.23 * size
        elif ch in "il.,:;!|'()[]":
            width += 0.28 * size
        elif ch in "mwMW@":
            width += 0.82 * size
        else:
            width += 0.56 * size
    return width


NO_LINE_START = "，。、；：？！”’）》〕」』,.;:?!)]%…"
NO_LINE_END = "“‘（《〔「『(["


def _tokens(text):
    """Splits into unbreakable pieces: one wide character, a run of narrow ones, or a short
    quoted name such as “全部提现”, which reads badly when parted."""
    pieces, run = [], ""
    i = 0
    while i < len(text):
        ch = text[i]
        i += 1
        close = text.find("”", i) if ch == "“" else -1
        if 0 <= close - i <= 14:
            if run:
                pieces.append(run)
                run = ""
            pieces.append(text[i - 1:close + 1])
            i = close + 1
        elif is_wide(ch):
            if run:
                pieces.append(run)
                run = ""
            pieces.append(ch)
        elif ch == " ":
            run += ch
            pieces.append(run)
            run = ""
        else:
            run += ch
    if run:
        pieces.append(run)
    return pieces


def wrap(text, size, max_width):
    """Breaks a paragraph into lines no wider than max_width. When the last line would be
    short, the lines are evened out (the narrowest width that needs no more lines), so no
    lone word ends a paragraph."""
    max_width *= 0.96  # the estimate runs a little short on some punctuation
    lines = greedy_wrap(text, size, max_width)
    if len(lines) < 2 or text_width(lines[-1], size) >= 0.4 * max_width:
        return lines
    low, high = max_width * 0.5, max_width
    while high - low > 2:
        middle = (low + high) / 2
        if len(greedy_wrap(text, size, middle)) <= len(lines):
            high = middle
        else:
            low = middle
    return greedy_wrap(text, size, high)


def greedy_wrap(text, size, max_width):
    """Breaks a paragraph into lines no wider than max_width, keeping closing punctuation
    off the start of a line and opening punctuation off its end."""
    lines, line = [], []
    for piece in _tokens(text):
        if line and text_width("".join(line) + piece, size) > max_width:
            if piece[0] in NO_LINE_START and len(line) == 1:
                line.append(piece)  # nothing to carry down: let the mark hang
                continue
            carried = [piece]
            # Move pieces down until the break is between characters that may be parted.
            while (len(line) > 1 and len(carried) < 4
                   and (carried[0][0] in NO_LINE_START or line[-1][-1] in NO_LINE_END)):
                carried.insert(0, line.pop())
            lines.append("".join(line).rstrip())
            carried[0] = carried[0].lstrip()
            line = carried
        else:
            line.append(piece)
    if line:
        lines.append("".join(line).rstrip())
    return lines


class Svg:
    def __init__(self, width=WIDTH, height=HEIGHT):
        self.width = width
        self.height = height
        self.parts = []
        self.defs = []
        self._ids = 0

    def add(self, element):
        self.parts.append(element)

    def new_id(self, stem):
        self._ids += 1
        return f"{stem}{self._ids}"

    # -- shapes -------------------------------------------------------------------------
    def rect(self, x, y, w, h, fill, rx=0, stroke=None, sw=1, opacity=None, extra=""):
        attrs = f'x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{fill}"'
        if rx:
            attrs += f' rx="{rx:g}"'
        if stroke:
            attrs += f' stroke="{stroke}" stroke-width="{sw:g}"'
        if opacity is not None:
            attrs += f' opacity="{opacity:g}"'
        self.add(f"<rect {attrs} {extra}/>")

    def circle(self, cx, cy, r, fill, stroke=None, sw=1, opacity=None):
        attrs = f'cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"'
        if stroke:
            attrs += f' stroke="{stroke}" stroke-width="{sw:g}"'
        if opacity is not None:
            attrs += f' opacity="{opacity:g}"'
        self.add(f"<circle {attrs}/>")

    def line(self, x1, y1, x2, y2, stroke, sw=1, dash=None, cap="round"):
        attrs = (f'x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{stroke}" '
                 f'stroke-width="{sw:g}" stroke-linecap="{cap}"')
        if dash:
            attrs += f' stroke-dasharray="{dash}"'
        self.add(f"<line {attrs}/>")

    def path(self, d, fill="none", stroke=None, sw=1, extra=""):
        attrs = f'd="{d}" fill="{fill}"'
        if stroke:
            attrs += (f' stroke="{stroke}" stroke-width="{sw:g}" stroke-linecap="round" '
                      f'stroke-linejoin="round"')
        self.add(f"<path {attrs} {extra}/>")

    def polygon(self, points, fill):
        pts = " ".join(f"{x:g},{y:g}" for x, y in points)
        self.add(f'<polygon points="{pts}" fill="{fill}"/>')

    def shadowed_panel(self, x, y, w, h, fill=WHITE, rx=18, stroke=BLUE_LIGHT, sw=2):
        """A rounded panel with a flat offset shadow (flat colours keep the PNG small)."""
        self.rect(x + 4, y + 6, w, h, "#0050A0", rx=rx, opacity=0.08)
        self.rect(x, y, w, h, fill, rx=rx, stroke=stroke, sw=sw)

    # -- text ---------------------------------------------------------------------------
    def text(self, x, y, content, size, fill=INK, weight=400, anchor="start", family=SANS,
             spacing=None, opacity=None):
        attrs = (f'x="{x:g}" y="{y:g}" font-family="{family}" font-size="{size:g}" '
                 f'fill="{fill}"')
        if weight != 400:
            attrs += f' font-weight="{weight}"'
        if anchor != "start":
            attrs += f' text-anchor="{anchor}"'
        if spacing is not None:
            attrs += f' letter-spacing="{spacing:g}"'
        if opacity is not None:
            attrs += f' opacity="{opacity:g}"'
        self.add(f"<text {attrs}>{escape(content)}</text>")

    def rich_text(self, x, y, runs, size, anchor="start", family=SANS):
        """One line made of (text, colour, weight) runs."""
        spans = "".join(
            f'<tspan fill="{colour}"' + (f' font-weight="{weight}"' if weight != 400 else "")
            + f">{escape(content)}</tspan>" for content, colour, weight in runs)
        attrs = (f'x="{x:g}" y="{y:g}" font-family="{family}" font-size="{size:g}" '
                 f'xml:space="preserve"')
        if anchor != "start":
            attrs += f' text-anchor="{anchor}"'
        self.add(f"<text {attrs}>{spans}</text>")

    def paragraph(self, x, y, content, size, max_width, fill=INK, weight=400, leading=1.5):
        """Writes a wrapped paragraph whose first baseline is y; returns the next baseline."""
        for line in wrap(content, size, max_width):
            self.text(x, y, line, size, fill=fill, weight=weight)
            y += size * leading
        return y

    def centred_text(self, cx, cy, content, size, fill=INK, weight=400, family=SANS,
                     spacing=None):
        """Text centred on (cx, cy); the baseline sits about 0.36 em below the middle."""
        self.text(cx, cy + size * 0.36, content, size, fill=fill, weight=weight,
                  anchor="middle", family=family, spacing=spacing)

    # -- shared pieces ------------------------------------------------------------------
    def badge(self, cx, cy, number, r=17, fill=PINK_DEEP):
        self.circle(cx, cy, r + 3, WHITE)
        self.circle(cx, cy, r, fill)
        self.centred_text(cx, cy - 1, str(number), r * 1.15, fill=WHITE, weight=700)

    def leader(self, x1, y1, x2, y2, colour=PINK_DEEP):
        """A callout line ending in a dot on the thing it points at."""
        self.line(x1, y1, x2, y2, colour, sw=2.5, dash="7 5")
        self.circle(x2, y2, 5, colour, stroke=WHITE, sw=2)

    def arrow(self, x1, y1, x2, y2, colour=BLUE_MID, sw=5):
        import math
        angle = math.atan2(y2 - y1, x2 - x1)
        head = 16
        bx = x2 - head * math.cos(angle)
        by = y2 - head * math.sin(angle)
        self.line(x1, y1, bx, by, colour, sw=sw)
        left = (bx + head * 0.6 * math.sin(angle), by - head * 0.6 * math.cos(angle))
        right = (bx - head * 0.6 * math.sin(angle), by + head * 0.6 * math.cos(angle))
        self.polygon([(x2, y2), left, right], colour)

    def document(self):
        defs = []
        for gid, (direction, stops) in GRADIENTS.items():
            x2, y2 = ("1", "0") if direction == "h" else ("0", "1")
            count = len(stops) - 1
            stop_elems = "".join(
                f'<stop offset="{i / count:g}" stop-color="{c}"/>' for i, c in enumerate(stops))
            defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
                        f"{stop_elems}</linearGradient>")
        defs.extend(self.defs)
        body = "\n".join(self.parts)
        return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" '
                f'height="{self.height}" viewBox="0 0 {self.width} {self.height}">\n'
                f'<defs>{"".join(defs)}</defs>\n{body}\n</svg>\n')


def page_frame(svg, title, chapter, page, pages, hint=True):
    """Card background with transparent rounded corners, header band, chapter pill,
    page dots and the continue hint."""
    svg.defs.append(f'<clipPath id="card"><rect x="0" y="0" width="{WIDTH}" height="{HEIGHT}" '
                    f'rx="28"/></clipPath>')
    svg.rect(0, 0, WIDTH, HEIGHT, "url(#page)", rx=28)
    svg.add('<g clip-path="url(#card)">')
    svg.rect(0, 0, WIDTH, 84, "url(#hdr)")
    # Soft bubbles on the header, echoing the number balls.
    for cx, cy, r, o in ((1010, 10, 46, 0.16), (1290, 70, 60, 0.14), (960, 78, 22, 0.18),
                         (700, -10, 30, 0.10)):
        svg.circle(cx, cy, r, WHITE, opacity=o)
    svg.rect(0, 84, WIDTH, 4, PINK, opacity=0.85)
    svg.add("</g>")
    svg.rect(1.5, 1.5, WIDTH - 3, HEIGHT - 3, "none", rx=27, stroke=BLUE_LIGHT, sw=3)
    svg.text(48, 56, title, 36, fill=WHITE, weight=700)
    pill = f"{chapter} · {page} / {pages}"
    pill_w = text_width(pill, 22) + 44
    svg.rect(WIDTH - 44 - pill_w, 22, pill_w, 40, WHITE, rx=20, opacity=0.28)
    svg.centred_text(WIDTH - 44 - pill_w / 2, 42, pill, 22, fill=WHITE, weight=700)
    # Page dots, bottom left.
    for i in range(pages):
        current = i + 1 == page
        svg.circle(60 + i * 28, 652, 8 if current else 6, BLUE if current else BLUE_LIGHT)
    if hint:
        label = "点击任意处继续"
        w = text_width(label, 22) + 70
        x = WIDTH - 40 - w
        svg.rect(x, 630, w, 44, "url(#hint)", rx=22)
        svg.text(x + 26, 660, label, 22, fill=WHITE, weight=700)
        tx = x + w - 32
        svg.polygon([(tx, 643), (tx + 13, 652), (tx, 661)], WHITE)
