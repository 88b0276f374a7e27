#!/usr/bin/env python3
"""Writes the eight tutorial overlay pages as SVG into svg/ beside this script.

introPage1-3 form the intro shown at first start (the last one ends in the agree button),
guidePage1-3 explain reading and using the recommendation, guidePage4-5 the rebate wallet.
render.sh turns the SVGs into the PNGs the program carries.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mockups  # noqa: E402
from svgkit import (BLUE, BLUE_LIGHT, BLUE_MID, BLUE_MIST, BLUE_PALE, BLUE_TEXT, FIXED_CELL,  # noqa: E402
                    INK, INK_SOFT, LEVEL_COLOURS, PINK, PINK_DEEP, PINK_PALE, CELL_BG, WHITE,
                    Svg, page_frame, text_width, wrap)

INTRO = "软件介绍"
GUIDE = "使用说明"
WALLET = "返利钱包"


# -- small shared pieces ------------------------------------------------------------------

def icon(svg, kind, cx, cy, r, colour):
    svg.circle(cx, cy, r, colour)
    k = r / 26
    if kind == "grid":
        for i in range(3):
            for j in range(3):
                svg.rect(cx - 14 * k + i * 10 * k, cy - 14 * k + j * 10 * k, 8 * k, 8 * k, WHITE,
                         rx=1.5 * k)
    elif kind == "star":
        import math
        pts = []
        for i in range(10):
            rad = (14 if i % 2 == 0 else 6) * k
            a = -math.pi / 2 + i * math.pi / 5
            pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
        svg.polygon(pts, WHITE)
    elif kind == "list":
        for i in range(3):
            y = cy - 9 * k + i * 9 * k
            svg.circle(cx - 10 * k, y, 2.6 * k, WHITE)
            svg.rect(cx - 5 * k, y - 2.2 * k, 18 * k, 4.4 * k, WHITE, rx=2 * k)
    elif kind == "wallet":
        svg.rect(cx - 14 * k, cy - 10 * k, 28 * k, 21 * k, WHITE, rx=4 * k)
        svg.rect(cx + 3 * k, cy - 3 * k, 13 * k, 8 * k, colour, rx=3 * k)
        svg.circle(cx + 8 * k, cy + 1 * k, 2.2 * k, WHITE)
    elif kind == "people":
        svg.circle(cx - 6 * k, cy - 6 * k, 5 * k, WHITE)
        svg.path(f"M{cx - 15 * k:g},{cy + 11 * k:g} a9,9 0 0 1 {18 * k:g},0 z", fill=WHITE)
        svg.circle(cx + 8 * k, cy - 4 * k, 4.2 * k, WHITE)
        svg.path(f"M{cx + 2 * k:g},{cy + 11 * k:g} a7,7 0 0 1 {14 * k:g},0 z", fill=WHITE)
    elif kind == "share":
        svg.circle(cx - 9 * k, cy, 4.5 * k, WHITE)
        svg.circle(cx + 9 * k, cy - 9 * k, 4.5 * k, WHITE)
        svg.circle(cx + 9 * k, cy + 9 * k, 4.5 * k, WHITE)
        svg.line(cx - 9 * k, cy, cx + 9 * k, cy - 9 * k, WHITE, sw=3 * k)
        svg.line(cx - 9 * k, cy, cx + 9 * k, cy + 9 * k, WHITE, sw=3 * k)
    elif kind == "coin":
        svg.circle(cx, cy, 13 * k, WHITE)
        svg.centred_text(cx, cy, "¥", 17 * k, fill=colour, weight=700)
    elif kind == "shield":
        svg.path(f"M{cx:g},{cy - 14 * k:g} l{12 * k:g},{5 * k:g} v{8 * k:g} "
                 f"c0,{8 * k:g} {-6 * k:g},{12 * k:g} {-12 * k:g},{15 * k:g} "
                 f"c{-6 * k:g},{-3 * k:g} {-12 * k:g},{-7 * k:g} {-12 * k:g},{-15 * k:g} "
                 f"v{-8 * k:g} z", fill=WHITE)
    elif kind == "dice":
        svg.rect(cx - 12 * k, cy - 12 * k, 24 * k, 24 * k, WHITE, rx=5 * k)
        for dx, dy in ((-6, -6), (6, 6), (0, 0), (6, -6), (-6, 6)):
            svg.circle(cx + dx * k, cy + dy * k, 2.3 * k, colour)
    elif kind == "heart":
        svg.path(f"M{cx:g},{cy + 12 * k:g} C{cx - 20 * k:g},{cy - 2 * k:g} {cx - 10 * k:g},"
                 f"{cy - 18 * k:g} {cx:g},{cy - 6 * k:g} C{cx + 10 * k:g},{cy - 18 * k:g} "
                 f"{cx + 20 * k:g},{cy - 2 * k:g} {cx:g},{cy + 12 * k:g} z", fill=WHITE)
    elif kind == "cloud":
        svg.circle(cx - 7 * k, cy + 2 * k, 7 * k, WHITE)
        svg.circle(cx + 2 * k, cy - 4 * k, 9 * k, WHITE)
        svg.circle(cx + 10 * k, cy + 3 * k, 6 * k, WHITE)
        svg.rect(cx - 7 * k, cy + 2 * k, 17 * k, 7 * k, WHITE)


def ball(svg, cx, cy, r, digit, colour):
    svg.circle(cx + 3, cy + 5, r, "#0050A0", opacity=0.12)
    svg.circle(cx, cy, r, colour)
    svg.circle(cx - r * 0.32, cy - r * 0.36, r * 0.34, WHITE, opacity=0.28)
    svg.centred_text(cx, cy, digit, r * 1.1, fill=WHITE, weight=700)


def numbered_heading(svg, x, y, number, title, colour=BLUE, size=24):
    svg.badge(x + 17, y - size * 0.36, number)
    svg.text(x + 46, y, title, size, fill=colour, weight=700)


def tip_box(svg, x, y, w, h, lines, size=20, title=None, fill=BLUE_MIST, accent=BLUE_MID):
    svg.rect(x, y, w, h, fill, rx=16, stroke=BLUE_LIGHT, sw=2)
    svg.rect(x, y + 14, 6, h - 28, accent, rx=3)
    ty = y + 20 + size
    if title:
        svg.text(x + 26, ty, title, size + 1, fill=BLUE_TEXT, weight=700)
        ty += size * 1.55
    for line in lines:
        ty = svg.paragraph(x + 26, ty, line, size, w - 48, fill=INK)
    return ty


# -- the intro ----------------------------------------------------------------------------

def intro_page1():
    svg = Svg()
    page_frame(svg, "欢迎使用 Velmora七星彩荐号器", INTRO, 1, 3)
    # Left: what the game is and what the program does.
    svg.shadowed_panel(40, 110, 580, 500)
    svg.text(72, 158, "“七星彩”是什么？", 27, fill=BLUE, weight=700)
    colours = [BLUE, PINK_DEEP, BLUE, PINK_DEEP, BLUE, PINK_DEEP, BLUE]
    for i, digit in enumerate(mockups.SELECTED_LINE.split()):
        cx = 96 + i * 78
        ball(svg, cx, 232, 33, digit, colours[i])
        svg.centred_text(cx, 292, f"第{i + 1}位", 18, fill=INK_SOFT)
    y = svg.paragraph(72, 350, "每期开出 7 个位置的号码，每个位置是 0 到 9 中的一个数字。", 23,
                      516, fill=INK)
    y = svg.paragraph(72, y + 12, "本软件向荐号服务请求下一期的推荐：服务端根据往期开奖号码计算，"
                      "软件把结果清楚地摆在一个窗口里。", 23, 516, fill=INK)
    svg.rect(72, 548, 190, 40, BLUE_PALE, rx=20)
    svg.centred_text(167, 568, "版本 v4.2", 20, fill=BLUE_TEXT, weight=700)
    svg.rect(276, 548, 310, 40, PINK_PALE, rx=20, stroke="#FFC6E3", sw=1.5)
    svg.centred_text(431, 568, "点击窗口任意处翻页", 20, fill=PINK_DEEP, weight=700)
    # Right: four things the program offers.
    cards = [
        ("grid", BLUE, "推荐结果表格", "七个位置各给出精选号和等级一至等级四的候选号码。"),
        ("star", PINK_DEEP, "精选与综合推荐", "一行精选号码和两行综合推荐，整注号码一目了然。"),
        ("list", BLUE_MID, "往期号库", "可选 1 至 36 个月的号库，往期开奖号码随时查看。"),
        ("wallet", PINK, "返利钱包", "推荐好友获得返利，可提现到支付宝或银行卡。"),
    ]
    for i, (kind, colour, title, body) in enumerate(cards):
        x = 650 + (i % 2) * 310
        y = 110 + (i // 2) * 254
        svg.shadowed_panel(x, y, 292, 236)
        icon(svg, kind, x + 50, y + 52, 28, colour)
        svg.text(x + 92, y + 61, title, 24, fill=INK, weight=700)
        svg.rect(x + 24, y + 96, 244, 2, BLUE_PALE)
        svg.paragraph(x + 24, y + 136, body, 21, 246, fill=INK_SOFT)
    return svg


def intro_page2():
    svg = Svg()
    page_frame(svg, "认识主窗口", INTRO, 2, 3)
    s = 0.62
    wx, wy = 40, 110
    m = mockups.main_window(svg, wx, wy, s)
    spots = [
        (470, 11), (262, 215), (820, 97), (815, 193), (800, 407), (965, 360), (700, -12)]
    for n, (cx, cy) in enumerate(spots, start=1):
        px, py = m(cx, cy)
        svg.badge(px, py, n, r=15)
    legend = [
        ("选择号库", "在 36 个号库中选择用于推算的一个"),
        ("推荐结果表格", "七个位置的精选号和等级一至等级四"),
        ("往期开奖号码", "号库中的往期号码和参与推算的期数"),
        ("精选推荐与综合推荐", "可以直接参考的整注推荐号码"),
        ("推 荐 号 码", "点击按钮，获取下一期的推荐"),
        ("上期预测结果", "上一期的推荐与命中，红色加粗为命中"),
        ("菜单栏", "登录、检查更新、使用说明和返利钱包"),
    ]
    svg.shadowed_panel(744, 110, 516, 500)
    for i, (name, desc) in enumerate(legend):
        y = 150 + i * 67
        svg.badge(776, y - 8, i + 1, r=15)
        svg.text(804, y, name, 22, fill=BLUE_TEXT, weight=700)
        svg.text(804, y + 29, desc, 19, fill=INK_SOFT)
    tip_box(svg, 40, 456, 678, 154, [
        "刚打开软件时，按钮显示“往期号获取中,请稍等...”，往期号码取回后变为“推 荐 号 码”，即可点击。",
        "想再看本说明：菜单“帮助说明” → “使用说明”。"], size=20, title="小提示")
    return svg


def intro_page3():
    svg = Svg()
    page_frame(svg, "使用须知", INTRO, 3, 3, hint=False)
    svg.shadowed_panel(110, 110, 1080, 392)
    notes = [
        ("dice", BLUE, "开奖独立且随机",
         "七星彩每一期的开奖号码都是随机产生的，与往期号码无关，任何方法都无法预知。"),
        ("heart", PINK_DEEP, "推荐仅供娱乐参考",
         "软件的推荐由服务端依据往期号码计算，仅供娱乐参考，不保证中奖。"),
        ("shield", BLUE_MID, "理性购彩，量力而行",
         "请只用闲钱娱乐，切勿借钱购彩或加倍追号；未满18周岁不得购买彩票。"),
        ("cloud", PINK, "需要联网使用",
         "推荐、往期号码和返利钱包都从荐号服务获取；记住的账号和密码加密保存在本机。"),
    ]
    for i, (kind, colour, title, body) in enumerate(notes):
        y = 140 + i * 90
        icon(svg, kind, 170, y + 32, 28, colour)
        svg.text(220, y + 26, title, 24, fill=INK, weight=700)
        svg.text(220, y + 62, body, 21, fill=INK_SOFT)
        if i < len(notes) - 1:
            svg.rect(220, y + 82, 930, 1.5, BLUE_PALE)
    # The agree button, drawn into the picture: any click on the overlay accepts it.
    bx, by, bw, bh = 450, 520, 400, 72
    svg.rect(bx + 4, by + 8, bw, bh, "#C0206A", rx=36, opacity=0.18)
    svg.rect(bx, by, bw, bh, "url(#agree)", rx=36)
    svg.rect(bx + 10, by + 6, bw - 20, bh / 2 - 6, WHITE, rx=24, opacity=0.18)
    svg.circle(bx + 52, by + bh / 2, 20, WHITE)
    svg.path(f"M{bx + 42},{by + 36} l7,8 l13,-15", stroke=PINK_DEEP, sw=4.5)
    svg.centred_text(bx + bw / 2 + 24, by + bh / 2, "同意并开始使用", 32, fill=WHITE, weight=700,
                     spacing=2)
    svg.centred_text(650, 628, "点击任意处即表示您已阅读并同意以上须知", 19, fill=INK_SOFT)
    return svg


# -- the usage guide ----------------------------------------------------------------------

def guide_page1():
    svg = Svg()
    page_frame(svg, "看懂推荐结果表格", GUIDE, 1, 3)
    s = 1.04
    m = mockups.Mapper(54, 108, s)
    mockups.label(svg, m, 0, 0, 525, 32, "下 期 出 号 范 围 及 等 级", 20, "url(#title1)", WHITE,
                  700)
    gx, gy, cw, ch = mockups.grid(svg, m, 0, 32)
    svg.rect(gx - 1, gy - 1, 6 * cw + 2, 8 * ch + 2, "none", stroke=BLUE_MID, sw=2)
    # Mark row 1 for the worked example below.
    svg.rect(gx + 1, gy + ch + 1, 6 * cw - 2, ch - 2, "none", rx=4, stroke=PINK_DEEP, sw=3)
    tip_box(svg, 44, 494, 566, 118, [
        "第1位：精选号是 3；等级一“36”里 3 在左边、更优先；等级四“479”推荐程度最低。"],
        size=20, title="读表示例（粉色框）", fill="#FFF8FC", accent=PINK)
    # Legend: what each column and colour means.
    svg.shadowed_panel(648, 108, 612, 372)
    svg.text(676, 146, "颜色与等级", 24, fill=BLUE, weight=700)
    rows = [
        ("第1位", WHITE, FIXED_CELL, "位 数", INK, "七行对应七星彩的第1位至第7位"),
        ("3", LEVEL_COLOURS["精选号"], PINK_PALE, "精选号", LEVEL_COLOURS["精选号"],
         "每个位置最推荐的一个数字"),
        ("36", LEVEL_COLOURS["等级一"], CELL_BG, "等级一", LEVEL_COLOURS["等级一"],
         "第一档候选，推荐程度最高"),
        ("81", LEVEL_COLOURS["等级二"], CELL_BG, "等级二", LEVEL_COLOURS["等级二"], "第二档候选"),
        ("052", LEVEL_COLOURS["等级三"], CELL_BG, "等级三", LEVEL_COLOURS["等级三"], "第三档候选"),
        ("479", LEVEL_COLOURS["等级四"], CELL_BG, "等级四", LEVEL_COLOURS["等级四"],
         "第四档候选，推荐程度最低"),
    ]
    for i, (sample, sample_colour, cell_fill, name, name_colour, desc) in enumerate(rows):
        y = 166 + i * 50
        svg.rect(676, y, 88, 40, cell_fill, rx=6, stroke="#C0C0C0", sw=1.2)
        svg.centred_text(720, y + 20, sample, 20, fill=sample_colour, weight=700)
        svg.text(784, y + 28, name, 22, fill=name_colour, weight=700)
        svg.text(874, y + 28, desc, 20, fill=INK_SOFT)
    tip_box(svg, 648, 496, 612, 116, [], size=20)
    bullets = ["颜色越红、等级越靠前，推荐程度越高。",
               "同一格有两个以上号码时，越靠左越优先。",
               "显示“未推荐”表示还没有推荐结果。"]
    for i, line in enumerate(bullets):
        y = 530 + i * 33
        svg.circle(684, y - 7, 5, PINK_DEEP)
        svg.text(700, y, line, 20, fill=INK)
    return svg


def guide_page2():
    svg = Svg()
    page_frame(svg, "精选推荐与综合推荐", GUIDE, 2, 3)
    # The 精选号 column of the grid, read top to bottom.
    cell_w, cell_h, sx, sy = 92, 40, 52, 128
    svg.rect(sx, sy, cell_w, cell_h, FIXED_CELL)
    svg.centred_text(sx + cell_w / 2, sy + cell_h / 2, "精选号", 19, fill=WHITE, weight=700)
    for i, digit in enumerate(mockups.SELECTED_LINE.split()):
        y = sy + (i + 1) * cell_h
        svg.rect(sx, y, cell_w, cell_h, PINK_PALE, stroke="#C0C0C0", sw=1)
        svg.centred_text(sx + cell_w / 2, y + cell_h / 2, digit, 21,
                         fill=LEVEL_COLOURS["精选号"], weight=700)
        svg.centred_text(sx - 22, y + cell_h / 2, f"{i + 1}", 16, fill=INK_SOFT)
    svg.rect(sx, sy, cell_w, cell_h * 8, "none", stroke=BLUE_MID, sw=2)
    # The middle column of the window, enlarged.
    s = 1.25
    ox, oy = 236, 128
    m = mockups.Mapper(ox - 522 * s, oy - 179 * s, s)
    mx, my, mw, mh = m.box(522, 179, 321, 248)
    svg.rect(mx - 10, my - 10, mw + 20, mh + 20, WHITE, rx=14, stroke=BLUE_LIGHT, sw=2)
    mockups.label(svg, m, 522, 179, 321, 28, "下 期 精 选 推 荐", 20, "url(#title4)", "#FF00FF",
                  700)
    mockups.label(svg, m, 522, 207, 321, 44, mockups.SELECTED_LINE, 35, "url(#selected)", "#FF0000",
                  700)
    mockups.label(svg, m, 522, 251, 321, 28, "下 期 综 合 推 荐 1", 20, "#A4D3FF", BLUE_TEXT, 700)
    mockups.label(svg, m, 522, 279, 321, 36, mockups.COMBINED_1, 29, BLUE_PALE, "#0076EC", 700)
    mockups.label(svg, m, 522, 315, 321, 28, "下 期 综 合 推 荐 2", 20, "#A4D3FF", BLUE_TEXT, 700)
    mockups.label(svg, m, 522, 343, 321, 36, mockups.COMBINED_2, 29, BLUE_PALE, "#0076EC", 700)
    svg.rect(mx, m(0, 379)[1], mw, 48 * s, WHITE)
    mockups.button(svg, m, 530, 387, 304, 40, "推 荐 号 码", 21)
    svg.arrow(sx + cell_w + 8, sy + cell_h * 4.5, ox - 16, m(0, 229)[1], colour=PINK, sw=4)
    for n, (cx, cy) in enumerate([(843, 229), (843, 315), (834, 407)], start=1):
        px, py = m(cx, cy)
        svg.badge(px + 6, py, n)
    tip_box(svg, 40, 500, 604, 112, [
        "弹出“网络错误导致号码推荐失败,请稍后重试!”时，表格恢复为“未推荐”，稍后再点一次即可。"],
        size=20, title="推荐失败时", fill="#FFF8FC", accent=PINK)
    # Explanations.
    svg.shadowed_panel(680, 112, 580, 500)
    sections = [
        ("下期精选推荐", "表格“精选号”一列从第1位到第7位连成一注，数字之间用空格隔开。"
         "没有选号经验时，可以直接参考这一注。"),
        ("下期综合推荐1、2", "服务端组合出的整注号码，每注 7 位，依次填入两行，每行最多显示两注。"),
        ("推 荐 号 码", "点击后按钮显示“下期号推算中,请稍等...”，完成后弹出“荐号成功”，"
         "按钮恢复可用。"),
    ]
    y = 160
    for n, (title, body) in enumerate(sections, start=1):
        numbered_heading(svg, 708, y, n, title)
        y = svg.paragraph(754, y + 42, body, 21, 478, fill=INK_SOFT) + 16
    svg.rect(708, 540, 524, 50, PINK_PALE, rx=25)
    svg.centred_text(970, 565, "推荐仅供娱乐参考，请理性购彩、量力而行。", 20, fill=PINK_DEEP,
                     weight=700)
    return svg


def guide_page3():
    svg = Svg()
    page_frame(svg, "选择号库与往期号码", GUIDE, 3, 3)
    panels = [(40, "选择号库"), (460, "往期开奖号码"), (880, "上期预测结果")]
    for n, (x, title) in enumerate(panels, start=1):
        svg.shadowed_panel(x, 108, 380, 504)
        numbered_heading(svg, x + 22, 152, n, title)
    # 1: the library selector, opened.
    m = mockups.Mapper(60, 180, 1.0)
    mockups.drop_down(svg, m, 0, 0, 340, 30, "使用注册3月号库数据推算", size=17)
    items = ["使用注册1月号库数据推算", "使用注册2月号库数据推算", "使用注册3月号库数据推算",
             "使用注册4月号库数据推算", "使用注册5月号库数据推算", "⋮", "使用注册36月号库数据推算"]
    svg.rect(60, 212, 340, len(items) * 27 + 8, WHITE, stroke="#8DB8E6", sw=1.2)
    for i, item in enumerate(items):
        y = 216 + i * 27
        chosen = i == 2
        if chosen:
            svg.rect(62, y, 336, 27, BLUE)
        svg.text(70, y + 20, item, 17, fill=WHITE if chosen else INK)
    svg.paragraph(64, 470, "窗口最上方的下拉框共 36 项，对应 1 至 36 个月的号库。选中后立即重新"
                  "获取往期号码，之后的推荐也按所选号库推算。", 21, 336, fill=INK_SOFT)
    # 2: the past draws with their count.
    m = mockups.Mapper(480 - 522 * 1.05, 180 - 23 * 1.05, 1.05)
    mockups.label(svg, m, 524, 23, 320, 32, "往 期 开 奖 号 码", 20, "url(#title2)", BLUE, 700)
    mockups.past_draw_list(svg, m, 522, 55, 321, 104, mockups.PAST_DRAWS, size=16, line_height=20)
    mockups.label(svg, m, 522, 159, 321, 20, "共有156期号码用于推算,往期号越多推算结果越精准", 13,
                  WHITE, PINK)
    px, py = m(522, 205)
    svg.rect(px, py, 321 * 1.05, 54, PINK_PALE, rx=10)
    svg.centred_text(px + 321 * 1.05 / 2, py + 27, "第20100期  2 5 9 0 3 7 1", 22, fill=INK,
                     weight=700)
    svg.text(px + 8, py - 6, "每行：期号 + 七位开奖号码", 16, fill=INK_SOFT)
    svg.paragraph(484, 470, "列出号库中的往期开奖号码，下方显示参与推算的期数。换号库后稍等片刻，"
                  "列表即会刷新。", 21, 336, fill=INK_SOFT)
    # 3: the last-result view.
    s = 1.2
    m = mockups.Mapper(918 - 842 * s, 176 - 23 * s, s)
    mockups.label(svg, m, 842, 23, 252, 28, "上 期 预 测 结 果", 20, WHITE, BLUE, 700)
    mockups.last_result_page(svg, m, 843, 51, 250, 176, hit_notes=False)
    svg.paragraph(904, 470, "显示上一期的推荐与开奖对照，红色加粗的数字表示已命中。说明页关闭后，"
                  "这一栏出现在窗口右侧。", 21, 336, fill=INK_SOFT)
    return svg


# -- the wallet guide ---------------------------------------------------------------------

def guide_page4():
    svg = Svg()
    page_frame(svg, "返利钱包：收益从哪里来", WALLET, 1, 2)
    steps = [
        ("share", BLUE, "推荐好友使用", "把软件推荐给好友，规则见官网页面。"),
        ("people", PINK_DEEP, "好友注册会员", "好友经您的推荐注册成为会员并使用软件。"),
        ("coin", BLUE_MID, "返利记入钱包", "服务端按规则记入返利，“收益明细”逐条列出。"),
    ]
    for i, (kind, colour, title, body) in enumerate(steps):
        y = 108 + i * 128
        svg.shadowed_panel(40, y, 470, 108)
        icon(svg, kind, 92, y + 54, 30, colour)
        svg.text(140, y + 40, title, 23, fill=INK, weight=700)
        svg.paragraph(140, y + 72, body, 19, 340, fill=INK_SOFT, leading=1.4)
        if i < len(steps) - 1:
            svg.arrow(275, y + 110, 275, y + 127, colour=BLUE_LIGHT, sw=5)
    tip_box(svg, 40, 496, 470, 116, ["菜单“领取现金红包” → “查看收益并提取现金”",
                                     "请先登录会员再打开。"], size=18, title="打开钱包")
    # The wallet window on its first page, with callouts.
    s = 0.82
    m = mockups.wallet_window(svg, 920, 108, s, "details")
    callouts = [
        ("总收益(元)", "可用余额、累计提现与申请提现之和。", (40, 112), 156),
        ("收益明细", "每笔返利一行：返利账号和返利金额。", (8, 262), 316),
        ("获得持续现金收益", "打开官网页面，查看推荐方法和返利规则。", (50, 544), 476),
    ]
    for n, (title, body, target, cy) in enumerate(callouts, start=1):
        numbered_heading(svg, 540, cy, n, title, size=22)
        svg.paragraph(586, cy + 34, body, 19, 290, fill=INK_SOFT, leading=1.4)
        px, py = m(*target)
        svg.leader(586 + text_width(title, 22) + 16, cy - 8, px, py)
    svg.rect(540, 580, 350, 40, PINK_PALE, rx=20)
    svg.centred_text(715, 600, "收益未显示时，关闭钱包再打开即可", 18, fill=PINK_DEEP, weight=700)
    return svg


def guide_page5():
    svg = Svg()
    page_frame(svg, "提取现金：提现到支付宝或银行卡", WALLET, 2, 2)
    s = 0.82
    wx, wy = 44, 108
    m = mockups.wallet_window(svg, wx, wy, s, "withdraw")
    steps = [
        ("查看可用余额", "“可用余额(元)”是现在可以提现的金额；“累计提现(兑换)”是已提现的总额，"
         "“申请提现”是正在办理的金额。", 112),
        ("填写提现金额", "金额以元为单位、须为整数，至少 1 元，不超过可用余额。"
         "“+”“-”每次加减 1 元，“全部提现”填入全部余额。", 292),
        ("选择收款方式", "填写支付宝账号；或填写收款人姓名和储蓄卡卡号（两项都要填）。"
         "两者都填时优先提现到支付宝。", 388),
        ("立即提现", "点“立即提现”，核对确认框中的金额和账号后点“确定”。申请成功后一般 3 个"
         "工作日内到账，请注意查收。", 534),
    ]
    for i, (title, body, target_y) in enumerate(steps):
        y = 108 + i * 128
        svg.shadowed_panel(420, y, 840, 112, rx=16)
        numbered_heading(svg, 440, y + 38, i + 1, title, size=23)
        svg.paragraph(486, y + 74, body, 20, 750, fill=INK_SOFT, leading=1.45)
        px, py = m(376, target_y)
        svg.leader(420, y + 30, px, py)
    return svg


PAGES = {
    "introPage1": intro_page1,
    "introPage2": intro_page2,
    "introPage3": intro_page3,
    "guidePage1": guide_page1,
    "guidePage2": guide_page2,
    "guidePage3": guide_page3,
    "guidePage4": guide_page4,
    "guidePage5": guide_page5,
}


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "svg")
    os.makedirs(out_dir, exist_ok=True)
    for name, build in PAGES.items():
        with open(os.path.join(out_dir, name + ".svg"), "w", encoding="utf-8") as out:
            out.write(build().document())


if __name__ == "__main__":
    main()
