#!/usr/bin/env python3
"""Fails when a folder includes a header of a folder it may not depend on.

Each folder of the program sits on the folders listed for it below; the
engine knows no toolkit at all. Run with the source root as argument.
"""
import re
import sys
from pathlib import Path

# folder -> folders whose headers it may include (itself always allowed)
ALLOWED = {
    "engine": set(),
    # Thumbnail cells and contact sheets, shared by the thumbnail windows and
    # the command line: no toolkit.
    "thumbcore": {"engine"},
    # Album files, frame layout and web galleries: no toolkit, for the
    # album windows and the command line alike.
    "albumcore": {"engine", "thumbcore"},
    "platform": {"engine"},
    "view": {"engine", "platform"},
    "files": {"engine", "platform", "view"},
    "browser": {"engine", "platform", "view", "files"},
    "editor": {"engine", "platform", "view", "files"},
    "converter": {"engine", "platform", "view", "files"},
    "thumbnails": {"engine", "thumbcore", "platform", "view", "files"},
    # Albums show their pictures in the thumbnail explorer's image window.
    "albums": {"engine", "thumbcore", "albumcore", "platform", "view", "files", "thumbnails"},
    "filetools": {"engine", "platform", "view", "files"},
    "app": {"engine", "thumbcore", "albumcore", "platform", "view", "files", "browser", "editor", "converter", "thumbnails",
            "albums", "filetools"},
    "cli": {"engine", "thumbcore", "albumcore"},
    "fuzz": {"engine"},
}
# Folders with no toolkit includes (<Q...>, <Qt...>).
WITHOUT_TOOLKIT = {"engine", "thumbcore", "albumcore", "cli", "fuzz"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")


def check(root: Path) -> list:
    problems = []
    for folder, allowed in ALLOWED.items():
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for kind, target in INCLUDE.findall(text):
                where = path.relative_to(root)
                if kind == "<":
                    if folder in WITHOUT_TOOLKIT and re.match(r"Qt|Q[A-Z]", target):
                        problems.append(f"{where}: toolkit header <{target}> in {folder}/")
                    continue
                first = target.split("/", 1)[0]
                if "/" not in target or first not in ALLOWED:
                    continue  # a header beside the file, or outside the program's folders
                if first != folder and first not in allowed:
                    problems.append(f"{where}: {folder}/ may not include \"{target}\"")
    return problems


def main() -> int:
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layering")
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
