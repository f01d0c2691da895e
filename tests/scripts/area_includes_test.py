#!/usr/bin/env python3
"""Each area of a build compiles with exactly the headers the layers allow it.

area_includes_test.py SOURCE_DIR BUILD_DIR: for every area, one of its compile commands from the
build's compile_commands.json compiles a small file that includes a header of another area. A
header of its own area or of a lower layer compiles; one of a neighbour or of a layer above must
not be found.
"""
import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 2 else None
BUILD_DIR = pathlib.Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"
DEPFILE_OPTIONS = {"-MT", "-MF", "-MQ"}


def areas():
    """Each area and the folders it may include, lowest first."""
    output = subprocess.run([sys.executable, str(CHECK), "--areas", str(SOURCE_DIR)], check=True,
                            capture_output=True, text=True).stdout
    return [(line.split()[0], set(line.split())) for line in output.splitlines()]


def compile_command(entries, area):
    """The compile command of one source of the area, made to compile standard input instead."""
    folder = str(SOURCE_DIR / area) + os.sep
    entry = next(e for e in sorted(entries, key=lambda e: e["file"]) if e["file"].startswith(folder))
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-c") or word in DEPFILE_OPTIONS:
            skip = True
        elif word not in ("-MD", "-MMD") and word != entry["file"]:
            command.append(word)
    return entry["directory"], command + ["-fsyntax-only"]


def a_header(area):
    """A header of the area; the host has none, its source serves."""
    files = sorted((SOURCE_DIR / area).glob("*.hpp")) or sorted((SOURCE_DIR / area).glob("*.cpp"))
    return files[0].relative_to(SOURCE_DIR).as_posix()


def compiles(directory, command, header, scratch):
    probe = pathlib.Path(scratch) / (header.replace("/", "_") + ".cpp")
    probe.write_text(f'#include "{header}"\n')
    result = subprocess.run(command + [str(probe)], cwd=directory, capture_output=True, text=True)
    return result.returncode == 0, result.stderr


@unittest.skipIf(BUILD_DIR is None, "needs the source and the build folder")
class AreaIncludesTest(unittest.TestCase):
    def test_each_area_sees_only_what_the_layers_allow(self):
        entries = json.loads((BUILD_DIR / "compile_commands.json").read_text())
        layers = areas()
        headers = {area: a_header(area) for area, _ in layers}
        cases = []
        for area, allowed in layers:
            directory, command = compile_command(entries, area)
            for other, header in headers.items():
                # A lower layer's header is compiled once, the lowest; every forbidden one is tried.
                if other == area or other not in allowed or other == layers[0][0]:
                    cases.append((area, header, other in allowed, directory, command))
        with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = pool.map(lambda case: compiles(case[3], case[4], case[1], scratch), cases)
            for (area, header, allowed, _, _), (compiled, errors) in zip(cases, results):
                with self.subTest(area=area, header=header):
                    if allowed:
                        self.assertTrue(compiled, errors)
                    else:
                        self.assertFalse(compiled, f"{area} compiles with {header}")
                        self.assertRegex(errors, r"(No such file or directory|file not found)")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
