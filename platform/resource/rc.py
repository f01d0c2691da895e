#!/usr/bin/python3
r"""Resource compiler: turns a resource script into a C++ source holding its resources.

    rc.py [-I DIR]... [--depfile FILE] -o OUT.cpp SCRIPT.rc

The generated source defines the function `platform_resources` (platform/resource/resource_table.hpp)
with default visibility, so it is found by library handle even in a library built with hidden
symbols. Files named by the script are looked up beside the script, then in the -I directories.

Script format, one statement after the other; `//` starts a comment that runs to the end of the line:

    STRINGTABLE { 256 "Nimbra GL 97c"  257 "NimGL" }
    BITMAP 4355 "logo.bmp"
    ICON 16 "icon.bmp"
    RCDATA 7 "table.bin"
    HELPTABLE 1280 { HELPITEM 16, 1281, 1 }            // window, subtable, extended help panel
    HELPSUBTABLE 1281 { HELPSUBITEM 1024, 1 }          // item, panel
    DIALOG 60 "Settings", 60, 23, 3, 384, 252          // resource id, text, window id, x, y, cx, cy
        STYLE FS_DLGBORDER | WS_CLIPSIBLINGS
        FRAME FCF_TITLEBAR | FCF_SYSMENU
    {
        CONTROL "", 256, 0, 0, 380, 230, WC_NOTEBOOK, WS_VISIBLE | 0x800
    }

Numbers are decimal or 0x hexadecimal. Strings take the escapes \\ \" \n \t and \xHH. Style
expressions join flag names and numbers with `|`. A control's class is a WC_ name or a quoted
class name. Any error stops the compiler with the script's name and line.
"""

import argparse
import os
import sys

WINDOW_STYLES = {
    "WS_VISIBLE": 0x80000000, "WS_DISABLED": 0x40000000, "WS_CLIPCHILDREN": 0x20000000,
    "WS_CLIPSIBLINGS": 0x10000000, "WS_PARENTCLIP": 0x08000000, "WS_SAVEBITS": 0x04000000,
    "WS_SYNCPAINT": 0x02000000, "WS_MINIMIZED": 0x01000000, "WS_MAXIMIZED": 0x00800000,
    "WS_ANIMATE": 0x00400000, "WS_GROUP": 0x00010000, "WS_TABSTOP": 0x00020000,
    "WS_MULTISELECT": 0x00040000,
    "FS_ICON": 0x1, "FS_ACCELTABLE": 0x2, "FS_SHELLPOSITION": 0x4, "FS_TASKLIST": 0x8,
    "FS_NOBYTEALIGN": 0x10, "FS_NOMOVEWITHOWNER": 0x20, "FS_SYSMODAL": 0x40,
    "FS_DLGBORDER": 0x80, "FS_BORDER": 0x100, "FS_SCREENALIGN": 0x200, "FS_MOUSEALIGN": 0x400,
    "FS_SIZEBORDER": 0x800, "FS_AUTOICON": 0x1000,
    "BKS_BACKPAGESBR": 0x1, "BKS_BACKPAGESBL": 0x2, "BKS_BACKPAGESTR": 0x4,
    "BKS_BACKPAGESTL": 0x8, "BKS_MAJORTABRIGHT": 0x10, "BKS_MAJORTABLEFT": 0x20,
    "BKS_MAJORTABTOP": 0x40, "BKS_MAJORTABBOTTOM": 0x80, "BKS_SQUARETABS": 0x0,
    "BKS_ROUNDEDTABS": 0x100, "BKS_POLYGONTABS": 0x200, "BKS_SOLIDBIND": 0x0,
    "BKS_SPIRALBIND": 0x400, "BKS_TABBEDDIALOG": 0x800,
}

FRAME_FLAGS = {
    "FCF_TITLEBAR": 0x1, "FCF_SYSMENU": 0x2, "FCF_MENU": 0x4, "FCF_SIZEBORDER": 0x8,
    "FCF_MINBUTTON": 0x10, "FCF_MAXBUTTON": 0x20, "FCF_MINMAX": 0x30, "FCF_VERTSCROLL": 0x40,
    "FCF_HORZSCROLL": 0x80, "FCF_DLGBORDER": 0x100, "FCF_BORDER": 0x200,
    "FCF_SHELLPOSITION": 0x400, "FCF_TASKLIST": 0x800, "FCF_NOBYTEALIGN": 0x1000,
    "FCF_NOMOVEWITHOWNER": 0x2000, "FCF_ICON": 0x4000, "FCF_ACCELTABLE": 0x8000,
    "FCF_SYSMODAL": 0x10000, "FCF_SCREENALIGN": 0x20000, "FCF_MOUSEALIGN": 0x40000,
    "FCF_HIDEBUTTON": 0x01000000, "FCF_HIDEMAX": 0x01000020, "FCF_CLOSEBUTTON": 0x04000000,
    "FCF_AUTOICON": 0x40000000,
}

# Values of ResourceType in resource_table.hpp.
TYPES = {"string": 1, "bitmap": 2, "icon": 3, "dialog": 4, "helpTable": 5, "helpSubtable": 6,
         "data": 7}

MAX_FILE_BYTES = 16 << 20


class ScriptError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line


class Token:
    def __init__(self, kind, value, line):
        self.kind, self.value, self.line = kind, value, line

    def describe(self):
        if self.kind == "end":
            return "end of script"
        if self.kind == "str":
            return "string"
        return "'%s'" % self.value


def tokenize(text):
    tokens = []
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r\f":
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif c in "{},|":
            tokens.append(Token("punct", c, line))
            i += 1
        elif c == '"':
            i, value = read_string(text, i + 1, line)
            tokens.append(Token("str", value, line))
        elif c.isdigit() or (c == "-" and i + 1 < n and text[i + 1].isdigit()):
            start = i
            i += 1
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
            word = text[start:i]
            try:
                value = int(word, 0)
            except ValueError:
                raise ScriptError(line, "bad number '%s'" % word)
            tokens.append(Token("num", value, line))
        elif c.isalpha() or c == "_":
            start = i
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
            tokens.append(Token("name", text[start:i], line))
        else:
            raise ScriptError(line, "unexpected character '%s'" % c)
    tokens.append(Token("end", None, line))
    return tokens


def read_string(text, i, line):
    out = bytearray()
    n = len(text)
    while True:
        if i >= n or text[i] == "\n":
            raise ScriptError(line, "unterminated string")
        c = text[i]
        if c == '"':
            return i + 1, bytes(out)
        if c == "\\":
            if i + 1 >= n:
                raise ScriptError(line, "unterminated string")
            e = text[i + 1]
            if e in "\\\"":
                out += e.encode()
                i += 2
            elif e == "n":
                out += b"\n"
                i += 2
            elif e == "t":
                out += b"\t"
                i += 2
            elif e == "x":
                digits = text[i + 2:i + 4]
                if len(digits) != 2 or any(d not in "0123456789abcdefABCDEF" for d in digits):
                    raise ScriptError(line, "\\x needs two hexadecimal digits")
                out.append(int(digits, 16))
                i += 4
            else:
                raise ScriptError(line, "unknown escape '\\%s'" % e)
        else:
            out += c.encode("utf-8")
            i += 1


class Parser:
    def __init__(self, tokens, script_dir, include_dirs):
        self.tokens, self.pos = tokens, 0
        self.search = [script_dir] + include_dirs
        self.resources = {}  # (type, id) -> (line, value)
        self.files = []

    def peek(self):
        return self.tokens[self.pos]

    def next(self):
        token = self.tokens[self.pos]
        if token.kind != "end":
            self.pos += 1
        return token

    def fail(self, token, expected):
        raise ScriptError(token.line, "expected %s, found %s" % (expected, token.describe()))

    def expect_punct(self, char):
        token = self.next()
        if token.kind != "punct" or token.value != char:
            self.fail(token, "'%s'" % char)

    def accept(self, kind, value):
        token = self.peek()
        if token.kind == kind and token.value == value:
            self.pos += 1
            return True
        return False

    def accept_punct(self, char):
        return self.accept("punct", char)

    def number(self, what, low, high):
        token = self.next()
        if token.kind != "num":
            self.fail(token, what)
        if not low <= token.value <= high:
            raise ScriptError(token.line, "%s %d is outside %d to %d" % (what, token.value, low, high))
        return token.value

    def resource_id(self):
        return self.number("resource id", 1, 0xffff)

    def string(self, what):
        token = self.next()
        if token.kind != "str":
            self.fail(token, what)
        return token.value

    def keyword(self, word):
        return self.accept("name", word)

    def flags(self, names):
        value = 0
        while True:
            token = self.next()
            if token.kind == "num":
                if not 0 <= token.value <= 0xffffffff:
                    raise ScriptError(token.line, "flag value %d does not fit 32 bits" % token.value)
                value |= token.value
            elif token.kind == "name":
                if token.value not in names:
                    raise ScriptError(token.line, "unknown flag '%s'" % token.value)
                value |= names[token.value]
            else:
                self.fail(token, "a flag name or number")
            if not self.accept_punct("|"):
                return value

    def add(self, kind, rid, line, value):
        key = (TYPES[kind], rid)
        if key in self.resources:
            raise ScriptError(line, "%s %d is defined twice (first on line %d)"
                              % (kind, rid, self.resources[key][0]))
        self.resources[key] = (line, value)

    def read_file(self, line, name, check_bitmap):
        path = None
        for directory in self.search:
            candidate = os.path.join(directory, name.decode("utf-8", "replace"))
            if os.path.isfile(candidate):
                path = candidate
                break
        if path is None:
            raise ScriptError(line, "file '%s' not found (looked in %s)"
                              % (name.decode("utf-8", "replace"), ", ".join(self.search)))
        size = os.path.getsize(path)
        if size == 0 or size > MAX_FILE_BYTES:
            raise ScriptError(line, "file '%s' is empty or larger than %d bytes" % (path, MAX_FILE_BYTES))
        with open(path, "rb") as f:
            data = f.read()
        if check_bitmap and (len(data) < 26 or data[:2] != b"BM"):
            raise ScriptError(line, "file '%s' is not a bitmap (no 'BM' header)" % path)
        self.files.append(os.path.abspath(path))
        return data

    def parse(self):
        while True:
            token = self.next()
            if token.kind == "end":
                return
            if token.kind != "name":
                self.fail(token, "a statement")
            handler = {
                "STRINGTABLE": self.stringtable, "BITMAP": self.bitmap, "ICON": self.icon,
                "RCDATA": self.rcdata, "HELPTABLE": self.helptable,
                "HELPSUBTABLE": self.helpsubtable, "DIALOG": self.dialog,
            }.get(token.value)
            if handler is None:
                raise ScriptError(token.line, "unknown statement '%s'" % token.value)
            handler(token.line)

    def stringtable(self, line):
        self.expect_punct("{")
        while not self.accept_punct("}"):
            token = self.peek()
            rid = self.number("string id", 1, 0xffff)
            self.add("string", rid, token.line, self.string("string text"))

    def file_resource(self, kind, line, check_bitmap):
        rid = self.resource_id()
        name = self.string("file name")
        self.add(kind, rid, line, self.read_file(line, name, check_bitmap))

    def bitmap(self, line):
        self.file_resource("bitmap", line, True)

    def icon(self, line):
        self.file_resource("icon", line, True)

    def rcdata(self, line):
        self.file_resource("data", line, False)

    def table(self, kind, line, item_word, width):
        rid = self.resource_id()
        self.expect_punct("{")
        rows = []
        while not self.accept_punct("}"):
            token = self.next()
            if token.kind != "name" or token.value != item_word:
                self.fail(token, "%s or '}'" % item_word)
            row = [self.number("id", 0, 0xffff)]
            for _ in range(width - 1):
                self.expect_punct(",")
                row.append(self.number("id", 0, 0xffff))
            rows.append(row)
        if not rows:
            raise ScriptError(line, "%s %d has no entries" % (kind, rid))
        self.add(kind, rid, line, rows)

    def helptable(self, line):
        self.table("helpTable", line, "HELPITEM", 3)

    def helpsubtable(self, line):
        self.table("helpSubtable", line, "HELPSUBITEM", 2)

    def geometry(self):
        values = [self.number("position", -32768, 32767)]
        self.expect_punct(",")
        values.append(self.number("position", -32768, 32767))
        for _ in range(2):
            self.expect_punct(",")
            values.append(self.number("size", 0, 32767))
        return values

    def dialog(self, line):
        rid = self.resource_id()
        text = self.string("dialog text")
        self.expect_punct(",")
        window_id = self.number("window id", 0, 0xffff)
        self.expect_punct(",")
        frame = {"class": b"WC_FRAME", "text": text, "geometry": self.geometry(),
                 "id": window_id, "style": 0, "frame": 0}
        while True:
            if self.keyword("STYLE"):
                frame["style"] = self.flags(WINDOW_STYLES)
            elif self.keyword("FRAME"):
                frame["frame"] = self.flags(FRAME_FLAGS)
            else:
                break
        items = [frame]
        self.expect_punct("{")
        while not self.accept_punct("}"):
            token = self.next()
            if token.kind != "name" or token.value != "CONTROL":
                self.fail(token, "CONTROL or '}'")
            text = self.string("control text")
            self.expect_punct(",")
            control_id = self.number("window id", 0, 0xffff)
            self.expect_punct(",")
            geometry = self.geometry()
            self.expect_punct(",")
            cls = self.next()
            if cls.kind == "name" and cls.value.startswith("WC_"):
                class_name = cls.value.encode()
            elif cls.kind == "str" and cls.value:
                class_name = cls.value
            else:
                self.fail(cls, "a WC_ class name or a quoted class name")
            self.expect_punct(",")
            style = self.flags(WINDOW_STYLES)
            items.append({"class": class_name, "text": text, "geometry": geometry,
                          "id": control_id, "style": style, "frame": 0})
        self.add("dialog", rid, line, items)


def c_string(data):
    out = []
    for byte in data:
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def c_bytes(data):
    lines = []
    for start in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[start:start + 24]) + ",")
    return "\n".join(lines)


def generate(resources, script_name):
    out = ["// Generated from %s by the resource compiler; edit the script instead." % script_name,
           '#include "platform/resource/resource_table.hpp"', "", "namespace {", ""]
    entries = []
    kinds = {v: k for k, v in TYPES.items()}
    for (type_value, rid), (_, value) in sorted(resources.items()):
        kind = kinds[type_value]
        name = "%s_%d" % (kind, rid)
        if kind == "string":
            out.append("const char %s[] = %s;" % (name, c_string(value)))
            entries.append((kind, rid, name, len(value)))
        elif kind in ("bitmap", "icon", "data"):
            out.append("const unsigned char %s[] = {\n%s\n};" % (name, c_bytes(value)))
            entries.append((kind, rid, name, len(value)))
        elif kind in ("helpTable", "helpSubtable"):
            struct = "HelpTableEntry" if kind == "helpTable" else "HelpSubtableEntry"
            rows = ", ".join("{%s}" % ", ".join(str(v) for v in row) for row in value)
            out.append("const %s %s[] = {%s};" % (struct, name, rows))
            entries.append((kind, rid, name, len(value)))
        else:
            out.append("const ResourceDialogItem %s_items[] = {" % name)
            for item in value:
                x, y, cx, cy = item["geometry"]
                out.append("    {%s, %s, %d, %d, %d, %d, %du, 0x%08xu, 0x%08xu}," % (
                    c_string(item["class"]), c_string(item["text"]), x, y, cx, cy,
                    item["id"], item["style"], item["frame"]))
            out.append("};")
            out.append("const ResourceDialog %s = {%s_items, %d};" % (name, name, len(value)))
            entries.append((kind, rid, "&" + name, 0))
        out.append("")
    if entries:
        out.append("const ResourceEntry entries[] = {")
        for kind, rid, name, size in entries:
            out.append("    {ResourceType::%s, %d, %s, %d}," % (kind, rid, name, size))
        out.append("};")
    # The table has internal linkage and is reached through the library's own function: every
    # library has one, and a global of one name in several libraries would be one object.
    out += ["const ResourceTable table = {",
            "    resourceTableMagic, %d, %s};" % (len(entries), "entries" if entries else "nullptr"),
            "", "}  // namespace", "",
            'extern "C" __attribute__((visibility("default"))) const ResourceTable* platform_resources()',
            "{", "    return &table;", "}", ""]
    return "\n".join(out)


def depfile_path(path):
    return path.replace("\\", "\\\\").replace(" ", "\\ ").replace("#", "\\#").replace("$", "$$")


def write_atomically(path, text):
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def main(argv):
    parser = argparse.ArgumentParser(description="Compile a resource script into a C++ source.")
    parser.add_argument("script")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("-I", "--include", action="append", default=[])
    parser.add_argument("--depfile")
    args = parser.parse_args(argv)

    try:
        with open(args.script, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        print("%s: error: cannot read the script: %s" % (args.script, e), file=sys.stderr)
        return 1
    try:
        script = Parser(tokenize(text), os.path.dirname(os.path.abspath(args.script)), args.include)
        script.parse()
    except ScriptError as e:
        print("%s:%d: error: %s" % (args.script, e.line, e), file=sys.stderr)
        return 1

    write_atomically(args.output, generate(script.resources, os.path.basename(args.script)))
    if args.depfile:
        deps = [os.path.abspath(args.script)] + script.files
        write_atomically(args.depfile, "%s: %s\n" % (
            depfile_path(args.output), " ".join(depfile_path(d) for d in deps)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
