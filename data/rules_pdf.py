"""Writes the pupils' «Règles d'écriture» as a one-page A4 PDF from its text.

    python3 rules_pdf.py regles-ecriture.txt regles-ecriture.pdf

The text's lines: «# » the title, «## » a heading, «- » a point, «> » an
example line, anything else a paragraph; `…` sets what is typed apart in a
typewriter face and is never broken across lines. The PDF uses the PDF
standard faces (Helvetica, Courier), which every reader has, so that it stays
a few kilobytes; it carries no date, so that the same text gives the same
file. A text that does not fit on one page, or a character that the faces'
encoding (Windows-1252) lacks, fails with a message.
"""
import sys
import zlib

PAGE_WIDTH, PAGE_HEIGHT = 595.276, 841.89  # A4 in points
MARGIN = 56.7  # 2 cm
BLUE = "0.184 0.365 0.659"  # the page's #2F5DA8

# Advance widths in thousandths of the size, for the characters below, in
# Helvetica and Helvetica-Bold (Liberation Sans has the same); Courier's are
# all 600.
CHARACTERS = ([chr(c) for c in range(32, 127)] + [chr(c) for c in range(160, 256)]
              + ["\u2019", "\u2013", "\u2014", "\u2026", "\u0153", "\u2022"])
WIDTHS = {
    "Helvetica": (
        "278 278 355 556 556 889 667 191 333 333 389 584 278 333 278 278 556 556 556 556 556 "
        "556 556 556 556 556 278 278 584 584 584 556 1015 667 667 722 722 667 611 778 722 278 "
        "500 667 556 833 722 778 667 778 722 667 611 722 667 944 667 667 611 278 278 278 469 "
        "556 333 556 556 500 556 556 278 556 556 222 222 500 222 833 556 556 556 556 333 500 "
        "278 556 500 722 500 500 500 334 260 334 584 278 333 556 556 556 556 260 556 333 737 "
        "370 556 584 333 737 552 400 549 333 333 333 576 537 278 333 333 365 556 834 834 834 "
        "611 667 667 667 667 667 667 1000 722 667 667 667 667 278 278 278 278 722 722 778 778 "
        "778 778 778 584 778 722 722 722 722 667 667 611 556 556 556 556 556 556 889 500 556 "
        "556 556 556 278 278 278 278 556 556 556 556 556 556 556 549 611 556 556 556 556 500 "
        "556 500 222 556 1000 1000 944 350"),
    "Helvetica-Bold": (
        "278 333 474 556 556 889 722 238 333 333 389 584 278 333 278 278 556 556 556 556 556 "
        "556 556 556 556 556 333 333 584 584 584 611 975 722 722 722 722 667 611 778 722 278 "
        "556 722 611 833 722 778 667 778 722 667 611 722 667 944 667 667 611 333 278 333 584 "
        "556 333 556 611 556 611 556 333 611 611 278 278 556 278 889 611 611 611 611 389 556 "
        "333 611 556 778 556 556 500 389 280 389 584 278 333 556 556 556 556 280 556 333 737 "
        "370 556 584 333 737 552 400 549 333 333 333 576 556 278 333 333 365 556 834 834 834 "
        "611 722 722 722 722 722 722 1000 722 667 667 667 667 278 278 278 278 722 722 778 778 "
        "778 778 778 584 778 722 722 722 722 667 667 611 556 556 556 556 556 556 889 556 556 "
        "556 556 556 278 278 278 278 611 611 611 611 611 611 611 549 611 611 611 611 611 556 "
        "611 556 278 556 1000 1000 944 350"),
}
WIDTHS = {face: dict(zip(CHARACTERS, map(int, table.split()))) for face, table in WIDTHS.items()}
FACES = {"Helvetica": "F1", "Helvetica-Bold": "F2", "Courier-Bold": "F3"}

# Sizes and leading, in points.
STYLES = {
    "title": ("Helvetica-Bold", 24, 30),
    "heading": ("Helvetica-Bold", 14.5, 20),
    "text": ("Helvetica", 12, 15.6),
    "example": ("Helvetica", 12.5, 19),
}
CODE_FACE = "Courier-Bold"


class Unfit(Exception):
    pass


def width(text, face, size):
    if face == CODE_FACE:
        return 0.6 * size * len(text)
    try:
        return sum(WIDTHS[face][c] for c in text) * size / 1000
    except KeyError as missing:
        raise Unfit(f"no width for {missing} in {face}") from None


def words(text, face):
    """The text's words, each (spaces before it, [(face, text) pieces]); `…` is one piece."""
    result, current, gap = [], [], 0
    for k, part in enumerate(text.split("`")):
        if k % 2:
            current.append((CODE_FACE, part))
            continue
        for j, piece in enumerate(part.split(" ")):
            if j > 0:
                if current:
                    result.append((gap, current))
                    current, gap = [], 0
                gap += 1
            if piece:
                current.append((face, piece))
    if current:
        result.append((gap, current))
    return result


def lay_out(text, face, size, room):
    """Greedy lines of at most `room` points: lists of (x, face, text). Several
    spaces in a row keep their width, except at the start of a line."""
    space = width(" ", face, size)
    lines, line, x = [], [], 0.0
    for gap, word in words(text, face):
        word_width = sum(width(t, f, size) for f, t in word)
        if line and x + space * gap + word_width > room:
            lines.append(line)
            line, x = [], 0.0
        if line:
            x += space * gap
        for f, t in word:
            line.append((x, f, t))
            x += width(t, f, size)
    if line:
        lines.append(line)
    return lines


def pdf_text(text):
    try:
        raw = text.encode("cp1252")
    except UnicodeEncodeError as error:
        raise Unfit(f"«{text[error.start]}» cannot be printed in {text!r}") from None
    return raw.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def content(source):
    """The page's drawing operators."""
    ops = []
    y = PAGE_HEIGHT - MARGIN
    room = PAGE_WIDTH - 2 * MARGIN

    def show(lines, left, size, leading, colour="0 0 0"):
        nonlocal y
        for line in lines:
            y -= leading
            ops.append(f"{colour} rg".encode())
            for x, face, text in line:
                ops.append(b"BT /%s %.2f Tf %.2f %.2f Td (" % (FACES[face].encode(), size,
                                                                left + x, y)
                           + pdf_text(text) + b") Tj ET")

    for raw in source.splitlines():
        line = raw.rstrip()
        if not line:
            continue
        if line.startswith("## "):
            face, size, leading = STYLES["heading"]
            y -= 8
            show(lay_out(line[3:], face, size, room), MARGIN, size, leading, BLUE)
            y -= 2
        elif line.startswith("# "):
            face, size, leading = STYLES["title"]
            show(lay_out(line[2:], face, size, room), MARGIN, size, leading, BLUE)
            y -= 4
        elif line.startswith("- "):
            face, size, leading = STYLES["text"]
            indent = 14
            before = y
            show(lay_out(line[2:], face, size, room - indent), MARGIN + indent, size, leading)
            ops.append(b"0 0 0 rg BT /F1 %.2f Tf %.2f %.2f Td (\x95) Tj ET"
                       % (size, MARGIN + 2, before - leading))
            y -= 2
        elif line.startswith("> "):
            face, size, leading = STYLES["example"]
            show(lay_out(line[2:], face, size, room - 20), MARGIN + 20, size, leading)
        else:
            face, size, leading = STYLES["text"]
            show(lay_out(line, face, size, room), MARGIN, size, leading)
            y -= 2
    if y < MARGIN:
        raise Unfit(f"the text runs {MARGIN - y:.0f} points past the page's bottom margin")
    return b"\n".join(ops)


def utf16(text):
    return "<FEFF" + text.encode("utf-16-be").hex().upper() + ">"


def document(source):
    stream = zlib.compress(content(source), 9)
    title = next((line[2:].strip() for line in source.splitlines() if line.startswith("# ")),
                 "Règles d'écriture")
    fonts = " ".join(f"/{name} {5 + k} 0 R" for k, name in enumerate(FACES.values()))
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {PAGE_WIDTH} {PAGE_HEIGHT}] "
         f"/Resources << /Font << {fonts} >> >> /Contents 4 0 R >>").encode(),
        b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) + stream
        + b"\nendstream",
    ]
    for face in FACES:
        objects.append(f"<< /Type /Font /Subtype /Type1 /BaseFont /{face} "
                       "/Encoding /WinAnsiEncoding >>".encode())
    objects.append(f"<< /Title {utf16(title + ' — Torvelle')} /Producer (Torvelle) >>".encode())
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for k, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % k + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, len(objects), xref))
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        print("usage: python3 rules_pdf.py TEXT OUT.pdf", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        source = f.read()
    try:
        pdf = document(source)
    except Unfit as why:
        print(f"rules_pdf.py: {sys.argv[1]}: {why}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as f:
        f.write(pdf)
    return 0


if __name__ == "__main__":
    sys.exit(main())
