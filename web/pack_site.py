#!/usr/bin/env python3
"""Assembles the web build's site: the page's files and the game's js, wasm and data, the
service worker's file list and version, a brotli copy of each file. Prints the sizes and fails
when the first visit (everything the page loads) exceeds the budget in brotli bytes."""
import argparse
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

PAGE_FILES = ["index.html", "prefs_web.js", "shell.js", "sw.js", "manifest.webmanifest", "icon.svg"]
GAME_FILES = ["dashline.js", "dashline.wasm", "dashline.data"]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--page", type=Path, required=True, help="web/ of the source tree")
    ap.add_argument("--game", type=Path, required=True, help="where dashline.js and the rest are")
    ap.add_argument("--site", type=Path, required=True)
    ap.add_argument("--prefs-js", type=Path, required=True,
                    help="the store's script (src/platform/prefs_web.js), one of the page's files")
    ap.add_argument("--brotli", default="brotli")
    ap.add_argument("--budget-kb", type=float, default=400)
    a = ap.parse_args()

    if a.site.exists():
        shutil.rmtree(a.site)
    a.site.mkdir(parents=True)
    for name in GAME_FILES:
        shutil.copyfile(a.game / name, a.site / name)
    for name in PAGE_FILES:
        if name == "prefs_web.js":
            shutil.copyfile(a.prefs_js, a.site / name)
        elif name != "sw.js":
            shutil.copyfile(a.page / name, a.site / name)

    # The version changes whenever any file does, so a visitor's cache is renewed.
    digest = hashlib.sha256()
    for name in sorted(GAME_FILES + PAGE_FILES):
        if name != "sw.js":
            digest.update(name.encode() + b"\0" + (a.site / name).read_bytes())
    cached = ["./"] + [n for n in PAGE_FILES + GAME_FILES if n != "sw.js"]
    sw = (a.page / "sw.js").read_text()
    sw = sw.replace("__VERSION__", digest.hexdigest()[:16]).replace("__FILES__", json.dumps(cached))
    (a.site / "sw.js").write_text(sw)

    rows = []
    for name in PAGE_FILES + GAME_FILES:
        path = a.site / name
        subprocess.run([a.brotli, "-q", "11", "-f", "-k", "-o", str(path) + ".br", str(path)],
                       check=True)
        rows.append((name, path.stat().st_size, Path(str(path) + ".br").stat().st_size))

    total_raw = sum(r[1] for r in rows)
    total_br = sum(r[2] for r in rows)
    print(f"{'file':<24}{'bytes':>12}{'brotli':>12}")
    for name, raw, br in rows:
        print(f"{name:<24}{raw:>12,}{br:>12,}")
    print(f"{'first visit':<24}{total_raw:>12,}{total_br:>12,}"
          f"   ({total_br / 1024:.1f} KB brotli of a {a.budget_kb:.0f} KB budget)")
    if total_br > a.budget_kb * 1024:
        print(f"pack_site: the first visit is {total_br / 1024:.1f} KB brotli, over the "
              f"{a.budget_kb:.0f} KB budget", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
