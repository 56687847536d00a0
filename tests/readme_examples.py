#!/usr/bin/env python3
"""Runs the examples of README.md and compares what they print with what the README shows.

Conventions in the README:
  * a fenced block with the info string `console` is a transcript: a line starting with `$ `
    is a command (a line ending in a backslash continues on the next), run by bash in one
    scratch folder shared by the whole README, in order, with the built programs on PATH;
    the lines up to the next command are its exact standard output. A command that exits
    with a status other than 0 fails the check unless the transcript handles it itself.
  * a fenced block right after the line `<!-- file: NAME -->` is written to NAME in the
    scratch folder when the README reaches it;
  * a fenced block right after `<!-- output: NAME -->` must equal the file NAME at that point.
Output and files are compared as text: Shift_JIS (what the console program writes) is
decoded, CR LF is read as LF.

usage: readme_examples.py README.md --path DIR [--path DIR ...]
       readme_examples.py README.md --write-files PREFIX DIR
The second form only writes the README's files whose names start with PREFIX into DIR
(the install test builds the README's C++ example that way).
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


def difference(expected, actual):
    return "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                        "README", "actual"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("readme")
    parser.add_argument("--path", action="append", default=[])
    parser.add_argument("--write-files", nargs=2, metavar=("PREFIX", "DIR"))
    arguments = parser.parse_args()

    with open(arguments.readme, encoding="utf-8") as readme:
        text = readme.read()
    if arguments.write_files:
        prefix, folder = arguments.write_files
        for _, _, marker, body in blocks(text):
            if marker and marker[0] == "file" and marker[1].startswith(prefix):
                write_file(os.path.join(folder, marker[1]), body)
        return 0
    environment = dict(os.environ)
    environment["PATH"] = os.pathsep.join(
        [os.path.abspath(p) for p in arguments.path] + [environment.get("PATH", "")])
    environment["LC_ALL"] = "C.UTF-8"

    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="readme-") as scratch:
        for line, info, marker, body in blocks(text):
            where = f"{arguments.readme}:{line}"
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
                    failures.append(f"{where}: {marker[1]} differs\n{difference(body, actual)}")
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
                                        f"{difference(expected, actual)}")

    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{checked} README examples checked, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
