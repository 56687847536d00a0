"""A tool's --help and its docs page list the same options.

Usage: help_options.py PROGRAM PAGE

The options of --help are the lines of its option sections (two blanks, then the option, as
"  -o,--output FILE  ..."); those of the page are the long options named in the first
column of the table under its "## Options" heading. Each side's options missing from the
other are printed, and the exit status is 1 when there are any.
"""

import re
import subprocess
import sys

HELP_OPTION = re.compile(r"^  (?:-\w,)?(--[a-z][a-z0-9-]*)(?=\s|$)")
PAGE_OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*)")


def help_options(program: str) -> set[str]:
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    return {m.group(1) for line in text.splitlines() if (m := HELP_OPTION.match(line))}


def page_options(page: str) -> set[str]:
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index("## Options")
    except ValueError:
        sys.exit(f"{page}: no '## Options' section")
    options: set[str] = set()
    for line in lines[start + 1 :]:
        if line.startswith("## "):
            break
        if line.startswith("|") and not line.startswith("|---"):
            first_cell = line.split("|")[1]
            options.update(PAGE_OPTION.findall(first_cell))
    return options


def main() -> int:
    program, page = sys.argv[1], sys.argv[2]
    in_help, in_page = help_options(program), page_options(page)
    for option in sorted(in_help - in_page):
        print(f"{page}: {option} is in --help but not in the page's option table")
    for option in sorted(in_page - in_help):
        print(f"{page}: {option} is in the page's option table but not in --help")
    if not in_help:
        print(f"{program} --help lists no option")
        return 1
    return 1 if in_help != in_page else 0


if __name__ == "__main__":
    sys.exit(main())
