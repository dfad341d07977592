#!/usr/bin/env python3
"""Keeps the server's layers one-way.

The source tree is grouped by layer, each with its own include root:

    lib/       core, db, http, mail, realtime: the infrastructure
    services/  audit, search, storage: what every domain may use
    module/    what a module is and what it is given
    domains/   one folder per domain; what it offers others lives in its public/
    app/       the composition root: only app/ itself (main.cpp) includes it

Each layer includes only itself and the layers below it. A domain includes another domain only
inside that domain's public/. An include names a file by its path under its layer's root
("http/router.hpp", never "lib/http/router.hpp"). No two folders include each other, directly or
round a longer cycle. Prints one line per violation and exits non-zero when there is one.

Usage: check_includes.py [SRC]   (default: the server's src/ beside this script)
"""
import re
import sys
from pathlib import Path

LAYERS = ["lib", "services", "module", "domains", "app"]
ROOTS = ["lib", "services", "domains", ""]  # the include roots, searched in this order
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(relative: Path) -> str:
    return relative.parts[0]


def folder_of(relative: Path) -> str:
    """The unit of the cycle check: lib/http, services/storage, domains/seminary, module, app."""
    if relative.parts[0] in ("lib", "services", "domains") and len(relative.parts) > 2:
        return "/".join(relative.parts[:2])
    return relative.parts[0]


def resolve(src: Path, header: str):
    for root in ROOTS:
        candidate = src / root / header
        if candidate.is_file():
            return candidate.relative_to(src)
    return None


def find_cycle(edges):
    """A list of folders forming a cycle, or None."""
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(src: Path):
    problems, edges = [], {}
    display_root = src.parent.parent
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(src)
        shown = path.relative_to(display_root) if display_root in path.parents else path
        for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            header = match.group(1)
            where = f"{shown}:{number}: includes {header}"
            if header.split("/")[0] in ("lib", "services", "domains"):
                problems.append(f"{where}: name it from its layer's root, without the {header.split('/')[0]}/ prefix")
                continue
            target = resolve(src, header)
            if target is None:
                continue  # a system or generated header
            source_layer, target_layer = layer_of(relative), layer_of(target)
            if target_layer not in LAYERS or source_layer not in LAYERS:
                continue
            if target_layer == "app" and source_layer != "app":
                problems.append(f"{where}: nothing outside app/ includes the composition root")
            elif LAYERS.index(target_layer) > LAYERS.index(source_layer):
                problems.append(
                    f"{where}: the {source_layer}/ layer may not include the {target_layer}/ layer above it")
            elif (source_layer == target_layer == "domains" and relative.parts[1] != target.parts[1]
                  and (len(target.parts) < 4 or target.parts[2] != "public")):
                problems.append(
                    f"{where}: a domain reaches {target.parts[1]}/ only through {target.parts[1]}/public/")
            source_folder, target_folder = folder_of(relative), folder_of(target)
            if source_folder != target_folder:
                edges.setdefault(source_folder, set()).add(target_folder)
    cycle = find_cycle(edges)
    if cycle:
        problems.append("folder cycle: " + " -> ".join(cycle))
    return problems


def main():
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    problems = check(src.resolve())
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
