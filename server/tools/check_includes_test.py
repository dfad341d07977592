#!/usr/bin/env python3
"""Plants each kind of violation in a small tree and checks that the include check names it."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parent / "check_includes.py"

# A tree that keeps every rule: each case below adds one file to it.
CLEAN = {
    "lib/core/text.hpp": "",
    "lib/http/router.hpp": '#include "core/text.hpp"\n',
    "lib/realtime/hub.hpp": '#include "http/router.hpp"\n',
    "services/search/text.hpp": '#include "core/text.hpp"\n',
    "module/module.hpp": '#include "http/router.hpp"\n',
    "domains/auth/public/users.hpp": '#include "search/text.hpp"\n',
    "domains/auth/store.hpp": '#include "auth/public/users.hpp"\n',
    "domains/seminary/routes.cpp": '#include "auth/public/users.hpp"\n#include "module/module.hpp"\n#include <vector>\n',
    "app/modules.cpp": '#include "auth/store.hpp"\n#include "module/module.hpp"\n',
}

PLANTS = [
    # (what is planted, file, its text, what the report must say)
    ("a service includes a module", "services/search/plant.cpp", '#include "module/module.hpp"\n',
     "the services/ layer may not include the module/ layer above it"),
    ("infrastructure includes a domain", "lib/http/plant.cpp", '#include "auth/public/users.hpp"\n',
     "the lib/ layer may not include the domains/ layer above it"),
    ("a domain includes another's private header", "domains/seminary/plant.cpp", '#include "auth/store.hpp"\n',
     "a domain reaches auth/ only through auth/public/"),
    ("a domain includes the composition root", "domains/seminary/plant.hpp", '#include "app/modules.cpp"\n',
     "nothing outside app/ includes the composition root"),
    ("an include names the layer folder", "domains/seminary/plant2.cpp", '#include "lib/http/router.hpp"\n',
     "without the lib/ prefix"),
    ("two folders of one layer include each other", "lib/core/plant.hpp", '#include "realtime/hub.hpp"\n',
     "folder cycle: lib/core -> lib/realtime -> lib/http -> lib/core"),
]


def run(files):
    with tempfile.TemporaryDirectory() as folder:
        src = Path(folder) / "server" / "src"
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
        return done.returncode, done.stdout


class IncludeCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_each_plant_fails_with_its_line(self):
        for what, name, text, report in PLANTS:
            with self.subTest(what):
                status, output = run({**CLEAN, name: text})
                self.assertEqual(status, 1, output)
                self.assertIn(report, output)
                if not report.startswith("folder cycle"):
                    self.assertIn(f"server/src/{name}:1: includes ", output)


if __name__ == "__main__":
    unittest.main()
