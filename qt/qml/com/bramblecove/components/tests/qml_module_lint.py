#!/usr/bin/env python3
"""qmllint over the interface module, as a test.

    qml_module_lint.py QMLLINT RESPONSE_FILE REPORT.json [--write-baseline]

Runs qmllint on every file the response file lists (the module's own list, with its import
paths and resources) and fails on every finding qmllint counts as a warning, except:
  - unused imports and multi-line strings, which are reported without failing;
  - the findings of qml_module_lint_baseline.txt beside this script (unqualified access,
    members unknown on their type, missing or incompatible types that were there when the check
    began to fail on them). The baseline only shrinks: a listed finding that is gone fails the
    check too, until its line is removed. --write-baseline writes the file from what qmllint
    reports now (only to take lines out, never to put a new finding in).
A finding is named by its file, its category and its message, without its line, so that an
edit elsewhere in the file leaves it the same finding.
"""
import json
import os
import subprocess
import sys
from collections import Counter

REPORTED = {"unused-imports", "multiline-strings"}
BASELINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "qml_module_lint_baseline.txt")


def module_relative(filename):
    marker = "/com/bramblecove/components/"
    at = filename.rfind(marker)
    return filename[at + len(marker):] if at >= 0 else filename


def read_baseline():
    if not os.path.exists(BASELINE):
        return Counter()
    with open(BASELINE, encoding="utf-8") as f:
        return Counter(line.rstrip("\n") for line in f if line.strip() and not line.startswith("#"))


def main():
    qmllint, response_file, report = sys.argv[1:4]
    write_baseline = "--write-baseline" in sys.argv[4:]
    subprocess.run([qmllint, "--ignore-settings", "--json", report, "@" + response_file],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(report, encoding="utf-8") as f:
        files = json.load(f)["files"]
    findings = []
    reported = Counter()
    unreadable = []
    for entry in files:
        for warning in entry.get("warnings", []):
            if warning.get("type") == "info":
                continue
            if warning["id"] in REPORTED:
                reported[warning["id"]] += 1
                continue
            key = "%s: [%s] %s" % (module_relative(entry["filename"]), warning["id"],
                                   " ".join(warning["message"].split()))
            where = "%s:%s:%s" % (entry["filename"], warning.get("line", 0), warning.get("column", 0))
            findings.append((key, where))
        if not entry.get("success", True) and not entry.get("warnings"):
            unreadable.append("%s: qmllint could not read the file" % entry["filename"])

    if write_baseline:
        with open(BASELINE, "w", encoding="utf-8") as f:
            f.write("# qml_module_lint's known findings (see qml_module_lint.py): only ever shrinks.\n")
            for key in sorted(key for key, _ in findings):
                f.write(key + "\n")
        print("wrote %d findings to %s" % (len(findings), BASELINE))
        return 0

    baseline = read_baseline()
    left = Counter(baseline)
    failures = []
    for key, where in findings:
        if left[key] > 0:
            left[key] -= 1
        else:
            failures.append("%s: %s" % (where, key))
    gone = sorted((+left).elements())
    for category, count in sorted(reported.items()):
        print("reported, not failing: %d %s" % (count, category))
    print("baseline: %d findings known, %d of them gone" % (sum(baseline.values()), len(gone)))
    for failure in failures + unreadable:
        print(failure)
    for key in gone:
        print("gone, remove it from qml_module_lint_baseline.txt: %s" % key)
    print("%d files, %d new findings, %d gone from the baseline" % (len(files), len(failures), len(gone)))
    return 1 if failures or unreadable or gone or not files else 0


if __name__ == "__main__":
    sys.exit(main())
