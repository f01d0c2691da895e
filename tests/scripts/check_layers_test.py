#!/usr/bin/env python3
"""scripts/check_layers.py on small sample trees: a clean tree passes, each fault fails."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

DRAWING = """# Architecture

## Layers

```
host                   the program
app                    application
models   slideshow     the display modules (siblings)
platform/window  image   the window core; image procedures
platform/base          strings, log
```
"""

CLEAN = {
    "docs/architecture.md": DRAWING,
    "platform/CMakeLists.txt": "add_library(platform)\n",
    "platform/base/log.hpp": "#pragma once\n#include <string>\n",
    "platform/base/log.cpp": '#include "platform/base/log.hpp"\n#include "log.hpp"\n',
    "platform/window/iwindow.hpp": '#pragma once\n#include <X11/Xlib.h>\n#include "platform/base/log.hpp"\n',
    "platform/image/bmp.hpp": '#pragma once\n#include "../base/log.hpp"\n',
    "models/warp.hpp": '#pragma once\n#include <GL/gl.h>\n#include <platform/window/iwindow.hpp>\n',
    "slideshow/show.hpp": '#pragma once\n#include "platform/image/bmp.hpp"\n',
    "app/nimbra.hpp": '#pragma once\n#include "models/warp.hpp"\n#include <slideshow/show.hpp>\n',
    "host/main.cpp": '#include "platform/window/iwindow.hpp"\n#include "app/nimbra.hpp"\n',
    "tests/app/nimbra_test.cpp": '#include "app/nimbra.hpp"\n#include <X11/Xlib.h>\n',
    "tests/support/x.hpp": "#include <X11/Xutil.h>\n",
    "bench/bench.cpp": '#include "app/nimbra.hpp"\n#include <X11/Xlib.h>\n',
    # A build tree is no source: what it holds is never checked.
    "build/CMakeCache.txt": "",
    "build/generated.cpp": '#include "app/nimbra.hpp"\n#include <X11/Xlib.h>\n',
}

# (what is changed, files written over the clean tree, a part of the fault's line)
FAULTS = [
    ("an angle include of a layer above", {"platform/base/log.cpp": "#include <app/nimbra.hpp>\n"},
     "platform/base/log.cpp:1: platform/base includes app/nimbra.hpp of app"),
    ("a relative include of a layer above", {"platform/base/log.cpp": '#include "../../app/nimbra.hpp"\n'},
     "platform/base/log.cpp:1: platform/base includes ../../app/nimbra.hpp of app"),
    ("a quoted include of a neighbour", {"models/warp.cpp": '#include "slideshow/show.hpp"\n'},
     "models includes slideshow/show.hpp of slideshow"),
    ("a relative include of a neighbour", {"slideshow/show.cpp": '#include "../models/warp.hpp"\n'},
     "slideshow includes ../models/warp.hpp of models"),
    ("the product including the top", {"app/nimbra.cpp": '#include "tests/support/x.hpp"\n'},
     "app includes tests/support/x.hpp of tests"),
    ("a platform folder of no layer", {"platform/audio/mixer.cpp": '#include "app/nimbra.hpp"\n'},
     "platform/audio: a folder that belongs to no layer"),
    ("a file at the top of platform/", {"platform/util.hpp": "#pragma once\n"},
     "platform/util.hpp: a source that belongs to no layer"),
    ("a top folder of no layer", {"audio/mixer.cpp": "int x;\n"},
     "audio/mixer.cpp: a source that belongs to no layer"),
    ("X11 in models/", {"models/warp.cpp": "#include <X11/Xlib.h>\n"},
     "models/warp.cpp:1: models includes the X11 header X11/Xlib.h"),
    ("GLX in app/", {"app/nimbra.cpp": "\n#  include <GL/glx.h>\n"},
     "app/nimbra.cpp:2: app includes the X11 header GL/glx.h"),
    ("X11 in fuzz/", {"fuzz/reader_fuzz.cpp": '#include "X11/Xlib.h"\n'},
     "fuzz/reader_fuzz.cpp:1: fuzz includes the X11 header"),
    ("a drawn folder that is missing", {"docs/architecture.md": DRAWING.replace("host  ", "audio ")},
     "docs/architecture.md:6: the drawing names audio, which is no folder"),
    ("a drawing line without a description", {"docs/architecture.md": DRAWING.replace("  the program", "")},
     "docs/architecture.md:6: a line of the drawing needs folders, then what they hold"),
    ("a drawing line with another name", {"docs/architecture.md": DRAWING.replace("host  ", "Host  ")},
     "docs/architecture.md:6: 'Host' is no folder name"),
    ("no drawing", {"docs/architecture.md": "# Architecture\n"}, "no drawing of the layers"),
]


def make_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(root, *args):
    return subprocess.run([sys.executable, str(CHECK), *args, str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def tree(self, changes=None):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = pathlib.Path(folder.name)
        make_tree(root, CLEAN)
        make_tree(root, changes or {})
        return root

    def test_clean_tree_passes(self):
        result = run(self.tree())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_each_fault_fails(self):
        for what, changes, line in FAULTS:
            with self.subTest(what):
                result = run(self.tree(changes))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(line, result.stderr)

    def test_areas_name_what_each_may_include(self):
        result = run(self.tree(), "--areas")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "platform/base",
            "platform/window platform/base",
            "platform/image platform/base",
            "models platform/base platform/window platform/image",
            "slideshow platform/base platform/window platform/image",
            "app platform/base platform/window platform/image models slideshow",
            "host platform/base platform/window platform/image models slideshow app",
        ])

    def test_areas_fail_without_a_drawing(self):
        result = run(self.tree({"docs/architecture.md": "# Architecture\n"}), "--areas")
        self.assertEqual(result.returncode, 1)
        self.assertIn("no drawing of the layers", result.stderr)


if __name__ == "__main__":
    unittest.main()
