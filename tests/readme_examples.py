#!/usr/bin/env python3
"""Runs the examples of README.md and of the pages in docs/, and compares what they print
with what the pages show.

Conventions in a page:
  * a fenced block with the info string `console` is a transcript: a line starting with `$ `
    is a command (a line ending in a backslash continues on the next), run by bash in one
    scratch folder shared by the whole page, in order, with the built programs on PATH;
    the lines up to the next command are its exact standard output. A command that exits
    with a status other than 0 fails the check unless the transcript handles it itself.
  * a fenced block right after the line `<!-- file: NAME -->` is written to NAME in the
    page's scratch folder when the check reaches it;
  * a fenced block right after `<!-- output: NAME -->` must equal the file NAME at that point.
Each page has a scratch folder of its own: a page's examples never see another page's files.
Output and files are compared as text: Shift_JIS (what the console program writes) is
decoded, CR LF is read as LF.

Other checkers run the examples this one cannot: `pycon` blocks and Python files
(python/tests/test_readme.py, with the package installed), the C++ consumer files
(tests/sweep_install_test.cmake, against an installed tree) and the web page's address
examples (web/test/docs_example.test.mjs, in the browser).

Every relative link of a page must name a file of the project, and its #anchor a heading
of that file, so that moving text between pages cannot leave a dead link.

usage: readme_examples.py PAGE [PAGE ...] --path DIR [--path DIR ...]
       readme_examples.py PAGE --write-files PREFIX DIR
The second form only writes the page's files whose names start with PREFIX into DIR
(the install test builds the C++ examples that way).
"""

import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(```+)\s*([\w+-]*)\s*$")
MARKER = re.compile(r"^<!--\s*(file|output):\s*(\S+)\s*-->$")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def blocks(text):
    """Yields (line number, info string, marker, body) for every fenced block."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        opening = FENCE.match(lines[i])
        if not opening:
            i += 1
            continue
        fence, info = opening.groups()
        previous = lines[i - 1].strip() if i > 0 else ""
        marker = MARKER.match(previous)
        start = i + 1
        i = start
        while i < len(lines) and lines[i].strip() != fence:
            i += 1
        yield start, info, marker.groups() if marker else None, "\n".join(lines[start:i]) + "\n"
        i += 1


def prose(text):
    """Yields (line number, line) for the lines outside fenced blocks."""
    fence = None
    for number, line in enumerate(text.split("\n"), 1):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(1)
        elif fence is not None and line.strip() == fence:
            fence = None
        elif fence is None:
            yield number, line


def anchors(text):
    """The #anchors of a page's headings, made as GitHub makes them."""
    found = set()
    for _, line in prose(text):
        heading = HEADING.match(line)
        if not heading:
            continue
        title = re.sub(r"`|<[^>]*>", "", heading.group(1)).lower()
        slug = re.sub(r"[^\w\- ]", "", title).replace(" ", "-")
        anchor, n = slug, 0
        while anchor in found:
            n += 1
            anchor = f"{slug}-{n}"
        found.add(anchor)
    return found


def dead_links(page, text):
    """The page's relative links whose file or heading does not exist."""
    problems = []
    folder = os.path.dirname(os.path.abspath(page))
    for number, line in prose(text):
        for target in LINK.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # http:, mailto: and the like are not checked here
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(folder, path)) if path else os.path.abspath(page)
            if not os.path.exists(linked):
                problems.append(f"{page}:{number}: link to {target}: no such file")
            elif anchor and linked.endswith(".md"):
                with open(linked, encoding="utf-8") as linked_page:
                    if anchor not in anchors(linked_page.read()):
                        problems.append(f"{page}:{number}: link to {target}: no such heading")
    return problems


def transcript(body):
    """Splits a console block into (command, expected output) pairs."""
    steps = []
    lines = body.rstrip("\n").split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            raise ValueError(f"output before the first command: {lines[i]!r}")
        command = lines[i][2:]
        while command.endswith("\\") and i + 1 < len(lines):
            i += 1
            command = command + "\n" + lines[i]  # bash joins the lines at the backslash
        i += 1
        output = []
        while i < len(lines) and not lines[i].startswith("$ "):
            output.append(lines[i])
            i += 1
        steps.append((command, "".join(line + "\n" for line in output)))
    return steps


def as_text(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp932", errors="replace")
    return text.replace("\r\n", "\n")


def write_file(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(body)


def difference(page, expected, actual):
    return "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                        page, "actual"))


def check_page(page, text, environment):
    """Runs one page's examples in a scratch folder of its own; returns (checked, failures)."""
    failures = dead_links(page, text)
    checked = 0
    with tempfile.TemporaryDirectory(prefix="readme-") as scratch:
        for line, info, marker, body in blocks(text):
            where = f"{page}:{line}"
            if marker and marker[0] == "file":
                write_file(os.path.join(scratch, marker[1]), body)
            elif marker and marker[0] == "output":
                checked += 1
                try:
                    with open(os.path.join(scratch, marker[1]), "rb") as produced:
                        actual = as_text(produced.read())
                except OSError as error:
                    failures.append(f"{where}: {marker[1]}: {error}")
                    continue
                if actual != body:
                    failures.append(f"{where}: {marker[1]} differs\n"
                                    f"{difference(page, body, actual)}")
            elif info == "console":
                for command, expected in transcript(body):
                    checked += 1
                    run = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=scratch,
                                         env=environment, stdin=subprocess.DEVNULL,
                                         capture_output=True, timeout=300)
                    actual = as_text(run.stdout)
                    if run.returncode != 0:
                        failures.append(f"{where}: `{command}` exited with {run.returncode}\n"
                                        f"{as_text(run.stderr)}")
                    elif actual != expected:
                        failures.append(f"{where}: `{command}` printed something else\n"
                                        f"{difference(page, expected, actual)}")
    return checked, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pages", nargs="+")
    parser.add_argument("--path", action="append", default=[])
    parser.add_argument("--write-files", nargs=2, metavar=("PREFIX", "DIR"))
    arguments = parser.parse_args()

    texts = {}
    for page in arguments.pages:
        with open(page, encoding="utf-8") as opened:
            texts[page] = opened.read()
    if arguments.write_files:
        prefix, folder = arguments.write_files
        written = 0
        for page, text in texts.items():
            for _, _, marker, body in blocks(text):
                if marker and marker[0] == "file" and marker[1].startswith(prefix):
                    write_file(os.path.join(folder, marker[1]), body)
                    written += 1
        if not written:
            print(f"no file starting with {prefix} in {', '.join(texts)}", file=sys.stderr)
            return 1
        return 0
    environment = dict(os.environ)
    environment["PATH"] = os.pathsep.join(
        [os.path.abspath(p) for p in arguments.path] + [environment.get("PATH", "")])
    environment["LC_ALL"] = "C.UTF-8"

    status = 0
    for page, text in texts.items():
        checked, failures = check_page(page, text, environment)
        for failure in failures:
            print(failure, file=sys.stderr)
        print(f"{page}: {checked} examples checked, {len(failures)} failed")
        status = status or (1 if failures else 0)
    return status


if __name__ == "__main__":
    sys.exit(main())
