#!/usr/bin/env python3
"""Fails when an include points sideways or up the layers, or a source lies in no layer.

The layers are read from the drawing in docs/architecture.md (the block under "## Layers",
highest first, folders of one layer side by side, the description after them). A folder may
include its own headers and those of lower layers only; tests/, bench/ and fuzz/ stand above
everything. Every include form counts: <a/b.hpp>, "a/b.hpp" and "../a/b.hpp" (resolved from the
including file). Only platform/, host/ and the top include X11 headers.

`check_layers.py [ROOT]` checks the tree; `check_layers.py --areas [ROOT]` prints each folder of
the drawing followed by the folders it may include, one line each, lowest first (the build makes
each area's include path from it).
"""
import os
import pathlib
import re
import sys

DOC = "docs/architecture.md"
# Above every layer: they may include anything, and nothing of the product includes them.
ON_TOP = ["tests", "bench", "fuzz"]
# Folders whose files may include X11 headers (and GLX's, which include them).
X11_FOLDERS = ["platform", "host", "tests", "bench"]
X11_HEADER = re.compile(r"^(X11/|GL/glx)")
SOURCES = (".c", ".cc", ".cpp", ".h", ".hh", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
FOLDER_NAME = re.compile(r"^[a-z0-9_]+(/[a-z0-9_]+)*$")


class DrawingError(Exception):
    pass


def read_layers(root):
    """The layers of the drawing, lowest first, each a list of folders."""
    try:
        text = (root / DOC).read_text()
    except OSError as error:
        raise DrawingError(f"{DOC}: {error.strerror}") from error
    lines = text.splitlines()
    try:
        start = lines.index("## Layers")
        opening = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("```"))
        closing = next(i for i in range(opening + 1, len(lines)) if lines[i].startswith("```"))
    except (ValueError, StopIteration) as error:
        raise DrawingError(f"{DOC}: no drawing of the layers under \"## Layers\"") from error
    layers, seen = [], set()
    for number in range(opening + 1, closing):
        # The folders, then what they hold (the last part).
        tokens = re.split(r"\s{2,}", lines[number].strip())
        if len(tokens) < 2:
            raise DrawingError(f"{DOC}:{number + 1}: a line of the drawing needs folders, "
                               "then what they hold")
        names = []
        for token in tokens[:-1]:
            if not FOLDER_NAME.match(token):
                raise DrawingError(f"{DOC}:{number + 1}: {token!r} is no folder name")
            # "platform/module  profile": a bare name beside a sub-folder is its sibling.
            if "/" not in token and names and "/" in names[0]:
                token = names[0].rsplit("/", 1)[0] + "/" + token
            names.append(token)
        for name in names:
            if name in seen:
                raise DrawingError(f"{DOC}:{number + 1}: {name} is drawn twice")
            if not (root / name).is_dir():
                raise DrawingError(f"{DOC}:{number + 1}: the drawing names {name}, which is no folder")
            seen.add(name)
        layers.append(names)
    if not layers:
        raise DrawingError(f"{DOC}: the drawing of the layers is empty")
    return layers[::-1]


class Layers:
    def __init__(self, layers):
        self.layers = layers
        self.rank = {folder: i for i, layer in enumerate(layers) for folder in layer}

    def area_of(self, path):
        """The area (or top folder) that a repository path lies in, or None."""
        parts = pathlib.PurePosixPath(path).parts
        for depth in range(len(parts) - 1, 0, -1):
            name = "/".join(parts[:depth])
            if name in self.rank:
                return name
        if len(parts) > 1 and parts[0] in ON_TOP:
            return parts[0]
        return None

    def level(self, area):
        return len(self.layers) if area in ON_TOP else self.rank[area]

    def allowed(self, area):
        """The area itself, then every folder of the layers below it."""
        below = [folder for layer in self.layers[:self.rank[area]] for folder in layer]
        return [area] + below

    def parents(self):
        """Folders that hold areas as sub-folders (platform/): every sub-folder must be one."""
        return sorted({folder.rsplit("/", 1)[0] for folder in self.rank if "/" in folder})


def source_files(root):
    for folder, dirs, files in os.walk(root):
        # Hidden folders and build trees are not sources.
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "__pycache__"
                         and not (pathlib.Path(folder) / d / "CMakeCache.txt").exists())
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield pathlib.Path(folder) / name


def include_target(root, path, bracket, name):
    """The repository path that an include names: a quoted one is looked for beside the file first."""
    if bracket == '"':
        beside = pathlib.Path(os.path.normpath(path.parent / name))
        if ".." in pathlib.PurePosixPath(name).parts or beside.exists():
            try:
                return beside.relative_to(root).as_posix()
            except ValueError:
                return None  # outside the tree: judged as a header of another tree
    return os.path.normpath(name)


def violations(root):
    try:
        layers = Layers(read_layers(root))
    except DrawingError as error:
        return [str(error)]
    found = []
    for parent in layers.parents():
        for entry in sorted((root / parent).iterdir()):
            rel = entry.relative_to(root).as_posix()
            if entry.is_dir() and not entry.name.startswith(".") and rel not in layers.rank:
                found.append(f"{rel}: a folder that belongs to no layer of the drawing in {DOC}")
    for path in source_files(root):
        rel = path.relative_to(root).as_posix()
        own = layers.area_of(rel)
        if own is None:
            found.append(f"{rel}: a source that belongs to no layer of the drawing in {DOC}")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            if X11_HEADER.match(name) and rel.split("/")[0] not in X11_FOLDERS:
                found.append(f"{rel}:{number}: {own} includes the X11 header {name}; only "
                             f"{', '.join(X11_FOLDERS)} may")
                continue
            target_path = include_target(root, path, bracket, name)
            target = layers.area_of(target_path) if target_path else None
            if target is None or own in ON_TOP or target == own:
                continue  # a header of another tree, or the top including anything
            if layers.level(target) >= layers.level(own):
                found.append(f"{rel}:{number}: {own} includes {name} of {target}, which is not below it")
    return found


def main(argv):
    args = argv[1:]
    areas = "--areas" in args
    args = [arg for arg in args if arg != "--areas"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).parent.parent).resolve()
    if areas:
        try:
            layers = Layers(read_layers(root))
        except DrawingError as error:
            print(f"check_layers: {error}", file=sys.stderr)
            return 1
        for layer in layers.layers:
            for folder in layer:
                print(" ".join(layers.allowed(folder)))
        return 0
    found = violations(root)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_layers: {len(found)} fault(s) against the layers", file=sys.stderr)
        return 1
    print("check_layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
