#!/bin/bash
# Writes the seed corpus of the fuzz targets: a few small valid files of each form a target reads,
# in fuzz/corpus/<target>/. The fuzz stage reads them directly; run this again only when a reader
# learns a new form. The output is the same bytes on every run: nothing random, no dates, no
# metadata.
#
# Targets whose first input byte picks options (jpeg, magick) get that byte in front of the file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# ImageMagick's options that drop the metadata that would change from run to run.
plain=(-strip +set date:create +set date:modify +set date:timestamp)

# Writes the byte $1 (decimal) and then the file $2 to $3.
prefixed() { { printf "\\$(printf '%03o' "$1")"; cat "$2"; } >"$3"; }

for target in bmp help_file icon ilbm jpeg magick pict profile window_pos; do
  rm -rf "${here:?}/$target"
  mkdir -p "$here/$target"
done

# --- jpeg: the option byte (bit 0: 8-bit quantised output, bit 1: reduced to 50 x 50), then a
# JPEG file: baseline colour, grey, progressive, restart markers, arithmetic coding, 4:4:4, a
# comment marker.
/usr/bin/convert -size 64x48 gradient:red-blue -fill white -draw 'circle 32,24 40,30' "${plain[@]}" "$work/colour.ppm"
/usr/bin/convert -size 120x90 pattern:checkerboard -fill yellow -draw 'rectangle 10,10 60,40' "${plain[@]}" \
  "$work/wide.ppm"
# jpeg_seed BYTE NAME PICTURE CJPEG-OPTIONS...
jpeg_seed() { cjpeg "${@:4}" "$work/$3.ppm" >"$work/$2"; prefixed "$1" "$work/$2" "$here/jpeg/$2"; }
jpeg_seed 0 baseline.jpg colour -quality 60
jpeg_seed 1 grey-quantised.jpg colour -quality 60 -grayscale
jpeg_seed 2 progressive-reduced.jpg wide -quality 50 -progressive -optimize
jpeg_seed 3 restart-444-quantised-reduced.jpg wide -quality 50 -restart 1 -sample 1x1
jpeg_seed 0 arithmetic.jpg colour -quality 60 -arithmetic
wrjpgcom -comment "Nimbra GL seed" "$work/baseline.jpg" >"$work/comment.jpg"
prefixed 1 "$work/comment.jpg" "$here/jpeg/comment-quantised.jpg"

# --- magick: the extension byte (its value modulo 10 picks gif bmp pcx tif tga ppm xbm png xpm
# sgi; 128 and above ask for the frame sizes only, through the image library), then the file.
# magick_seed BYTE NAME CONVERT-ARGUMENTS...: the name's extension picks the format.
magick_seed() { /usr/bin/convert "${@:3}" "${plain[@]}" "$work/$2"; prefixed "$1" "$work/$2" "$here/magick/$2"; }
magick_seed 0 two-frames.gif -size 16x12 gradient:white-navy -size 16x12 xc:orange -colors 16
magick_seed 2 small.pcx -size 20x10 gradient:lime-black -colors 8
magick_seed 3 two-pages.tif -size 16x8 xc:red -size 8x4 xc:blue -compress LZW
magick_seed 4 run-length.tga -size 24x12 gradient:yellow-purple -fill red -draw 'rectangle 3,2 14,8' -compress RLE
magick_seed 5 small.ppm -size 12x6 gradient:cyan-maroon
magick_seed 6 line.xbm -size 16x6 xc:white -fill black -draw 'line 0,0 15,5'
magick_seed 137 frame-sizes.png -size 16x8 gradient:green-white -define png:exclude-chunks=date,time

# --- the formats of our own readers, built as the tests build them.
python3 - "$here" <<'EOF'
import os
import struct
import sys

root = sys.argv[1]


def write(target, name, data):
    with open(os.path.join(root, target, name), "wb") as f:
        f.write(bytes(data))


def le16(v): return struct.pack("<H", v & 0xFFFF)
def le32(v): return struct.pack("<I", v & 0xFFFFFFFF)
def be16(v): return struct.pack(">H", v & 0xFFFF)
def be32(v): return struct.pack(">I", v & 0xFFFFFFFF)


def stride(width, bits): return (width * bits + 31) // 32 * 4


# A bitmap file: "BM" header, an information header of header_size bytes (16 to 64: OS/2 2.0,
# 12: OS/2 1.x), the colour table, then the bits.
def bmp(width, height, bits, data, palette=(), compression=0, header_size=64, colors_used=0, kind=b"BM"):
    if header_size == 12:
        header = le32(12) + le16(width) + le16(height) + le16(1) + le16(bits)
    else:
        header = (le32(header_size) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression)
                  + le32(len(data)) + le32(0) + le32(0) + le32(colors_used))
        header = header.ljust(64, b"\0")[:header_size]
    entry = 3 if header_size == 12 else 4
    table = b"".join(bytes([c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF]) + (b"" if entry == 3 else b"\0")
                     for c in palette)
    return kind + le32(0) + le32(0) + le32(14 + len(header) + len(table)) + header + table + bytes(data)


def grey(n): return [i * (255 // max(n - 1, 1)) * 0x010101 for i in range(n)]


def rows(width, height, bits, pixel):
    out = bytearray()
    for y in range(height):
        row = bytearray(stride(width, bits))
        for x in range(width):
            v = pixel(x, y)
            if bits == 24:
                row[3 * x:3 * x + 3] = bytes([v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF])
            elif bits == 32:
                row[4 * x:4 * x + 4] = bytes([v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, 0])
            else:
                per = 8 // bits
                row[x // per] |= (v & ((1 << bits) - 1)) << (8 - bits * (x % per + 1))
        out += row
    return out


# Run-length bits: an encoded run, an absolute run (padded to a word), a delta, ends of line and
# the end of the picture. unit is the bytes of one run value (1, or 3 for 24-bit runs).
def run_length(unit, nibbles):
    def absolute(values):
        if nibbles:
            count = len(values)
            packed = bytes((values[i] << 4) | (values[i + 1] if i + 1 < count else 0) for i in range(0, count, 2))
        else:
            count = len(values) // unit
            packed = bytes(values)
        data = bytes([0, count]) + packed
        return data + (b"\0" if len(packed) & 1 else b"")
    if nibbles:
        first = bytes([6, 0x12]) + absolute([3, 4, 5, 6, 7]) + bytes([0, 0])
        second = bytes([0, 2, 2, 1]) + bytes([4, 0xAB]) + bytes([0, 0])
    elif unit == 3:
        first = bytes([3, 0x10, 0x20, 0x30]) + absolute([1, 2, 3, 4, 5, 6, 7, 8, 9]) + bytes([0, 0])
        second = bytes([0, 2, 1, 1]) + bytes([2, 0xFF, 0x80, 0x00]) + bytes([0, 0])
    else:
        first = bytes([5, 0x11]) + absolute([1, 2, 3]) + bytes([0, 0])
        second = bytes([0, 2, 3, 1]) + bytes([4, 0x22]) + bytes([0, 0])
    return first + second + bytes([9]) + bytes(range(1, 1 + unit)) + bytes([0, 1])


# bmp: the platform's own reader (OS/2 2.0 and Windows headers, uncompressed and run-length).
diagonal = lambda x, y: (x + 3 * y) % 256
write("bmp", "os2-8bit.bmp", bmp(16, 8, 8, rows(16, 8, 8, diagonal), grey(256)))
write("bmp", "os2-1bit-short-header.bmp",
      bmp(24, 6, 1, rows(24, 6, 1, lambda x, y: (x ^ y) & 1), [0, 0xFFFFFF], header_size=16))
write("bmp", "windows-32bit-top-down.bmp",
      bmp(6, -4, 32, rows(6, 4, 32, lambda x, y: x * 0x2A0000 + y * 0x40), header_size=40))
write("bmp", "os2-24bit.bmp", bmp(5, 3, 24, rows(5, 3, 24, lambda x, y: x * 0x330000 + y * 0x5500 + 7), header_size=40))
write("bmp", "rle8.bmp", bmp(12, 4, 8, run_length(1, False), grey(16), compression=1, header_size=40, colors_used=16))
write("bmp", "rle4.bmp", bmp(12, 4, 4, run_length(1, True), grey(16), compression=2))
write("bmp", "rle24.bmp", bmp(8, 4, 24, run_length(3, False), compression=4))
inner = bmp(8, 4, 4, rows(8, 4, 4, lambda x, y: (x + y) % 16), grey(16))
write("magick", "os2-1x.bmp", b"\x01" + bmp(8, 4, 8, rows(8, 4, 8, diagonal), grey(256), header_size=12))
write("bmp", "array.bmp", b"BA" + le32(0x28) + le32(0) + le32(0) + inner[:10] + le32(14 + 14 + 64 + 64) + inner[14:])


# icon: Windows icons and cursors, OS/2 icons and pointers, alone and in an array.
def icon_dib(size, bits, fill):
    data = bytes([fill]) * (stride(size, bits) * size) + bytes(stride(size, 1) * size)
    return bmp(size, 2 * size, bits, data, [i * 0x0F0F0F for i in range(1 << bits)], header_size=40)[14:]


def windows_icon(images, kind=1):
    out = le16(0) + le16(kind) + le16(len(images))
    offset = 6 + 16 * len(images)
    for size, dib in images:
        out += bytes([size & 0xFF, size & 0xFF, 0, 0]) + le16(1) + le16(4) + le32(len(dib)) + le32(offset)
        offset += len(dib)
    return out + b"".join(dib for _, dib in images)


png_entry = b"\x89PNG\r\n\x1a\n" + bytes(24)
write("icon", "three-sizes.ico",
      windows_icon([(16, icon_dib(16, 4, 0x11)), (32, icon_dib(32, 4, 0x22)), (48, icon_dib(48, 1, 0xAA))]))
write("icon", "cursor-with-png.cur", windows_icon([(32, png_entry), (24, icon_dib(24, 8, 0x40))], kind=2))


def os2_icon(size, colour, kind=None):
    def file_header(kind, bits): return kind + le32(26) + le16(0) + le16(0) + le32(bits)
    def info(width, height, bits): return le32(16) + le32(width) + le32(height) + le16(1) + le16(bits)
    mask_stride, colour_stride = stride(size, 1), stride(size, 8)
    headers = 2 * 14 + 2 * 16 + 2 * 4 + 256 * 4 if colour else 14 + 16 + 2 * 4
    kind = kind or (b"CI" if colour else b"IC")
    out = file_header(kind, headers) + info(size, 2 * size, 1) + le32(0) + le32(0xFFFFFF)
    if colour:
        out += file_header(kind, headers + mask_stride * 2 * size) + info(size, size, 8)
        out += b"".join(le32(i << 16) for i in range(256))
    out += b"\xF0" * (mask_stride * 2 * size)
    if colour:
        out += bytes([200]) * (colour_stride * size)
    return out


write("icon", "os2-colour.ico", os2_icon(20, True))
write("icon", "os2-mono.ico", os2_icon(16, False))
write("icon", "os2-pointer.ptr", os2_icon(16, False, b"PT"))
# An array element holds its own file header at offset 14, and offsets from the file's start.
colour = os2_icon(12, True, b"CP")
array = b"BA" + le32(0x28) + le32(0) + le32(0)
shifted = bytearray(colour)
for at in (10, 14 + 16 + 8 + 10):
    shifted[at:at + 4] = le32(struct.unpack_from("<I", colour, at)[0] + 14)
write("icon", "os2-array.ico", array + bytes(shifted))


# ilbm: interleaved planes (packed and not), chunky PBM, hold-and-modify, extra half-bright,
# 24-bit true colour, and a mask plane.
def chunk(ident, data): return ident + be32(len(data)) + data + (b"\0" if len(data) & 1 else b"")


def byte_run(row):
    if all(b == row[0] for b in row):
        return bytes([(1 - len(row)) & 0xFF, row[0]])
    return bytes([len(row) - 1]) + bytes(row)


def iff(kind, width, height, planes, packed, view_modes, colors, index, masking=0):
    chunky = kind == b"PBM "
    header = (be16(width) + be16(height) + be32(0) + bytes([planes, masking, 1 if packed else 0, 0])
              + be16(0) + bytes([1, 1]) + be16(320) + be16(200))
    plane_bytes = (width + 1) & ~1 if chunky else (width + 15) // 16 * 2
    body = bytearray()
    for y in range(height):
        for p in range(1 if chunky else planes + (1 if masking == 1 else 0)):
            row = bytearray(plane_bytes)
            for x in range(width):
                if chunky:
                    row[x] = index(x, y) & 0xFF
                elif p < planes and (index(x, y) >> p) & 1:
                    row[x // 8] |= 0x80 >> (x % 8)
                elif p == planes:
                    row[x // 8] |= 0x80 >> (x % 8)
            body += byte_run(row) if packed else row
    form = kind + chunk(b"BMHD", header)
    if colors:
        form += chunk(b"CMAP", b"".join(bytes(c) for c in colors))
    if view_modes:
        form += chunk(b"CAMG", be32(view_modes))
    form += chunk(b"BODY", bytes(body))
    return b"FORM" + be32(len(form)) + form


sixteen = [(i * 16, 255 - i, 3) for i in range(16)]
thirty_two = [(i * 8, 255 - i * 4, i) for i in range(32)]
ilbm_diagonal = lambda x, y: (x + 2 * y) % 16
write("ilbm", "planes.iff", iff(b"ILBM", 21, 3, 4, False, 0, sixteen, ilbm_diagonal))
write("ilbm", "planes-packed.iff",
      iff(b"ILBM", 40, 6, 4, True, 0, sixteen, lambda x, y: 5 if y % 2 else ilbm_diagonal(x, y)))
write("ilbm", "chunky.lbm", iff(b"PBM ", 5, 2, 8, True, 0, sixteen, ilbm_diagonal))
ham = lambda x, y: 1 if x == 0 else (2 << 4) | 15 if x == 1 else (1 << 4) | 8 if x == 2 else (3 << 4) | (x + y) % 16
write("ilbm", "ham6.iff", iff(b"ILBM", 9, 2, 6, False, 0x800, sixteen, ham))
write("ilbm", "half-bright.iff", iff(b"ILBM", 16, 2, 6, True, 0x80, thirty_two, lambda x, y: x * 4 % 64))
write("ilbm", "true-colour.iff", iff(b"ILBM", 4, 2, 24, False, 0, [], lambda x, y: x * 0x400000 + y * 0x8000 + 9))
write("ilbm", "grey-with-mask.iff", iff(b"ILBM", 10, 3, 3, True, 0, [], lambda x, y: (x + y) % 8, masking=1))


# pict: a version-2 file with one 8-bit packed pixel rectangle, as the slide show's tests make it.
def pack_bits(row):
    out, at = bytearray(), 0
    while at < len(row):
        run = 1
        while at + run < len(row) and run < 128 and row[at + run] == row[at]:
            run += 1
        if run >= 3:
            out += bytes([(1 - run) & 0xFF, row[at]])
            at += run
            continue
        start = at
        while at < len(row) and at - start < 128 and not (at + 2 < len(row) and row[at] == row[at + 1] == row[at + 2]):
            at += 1
        out += bytes([at - start - 1]) + bytes(row[start:at])
    return bytes(out)


def pict(width, height, colors, pixel, highlight=False, row_bytes=None):
    row_bytes = row_bytes or width
    out = bytearray(512) + be16(0) + be16(0) + be16(0) + be16(height) + be16(width)
    out += bytes([0, 0x11, 0x02, 0xFF]) + be16(0x0C00) + bytes(24)
    if highlight:
        out += be16(0x001E)
    out += be16(0x0001) + be16(10) + bytes(8) + be16(0x0098) + be16(0x8000 | row_bytes)
    out += bytes(8) + bytes([0, 0]) + bytes(34) + bytes(6) + be16(colors - 1)
    for i in range(colors):
        out += be16(i) + be16(i * 0x0101) + be16((255 - i) * 0x0101) + be16(0x2020)
    out += bytes(18)
    for y in range(height):
        packed = pack_bits(bytes(pixel(x, y) % 256 if x < width else 0 for x in range(row_bytes)))
        out += be16(len(packed)) if row_bytes > 250 else bytes([len(packed)])
        out += packed
    return bytes(out + be16(0x00FF))


write("pict", "small.pct", pict(8, 4, 4, lambda x, y: (x + 3 * y) % 4))
write("pict", "highlight-runs.pct", pict(8, 4, 8, lambda x, y: y + 1, highlight=True))
write("pict", "reduced.pct", pict(96, 40, 16, lambda x, y: (x // 12 + y // 5) % 16))
write("pict", "wide-counts.pct", pict(300, 2, 2, lambda x, y: (x // 100 + y) % 2))

# window_pos: stored records, "NWP1" and x, y, cx, cy, state bits, little-endian.
def window_pos(x, y, cx, cy, state):
    return b"NWP1" + b"".join(struct.pack("<i", v) for v in (x, y, cx, cy)) + le32(state)


write("window_pos", "visible", window_pos(10, 20, 300, 200, 2))
write("window_pos", "minimised", window_pos(-40, 600, 640, 480, 3))
write("window_pos", "hidden-at-limits", window_pos(-32767, 32767, 1, 32767, 0))

# help_file: the signature, comments, panels of paragraphs, tabs, UTF-8 text, CRLF line ends.
write("help_file", "sample.hlp", b"NIMGL-HELP 1\n# comment\n.panel 1 Using Nimbra GL\nFirst paragraph,\n"
      b"  on two lines.\n\nSecond.\n.panel 7 Other\n\tTabbed text\n")
write("help_file", "crlf-utf8.hlp", "NIMGL-HELP 1\r\n.panel 2 Einstellungen\r\nGr\u00f6\u00dfe und "
      "Geschwindigkeit \u2013 f\u00fcr jedes Modul.\r\n\r\n# between paragraphs\r\n\u5149\u3068\u5f71 "
      "\U0001F600\r\n.panel 65535   Last panel  \r\nEnd.".encode())
write("help_file", "many-panels.hlp", ("NIMGL-HELP 1\n" + "".join(
    ".panel %d Panel %d\nLine one of %d,\nline two.\n\n\tIndented second paragraph.\n" % (i, i, i)
    for i in (1, 3, 4, 8, 120))).encode())

# profile: the store's text form as the writer writes it, and as people write it by hand.
write("profile", "written.ini",
      b"; Nimbra GL profile. [application] lines, then key=value lines. A value is a decimal\n"
      b"; 32-bit integer (stored as 4 bytes, little-endian) or a \"quoted string\" of bytes;\n"
      b"; escapes: \\\\ \\\" \\xHH.\n\n[Asteroids]\nMax=2147483647\nMin=-2147483648\nScale=2\n\n"
      b"[NimGL]\nFour=\"abcd\"\nModule=\" << Inactive >>\"\nQuote=\"say \\\"hi\\\"\\\\\"\nWinPos=\"\"\n\n"
      b"[SlideShow]\nDir=\"/home/me/Bilder/\xc3\x9crlaub\"\n")
write("profile", "hand-written.ini", b"\xef\xbb\xbf; written by hand\r\n  # another comment\n\n[ Asteroids ]\n"
      b"  Scale = 3   \nCount\t=\t-12\nDir = \"C:\\\\Pics\" \nMixed\\x20Case\\x3d = \"\\x41\\x62\"\n"
      b"[Other] ; a comment after the name\nk=\"\"# and after a value\nn=-1 ; or an integer\n[Asteroids]\n"
      b"Later=0007\ncaf\xc3\xa9=\"\xe2\x82\xac\"\n")
record = window_pos(10, 20, 300, 200, 2)
escaped = "".join(chr(b) if 0x20 <= b < 0x7F and b not in b"\\\"" else "\\x%02X" % b for b in record)
write("profile", "binary-values.ini", ("[NimGL]\nWinPos=\"%s\"\nNul=\"\\x00\"\nOdd\\x5Bname\\x5D=\"\\x7F\\xFF\"\n"
      "[\\x20Spaced\\x20]\nk=0\n[Empty]\n" % escaped).encode())
EOF

find "$here" -mindepth 2 -type f -printf '%s\n' |
  awk '{ n++; s += $1 } END { print "seed corpus: " n " files, " s " bytes" }'
