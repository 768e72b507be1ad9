#!/usr/bin/env python3
"""qmllint over the interface module, as a test.

    qml_module_lint.py QMLLINT RESPONSE_FILE REPORT.json

Runs qmllint on every file the response file lists (the module's own list, with its import
paths and resources) and fails when it reports anything outside the categories below:
an unknown name, type or import fails, as does every other category qmllint counts as a
warning. Reported without failing:
  - members looked up on objects typed only as QtObject or var (missing-property);
  - unused imports and multi-line strings;
  - ids of an enclosing component read from a nested or inline component (qmllint's
    "ComponentBehavior: Bound" and "member of a parent element" hints), which resolve at
    run time through the document's context.
"""
import json
import subprocess
import sys
from collections import Counter

REPORTED = {"missing-property", "unused-imports", "multiline-strings"}
OUTER_SCOPE_HINTS = ("ComponentBehavior: Bound", "is a member of a parent element")


def outer_scope_access(warning):
    return warning["id"] == "unqualified" and any(
        hint in suggestion.get("message", "")
        for suggestion in warning.get("suggestions", [])
        for hint in OUTER_SCOPE_HINTS)


def main():
    qmllint, response_file, report = sys.argv[1:4]
    subprocess.run([qmllint, "--ignore-settings", "--json", report, "@" + response_file],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(report, encoding="utf-8") as f:
        files = json.load(f)["files"]
    failures = []
    reported = Counter()
    for entry in files:
        for warning in entry.get("warnings", []):
            if warning.get("type") == "info":
                continue
            if warning["id"] in REPORTED:
                reported[warning["id"]] += 1
            elif outer_scope_access(warning):
                reported["outer-scope id"] += 1
            else:
                failures.append("%s:%s:%s: %s [%s]" % (entry["filename"], warning.get("line", 0),
                                                       warning.get("column", 0), warning["message"],
                                                       warning["id"]))
        if not entry.get("success", True) and not entry.get("warnings"):
            failures.append("%s: qmllint could not read the file" % entry["filename"])
    for category, count in sorted(reported.items()):
        print("reported, not failing: %d %s" % (count, category))
    for failure in failures:
        print(failure)
    print("%d files, %d failures" % (len(files), len(failures)))
    return 1 if failures or not files else 0


if __name__ == "__main__":
    sys.exit(main())
