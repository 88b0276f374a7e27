"""Drawn likenesses of the program's windows, built from the same places, sizes, texts and
colours the windows use, so the tutorial shows what the member will really see."""

from svgkit import (BLUE, BLUE_COMBINED, BLUE_LIGHT, BLUE_PALE, BLUE_TEXT, BLUE_TITLE_BG,
                    CELL_BG, CELL_TEXT, FIXED_CELL, FOOTER_BG, GRID_LINE, INK, INK_SOFT,
                    LEVEL_COLOURS, MAGENTA, PINK, PINK_DEEP, PINK_PALE, RED, WHITE, text_width)

GRID_HEADER = ["位 数", "精选号", "等级一", "等级二", "等级三", "等级四"]

# A sample answer: for every position the selected digit and the four candidate groups.
SAMPLE_ROWS = [
    ["3", "36", "81", "052", "479"],
    ["7", "72", "40", "918", "356"],
    ["0", "05", "63", "274", "189"],
    ["5", "59", "18", "630", "247"],
    ["9", "94", "27", "501", "368"],
    ["1", "18", "06", "349", "257"],
    ["4", "43", "95", "671", "028"],
]
SELECTED_LINE = "3 7 0 5 9 1 4"
COMBINED_1 = "3705914 6259814"
COMBINED_2 = "3745918 8405914"
PAST_DRAWS = [
    ("20100", "2 5 9 0 3 7 1"),
    ("20099", "8 0 4 6 1 9 3"),
    ("20098", "6 3 7 2 5 0 8"),
    ("20097", "1 9 2 8 4 6 5"),
    ("20096", "5 4 0 9 7 3 2"),
]
LEVEL_ORDER = ["精选号", "等级一", "等级二", "等级三", "等级四"]


class Mapper:
    """Maps window coordinates to picture coordinates at a scale."""

    def __init__(self, x, y, s):
        self.x, self.y, self.s = x, y, s

    def __call__(self, wx, wy):
        return self.x + wx * self.s, self.y + wy * self.s

    def box(self, wx, wy, ww, wh):
        px, py = self(wx, wy)
        return px, py, ww * self.s, wh * self.s


def label(svg, m, wx, wy, ww, wh, content, size, fill, colour, weight=400, align="middle",
          spacing=None, pad=4):
    x, y, w, h = m.box(wx, wy, ww, wh)
    svg.rect(x, y, w, h, fill)
    if not content:
        return
    if align == "middle":
        svg.centred_text(x + w / 2, y + h / 2, content, size * m.s, fill=colour, weight=weight,
                         spacing=spacing)
    else:
        svg.text(x + pad * m.s, y + h / 2 + size * m.s * 0.36, content, size * m.s, fill=colour,
                 weight=weight)


def button(svg, m, wx, wy, ww, wh, content, size, enabled=True, rx=4):
    x, y, w, h = m.box(wx, wy, ww, wh)
    svg.rect(x, y, w, h, "#F6FAFF" if enabled else "#EEEEEE", rx=rx * m.s, stroke="#8DB8E6",
             sw=max(1, 1.2 * m.s))
    svg.rect(x + 2, y + 2, w - 4, h / 2 - 2, WHITE, rx=rx * m.s, opacity=0.8)
    svg.centred_text(x + w / 2, y + h / 2, content, size * m.s,
                     fill=INK if enabled else "#9A9A9A")


def edit_box(svg, m, wx, wy, ww, wh, content="", size=13):
    x, y, w, h = m.box(wx, wy, ww, wh)
    svg.rect(x, y, w, h, WHITE, stroke="#9DBBDA", sw=max(1, m.s))
    if content:
        svg.text(x + 5 * m.s, y + h / 2 + size * m.s * 0.36, content, size * m.s, fill=INK)


def grid(svg, m, wx, wy, rows=SAMPLE_ROWS, placeholder=False):
    """The recommendation grid: 8 rows of 40, 6 columns of 87, fixed row and column."""
    x, y, w, h = m.box(wx, wy, 525, 324)
    svg.rect(x, y, w, h, BLUE_PALE)
    cw, ch = 87 * m.s, 40 * m.s
    for r in range(8):
        for c in range(6):
            cx, cy = x + c * cw, y + r * ch
            if r == 0 or c == 0:
                fill = FIXED_CELL
            elif c == 1:
                fill = PINK_PALE
            else:
                fill = CELL_BG
            svg.rect(cx, cy, cw, ch, fill)
    for r in range(9):
        svg.line(x, y + r * ch, x + 6 * cw, y + r * ch, GRID_LINE, sw=max(1, m.s), cap="butt")
    for c in range(7):
        svg.line(x + c * cw, y, x + c * cw, y + 8 * ch, GRID_LINE, sw=max(1, m.s), cap="butt")
    size = 18 * m.s
    for c, head in enumerate(GRID_HEADER):
        svg.centred_text(x + c * cw + cw / 2, y + ch / 2, head, size, fill=WHITE, weight=700)
    for r in range(1, 8):
        svg.centred_text(x + cw / 2, y + r * ch + ch / 2, f"第{r}位", size, fill=WHITE,
                         weight=700)
        for c in range(1, 6):
            content = "未推荐" if placeholder else rows[r - 1][c - 1]
            svg.centred_text(x + c * cw + cw / 2, y + r * ch + ch / 2, content, size,
                             fill=LEVEL_COLOURS[LEVEL_ORDER[c - 1]], weight=700)
    return x, y, cw, ch


def past_draw_list(svg, m, wx, wy, ww, wh, lines, size=16, line_height=20):
    x, y, w, h = m.box(wx, wy, ww, wh)
    svg.rect(x, y, w, h, WHITE, stroke="#9DBBDA", sw=max(1, m.s))
    for i, (period, digits) in enumerate(lines):
        if (i + 1) * line_height > wh:
            break
        ty = y + (i * line_height + line_height * 0.5) * m.s + size * m.s * 0.36
        if i == 0:
            svg.rect(x + 1, y + 1 + i * line_height * m.s, w - 2, line_height * m.s, "#CFE6FF")
        svg.text(x + 4 * m.s, ty, f"第{period}期  {digits}  开奖", size * m.s, fill=INK)


def drop_down(svg, m, wx, wy, ww, wh, content, size=16):
    x, y, w, h = m.box(wx, wy, ww, wh)
    svg.rect(x, y, w, h, WHITE, stroke="#8DB8E6", sw=max(1, m.s))
    svg.text(x + 5 * m.s, y + h / 2 + size * m.s * 0.36, content, size * m.s, fill=INK)
    bw = 20 * m.s
    svg.rect(x + w - bw, y, bw, h, "#E8F2FD", stroke="#8DB8E6", sw=max(1, m.s))
    ax, ay = x + w - bw / 2, y + h / 2
    svg.polygon([(ax - 5 * m.s, ay - 2.5 * m.s), (ax + 5 * m.s, ay - 2.5 * m.s),
                 (ax, ay + 3.5 * m.s)], INK_SOFT)


def window_caption(svg, x, y, w, h, caption, size):
    svg.rect(x, y, w, h, "url(#caption)")
    svg.text(x + 10, y + h / 2 + size * 0.36, caption, size, fill=WHITE, weight=700)
    for i, glyph in enumerate(("×", "□", "—")):
        svg.centred_text(x + w - 16 - i * 26, y + h / 2, glyph, size * 0.95, fill=WHITE)


def main_window(svg, x, y, s):
    """The whole main window: caption, menu bar and every control at its designed place.
    Returns the mapper of the client area."""
    caption_h, menu_h = 30 * s, 24 * s
    width, client_h = 1093 * s, 468 * s
    svg.rect(x + 5, y + 7, width, caption_h + menu_h + client_h, "#0050A0", rx=8, opacity=0.12)
    svg.rect(x, y, width, caption_h + menu_h + client_h, WHITE, rx=8, stroke="#5FA8EE", sw=2)
    svg.add(f'<g clip-path="url(#mainclip)">')
    svg.defs.append(f'<clipPath id="mainclip"><rect x="{x:g}" y="{y:g}" width="{width:g}" '
                    f'height="{caption_h + menu_h + client_h:g}" rx="8"/></clipPath>')
    window_caption(svg, x, y, width, caption_h, "Velmora七星彩荐号器v4.2", 16 * s)
    svg.rect(x, y + caption_h, width, menu_h, "#F4F8FD")
    mx = x + 10 * s
    for item in ("注册登陆", "软件升级", "帮助说明", "彩票预测", "领取现金红包"):
        svg.text(mx, y + caption_h + menu_h / 2 + 14 * s * 0.36, item, 14 * s, fill=INK)
        mx += text_width(item, 14 * s) + 22 * s
    m = Mapper(x, y + caption_h + menu_h, s)
    drop_down(svg, m, 0, 0, 1088, 22, "使用注册1月号库数据推算")
    label(svg, m, 0, 23, 525, 32, "下 期 出 号 范 围 及 等 级", 20, "url(#title1)", WHITE, 700)
    grid(svg, m, 0, 55)
    nx, ny, nw, nh = m.box(0, 379, 844, 57)
    svg.rect(nx, ny, nw, nh, "url(#notes)")
    svg.text(nx + 6 * s, ny + 26 * s, "*注：1、颜色越红(等级排前的号)出的概率越大。", 13 * s,
             fill=PINK)
    svg.text(nx + 38 * s, ny + 46 * s,
             "2、单个表格中如有2个以上推荐号码，越靠左的号优先级(开出的可能性)越高。", 13 * s,
             fill=PINK)
    label(svg, m, 524, 23, 320, 32, "往 期 开 奖 号 码", 20, "url(#title2)", BLUE, 700)
    past_draw_list(svg, m, 522, 55, 321, 84, PAST_DRAWS)
    label(svg, m, 522, 139, 321, 16, "共有156期号码用于推算,往期号越多推算结果越精准", 12,
          WHITE, PINK)
    label(svg, m, 522, 155, 321, 24, "", 12, WHITE, PINK)
    label(svg, m, 522, 179, 321, 28, "下 期 精 选 推 荐", 20, "url(#title4)", MAGENTA, 700)
    label(svg, m, 522, 207, 321, 44, SELECTED_LINE, 35, "url(#selected)", RED, 700)
    label(svg, m, 522, 251, 321, 28, "下 期 综 合 推 荐 1", 20, BLUE_TITLE_BG, BLUE_TEXT, 700)
    label(svg, m, 522, 279, 321, 36, COMBINED_1, 29, BLUE_PALE, BLUE_COMBINED, 700)
    label(svg, m, 522, 315, 321, 28, "下 期 综 合 推 荐 2", 20, BLUE_TITLE_BG, BLUE_TEXT, 700)
    label(svg, m, 522, 343, 321, 36, COMBINED_2, 29, BLUE_PALE, BLUE_COMBINED, 700)
    button(svg, m, 530, 387, 304, 40, "推 荐 号 码", 21)
    label(svg, m, 842, 23, 246, 32, "上 期 预 测 结 果", 20, WHITE, BLUE, 700)
    last_result_page(svg, m, 843, 55, 246, 357)
    label(svg, m, 843, 412, 246, 24, "*注：红色加粗的数字表示已命中。", 12, WHITE, PINK_DEEP)
    label(svg, m, 0, 436, 1093, 32, "Velmora 工作室 · 官方网站 · 会员交流群", 13, FOOTER_BG,
          "#808080")
    svg.add("</g>")
    return m


def last_result_page(svg, m, wx, wy, ww, wh, size=15, hit_notes=True):
    """The service's page with the previous recommendation; hit digits in red bold."""
    x, y, w, h = m.box(wx, wy, ww, wh)
    svg.rect(x, y, w, h, WHITE, stroke="#C9DDF2", sw=max(1, m.s))
    s = m.s
    clip = svg.new_id("pageclip")
    svg.defs.append(f'<clipPath id="{clip}"><rect x="{x:g}" y="{y:g}" width="{w:g}" '
                    f'height="{h:g}"/></clipPath>')
    svg.add(f'<g clip-path="url(#{clip})">')
    svg.centred_text(x + w / 2, y + 22 * s, "第20100期 预测与开奖", size * s, fill=INK,
                     weight=700)
    svg.centred_text(x + w / 2, y + 50 * s, "开奖：2 5 9 0 3 7 1", size * s, fill=INK_SOFT)
    rows = [("精选", "3 5 9 6 3 7 4", {1, 2, 5}), ("综合1", "2 5 0 6 1 7 1", {0, 1, 5, 6}),
            ("综合2", "8 5 9 0 4 2 1", {1, 2, 3, 6})]
    ty = y + 86 * s
    for name, digits, hits in rows:
        runs = [(name + "  ", INK_SOFT, 400)]
        for i, d in enumerate(digits.split()):
            runs.append((d + " ", RED if i in hits else INK, 700 if i in hits else 400))
        svg.rich_text(x + w / 2, ty, runs, size * s, anchor="middle")
        ty += 30 * s
    if not hit_notes:
        svg.add("</g>")
        return
    svg.line(x + 16 * s, ty - 8 * s, x + w - 16 * s, ty - 8 * s, "#E1ECF7", sw=max(1, s))
    for line in ("等级命中：", "第2位 5 · 第3位 9", "第6位 7 · 第7位 1"):
        ty += 24 * s
        svg.centred_text(x + w / 2, ty - 6 * s, line, (size - 2) * s, fill=INK_SOFT)
    svg.add("</g>")


def tab_header(svg, m, wx, wy, tabs, active, size, height=28):
    tx = wx
    for i, name in enumerate(tabs):
        tw = text_width(name, size) + 24
        x, y, w, h = m.box(tx, wy, tw, height)
        fill = WHITE if i == active else "#E4EEF9"
        svg.rect(x, y + (0 if i == active else 3 * m.s), w, h - (0 if i == active else 3 * m.s),
                 fill, rx=4 * m.s, stroke="#9DBBDA", sw=max(1, m.s))
        svg.centred_text(x + w / 2, y + h / 2 + (0 if i == active else 1.5 * m.s), name,
                         size * m.s, fill=BLUE if i == active else INK_SOFT,
                         weight=700 if i == active else 400)
        tx += tw + 2


def wallet_window(svg, x, y, s, page):
    """The rebate wallet on its 收益明细 page ("details") or its 兑换提现 page ("withdraw").
    Returns the mapper of the outer tab control."""
    caption_h = 30
    width, height = 389 * s, (caption_h + 584) * s
    svg.rect(x + 5, y + 7, width, height, "#0050A0", rx=8, opacity=0.12)
    svg.rect(x, y, width, height, "#F7FBFF", rx=8, stroke="#5FA8EE", sw=2)
    clip = svg.new_id("walletclip")
    svg.defs.append(f'<clipPath id="{clip}"><rect x="{x:g}" y="{y:g}" width="{width:g}" '
                    f'height="{height:g}" rx="8"/></clipPath>')
    svg.add(f'<g clip-path="url(#{clip})">')
    window_caption(svg, x, y, width, caption_h * s, "Velmora七星彩荐号器_返利钱包", 15 * s)
    m = Mapper(x + 2 * s, y + caption_h * s, s)
    px, py, pw, ph = m.box(0, 26, 384, 556)
    svg.rect(px, py, pw, ph, WHITE, stroke="#9DBBDA", sw=max(1, s))
    tab_header(svg, m, 2, 0, ["收益明细", "兑换提现"], 0 if page == "details" else 1, 16)
    if page == "details":
        label(svg, m, 8, 40, 368, 32, "总收益(元)", 15, WHITE, INK_SOFT)
        label(svg, m, 8, 72, 368, 80, "112.5", 56, WHITE, PINK_DEEP, 700)
        label(svg, m, 8, 152, 368, 24, "收益明细", 16, WHITE, INK, 700)
        lx, ly, lw, lh = m.box(8, 176, 368, 296)
        svg.rect(lx, ly, lw, lh, WHITE, stroke="#9DBBDA", sw=max(1, s))
        entries = [("xiaoming", "5"), ("lucky7", "5"), ("阿强", "2.5")]
        for i, (account, amount) in enumerate(entries):
            svg.text(lx + 6 * s, ly + (24 + i * 24) * s, f"{i + 1}.返利账号：{account}  返利金额：{amount}元",
                     14 * s, fill=INK)
        label(svg, m, 8, 472, 368, 32, "如已有收益但未显示，请关闭本界面重新进入", 13, WHITE,
              INK_SOFT)
        button(svg, m, 8, 520, 368, 48, "获 得 持 续 现 金 收 益", 16)
    else:
        label(svg, m, 8, 40, 368, 40, "可用余额(元)", 15, WHITE, INK_SOFT)
        label(svg, m, 8, 80, 368, 64, "12.5", 56, WHITE, PINK_DEEP, 700)
        label(svg, m, 8, 145, 183, 24, "累计提现(兑换)", 14, WHITE, INK_SOFT)
        label(svg, m, 8, 169, 183, 40, "100", 21, WHITE, BLUE, 700)
        label(svg, m, 193, 145, 183, 24, "申请提现", 14, WHITE, INK_SOFT)
        label(svg, m, 193, 169, 183, 40, "0", 21, WHITE, BLUE, 700)
        inner = Mapper(*m(8, 240), s)
        ix, iy, iw, ih = inner.box(0, 24, 368, 304)
        svg.rect(ix, iy, iw, ih, "#FBFDFF", stroke="#9DBBDA", sw=max(1, s))
        tab_header(svg, inner, 2, 0, ["提现至支付宝或银行卡"], 0, 14, height=24)
        label(svg, inner, 8, 36, 64, 32, "提现金额：", 12, "#FBFDFF", INK, align="start", pad=0)
        edit_box(svg, inner, 72, 36, 64, 32, "12", 14)
        button(svg, inner, 136, 36, 24, 16, "+", 12, rx=2)
        button(svg, inner, 136, 52, 24, 16, "-", 12, rx=2)
        button(svg, inner, 160, 36, 200, 32, "全部提现", 14)
        label(svg, inner, 8, 80, 352, 26, "提现到支付宝", 16, "#FBFDFF", BLUE, 700, align="start",
              pad=0)
        label(svg, inner, 8, 106, 64, 32, "支付宝账号", 12, "#FBFDFF", INK, align="start", pad=0)
        edit_box(svg, inner, 72, 106, 288, 32, "138****0000", 14)
        label(svg, inner, 8, 152, 352, 24, "提现到储蓄卡", 16, "#FBFDFF", BLUE, 700, align="start",
              pad=0)
        label(svg, inner, 8, 176, 64, 32, "收款人姓名", 12, "#FBFDFF", INK, align="start", pad=0)
        edit_box(svg, inner, 72, 176, 288, 28)
        label(svg, inner, 8, 208, 64, 32, "储蓄卡卡号", 12, "#FBFDFF", INK, align="start", pad=0)
        edit_box(svg, inner, 72, 208, 288, 28)
        label(svg, inner, 8, 240, 352, 24, "支付宝或储蓄卡任选其一，如两者均填则优先提现到支付宝",
              12, "#FBFDFF", PINK_DEEP)
        button(svg, inner, 8, 276, 352, 36, "立即提现", 16)
    svg.add("</g>")
    return m
