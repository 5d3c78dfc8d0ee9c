#!/usr/bin/env python3
"""Checks the tree's dependencies against the README's folder table.

Each row of the table names a top-level folder and what it may use. For the layers (the rows
whose "may use" cell is not empty), every #include "..." of a C++ file in the folder and every
target_link_libraries() of a CMakeLists.txt in it may reach only the folder itself and the
folders its cell names; "nothing" names none, "all of the above" every row above, "any" every
layer. The rows and the tree's top-level folders must be the same set.

    check_layering.py ROOT         prints each finding; status 1 if there is one
    check_layering.py --self-test  checks the checker on small made-up trees
"""

import os
import re
import subprocess
import sys
import tempfile

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
TARGET_DEFINITION = re.compile(r"\badd_(?:library|executable)\(\s*([A-Za-z0-9_.+-]+)")
TARGET_LINKS = re.compile(r"\btarget_link_libraries\(([^)]*)\)", re.DOTALL)
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}


def read_table(readme_text):
    """The folder table as a list of (folder, may-use cell), in the README's order."""
    start = readme_text.find("### Folders")
    if start < 0:
        raise ValueError("the README has no '### Folders' section")
    rows = []
    for line in readme_text[start:].splitlines()[1:]:
        if line.startswith("#"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        rows.append((cells[0].strip("`").rstrip("/"), cells[2]))
    if not rows:
        raise ValueError("the README's folder table has no rows")
    return rows


def allowed_uses(rows):
    """For each layer, the set of folders it may use (itself included)."""
    layers = [folder for folder, cell in rows if cell]
    allowed = {}
    for index, (folder, cell) in enumerate(rows):
        if not cell:
            continue
        text = cell.lower()
        if text.startswith("any"):
            uses = set(layers)
        elif text.startswith("all of the above"):
            uses = {f for f, c in rows[:index] if c}
        elif text.startswith("nothing"):
            uses = set()
        else:
            uses = {f for f in layers if re.search(r"\b%s\b" % re.escape(f), text)}
        allowed[folder] = uses | {folder}
    return allowed


def tracked_files(root):
    """The files git tracks; outside a checkout, every file but build trees and dot folders."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                             capture_output=True).stdout.decode()
        return [f for f in out.split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for directory, subdirs, names in os.walk(root):
        here = os.path.relpath(directory, root)
        subdirs[:] = [d for d in subdirs
                      if not d.startswith(".") and not (here == "." and d == "build")]
        files += [os.path.normpath(os.path.join(here, n)) for n in names]
    return files


def top_folder(path):
    return path.split("/", 1)[0] if "/" in path else None


def include_findings(root, files, allowed, folders):
    findings = []
    for path in files:
        owner = top_folder(path)
        if owner not in allowed or not path.endswith(SOURCE_SUFFIXES):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            included = match.group(1)
            # A name beside the including file belongs to its own folder.
            beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
            if os.path.exists(os.path.join(root, beside)):
                included = beside
            used = top_folder(included)
            if used in folders and used not in allowed[owner]:
                line = text.count("\n", 0, match.start()) + 1
                findings.append(f'{path}:{line}: {owner}/ includes "{match.group(1)}" '
                                f"from {used}/, which it may not use")
    return findings


def link_findings(root, files, allowed):
    lists = [f for f in files if f.endswith("CMakeLists.txt") and top_folder(f) in allowed]
    texts = {}
    owner_of_target = {}
    for path in lists:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            texts[path] = re.sub(r"#[^\n]*", "", f.read())
        for name in TARGET_DEFINITION.findall(texts[path]):
            owner_of_target[name] = top_folder(path)
    findings = []
    for path in lists:
        owner = top_folder(path)
        for match in TARGET_LINKS.finditer(texts[path]):
            words = match.group(1).split()
            for dep in words[1:]:
                used = owner_of_target.get(dep)
                if dep in LINK_KEYWORDS or used is None:
                    continue
                if used not in allowed[owner]:
                    findings.append(f"{path}: {words[0]} links {dep} from {used}/, "
                                    f"which {owner}/ may not use")
    return findings


def check(root):
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        rows = read_table(f.read())
    allowed = allowed_uses(rows)
    folders = {folder for folder, _ in rows}
    files = tracked_files(root)
    findings = []
    tree = {top_folder(f) for f in files} - {None}
    tree = {f for f in tree if not f.startswith(".")}
    for folder in sorted(tree - folders):
        findings.append(f"README.md: the folder table has no row for {folder}/")
    for folder in sorted(folders - tree):
        findings.append(f"README.md: the folder table lists {folder}/, which is not in the tree")
    findings += include_findings(root, files, allowed, folders)
    findings += link_findings(root, files, allowed)
    return findings


SELF_TEST_README = """# Made up

### Folders

| folder | what it owns | may use |
|---|---|---|
| `low/` | the bottom | nothing |
| `mid/` | the middle | low |
| `top/` | programs | any |
| `tests/` | tests | |

## After
"""

SELF_TEST_FILES = {
    "README.md": SELF_TEST_README,
    "low/a.hpp": "#pragma once\n",
    "low/a.cpp": '#include "a.hpp"\n#include <vector>\n',
    "low/CMakeLists.txt": "add_library(lib_low STATIC a.cpp)\n",
    "mid/b.cpp": '#include "low/a.hpp"\n',
    "mid/CMakeLists.txt": "add_library(lib_mid STATIC b.cpp)\n"
                          "target_link_libraries(lib_mid PUBLIC lib_low)\n",
    "top/c.cpp": '#include "mid/b.hpp"\n#include "low/a.hpp"\n',
    "top/CMakeLists.txt": "add_executable(prog c.cpp)\n"
                          "target_link_libraries(prog PRIVATE lib_mid lib_low m)\n",
    "tests/t.cpp": '#include "top/c.hpp"\n',
}


def make_tree(directory, files):
    for path, text in files.items():
        full = os.path.join(directory, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    subprocess.run(["git", "init", "-q", directory], check=True)
    subprocess.run(["git", "-C", directory, "add", "-A"], check=True)


def self_test():
    # (what the case shows, files changed from the clean tree, a text each finding must hold)
    cases = [
        ("a clean tree", {}, []),
        ("an upward include", {"low/a.cpp": '#include "mid/b.hpp"\n'},
         ['low/a.cpp:1: low/ includes "mid/b.hpp" from mid/']),
        ("an include of a folder that is not a layer", {"mid/b.cpp": '#include "tests/t.hpp"\n'},
         ['mid/b.cpp:1: mid/ includes "tests/t.hpp" from tests/']),
        ("a name beside the file is its own folder's",
         {"mid/b.cpp": '#include "low/x.hpp"\n', "mid/low/x.hpp": ""}, []),
        ("an upward link", {"low/CMakeLists.txt": "add_library(lib_low STATIC a.cpp)\n"
                                                   "target_link_libraries(lib_low\n"
                                                   "  PRIVATE lib_mid)\n"},
         ["low/CMakeLists.txt: lib_low links lib_mid from mid/"]),
        ("a folder missing from the table", {"extra/d.cpp": ""},
         ["the folder table has no row for extra/"]),
        ("a row without its folder", {"README.md": SELF_TEST_README.replace(
            "| `tests/` | tests | |", "| `tests/` | tests | |\n| `gone/` | nothing here | |")},
         ["lists gone/, which is not in the tree"]),
    ]
    failures = 0
    for name, changes, expected in cases:
        with tempfile.TemporaryDirectory() as directory:
            make_tree(directory, {**SELF_TEST_FILES, **changes})
            findings = check(directory)
        matched = len(findings) == len(expected) and all(
            any(e in f for f in findings) for e in expected)
        if not matched:
            failures += 1
            print(f"self-test '{name}': expected {expected}, found {findings}")
    print(f"self-test: {len(cases) - failures} of {len(cases)} cases as expected")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    findings = check(argv[1])
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} dependencies against the README's folder table")
        return 1
    print("every include and link follows the README's folder table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
