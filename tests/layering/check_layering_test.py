#!/usr/bin/env python3
"""The layering check finds a forbidden include and a toolkit header in the
engine, and passes a tree that keeps to the table."""
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from check_layering import check  # noqa: E402


def tree(files: dict) -> Path:
    root = Path(tempfile.mkdtemp())
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)
    return root


good = tree({
    "engine/a.cpp": '#include "engine/a.h"\n#include "pg_stream.h"\n#include <vector>\n',
    "view/v.cpp": '#include "platform/paths.h"\n#include <QWidget>\n',
    "app/main.cpp": '#include "browser/main_window.h"\n',
})
assert check(good) == [], check(good)

bad = tree({
    "view/v.cpp": '#include "browser/main_window.h"\n',
    "engine/e.cpp": '#include <QImage>\n',
    "cli/c.cpp": '#  include "view/pg_image.h"\n',
})
problems = check(bad)
assert len(problems) == 3, problems
assert any("view/ may not include \"browser/main_window.h\"" in p for p in problems), problems
assert any("<QImage>" in p for p in problems), problems
print("layering check finds what it must")
