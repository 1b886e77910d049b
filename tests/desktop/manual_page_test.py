#!/usr/bin/python3
"""The manual page and the README's user half say the same about the environment, the files and the exit
codes: the variables the page's ENVIRONMENT lists are those the README's Troubleshooting names, the page's
EXIT STATUS values are the README's, and both say the program reads and writes no file.

    manual_page_test.py <source folder>
"""
import os
import re
import sys


def sections(page):
    """The manual page's sections by name, each its lines."""
    found, name = {}, None
    for line in page.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip()
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def main():
    source = sys.argv[1]
    page = sections(open(os.path.join(source, "packaging", "zorva.6")).read())
    readme = open(os.path.join(source, "README.md")).read().split("# For developers")[0]
    troubleshooting = readme.split("## Troubleshooting")[1].split("\n## ")[0]
    failures = []

    def tags(lines):  # each .TP paragraph's tag, the line after it
        return {after[3:].strip() for before, after in zip(lines, lines[1:]) if before == ".TP"
                and after.startswith(".B ")}

    in_page = tags(page.get("ENVIRONMENT", []))
    in_readme = set(re.findall(r"`([A-Z][A-Z_]+)[`=]", troubleshooting))
    if not in_page or in_page != in_readme:
        failures.append(f"environment: the manual page lists {sorted(in_page)}, the README {sorted(in_readme)}")

    codes_page = tags(page.get("EXIT STATUS", []))
    codes_readme = set(re.findall(r"exit code (\d+)", readme)) | set(re.findall(r"and (\d+), with one line", readme))
    if not codes_page or codes_page != codes_readme:
        failures.append(f"exit codes: the manual page gives {sorted(codes_page)}, the README {sorted(codes_readme)}")

    files = " ".join(page.get("FILES", []))
    if "reads and writes no" not in files or "reads and writes no file" not in readme:
        failures.append("files: the manual page and the README do not both say it reads and writes no file")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
