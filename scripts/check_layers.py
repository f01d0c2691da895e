#!/usr/bin/env python3
"""Fails when a source file includes a header of its own layer's neighbour or of a layer above.

The layers, lowest first; a folder may include its own headers and those of lower layers only.
docs/architecture.md draws the same picture. tests/, bench/ and fuzz/ stand above everything.
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform/base"],
    ["platform/module", "platform/profile", "platform/window", "platform/image"],
    ["platform/resource", "platform/gl"],
    ["platform/graphics"],
    ["platform/controls"],
    ["platform/frame"],
    ["nimglr", "module"],
    ["gl"],
    ["models", "slideshow"],
    ["app"],
    ["host"],
]
# Above every layer: they may include anything, and nothing of the product includes them.
ON_TOP = ["tests", "bench", "fuzz"]
SOURCES = (".cpp", ".hpp", ".h", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The layer folder a repository path belongs to, or None outside the layered code."""
    parts = pathlib.PurePosixPath(path).parts
    for depth in (2, 1):
        name = "/".join(parts[:depth])
        if any(name in layer for layer in LAYERS):
            return name
    return None


def layer_of(folder):
    if folder in ON_TOP:
        return len(LAYERS)
    return next(i for i, layer in enumerate(LAYERS) if folder in layer)


def violations(root):
    found = []
    paths = (path for layer in LAYERS for folder in layer for path in (root / folder).rglob("*"))
    for path in sorted(paths):
        rel = path.relative_to(root).as_posix()
        if path.suffix not in SOURCES or not path.is_file():
            continue
        own = folder_of(rel)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # a header beside the file
            target = folder_of(match.group(1))
            if target is None and match.group(1).split("/")[0] in ON_TOP:
                target = match.group(1).split("/")[0]
            if target is None:
                # A generated header or one of another tree: only the layers are checked here.
                continue
            if target != own and layer_of(target) >= layer_of(own):
                found.append(f"{rel}:{number}: {own} includes {match.group(1)} of {target}, "
                             "which is not below it")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    found = violations(root.resolve())
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_layers: {len(found)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check_layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
