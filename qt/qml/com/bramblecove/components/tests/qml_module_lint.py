#!/usr/bin/env python3
"""qmllint over the interface module, as a test.

    qml_module_lint.py QMLLINT RESPONSE_FILE REPORT.json [--also FILE...] [--write-baseline]
    qml_module_lint.py --history BASELINE

Runs qmllint on every file the response file lists (the module's own list, with its import
paths and resources; --also adds files) and fails on every finding qmllint counts as a warning,
except:
  - unused imports and multi-line strings, which are reported without failing;
  - members that the running objects have and qmllint's type information leaves out
    (KNOWN_MEMBERS);
  - the findings of qml_module_lint_baseline.txt beside this script (unqualified access,
    members unknown on their type, missing or incompatible types that were there when the check
    began to fail on them).
The baseline cannot grow. A finding it does not hold fails, and so does a listed finding that is
gone, until its line is removed; --write-baseline writes the findings that are still there and
never one the baseline does not hold. In a git checkout the baseline is also checked against
every earlier version of itself in this format, with the files moved since named where they
are now: a line that one of them did not hold fails (--history runs that check alone, on any
baseline file in a git checkout).

A finding is named by its file, its category, its message and the text it is about (the name an
unqualified access reads), without its line, so that an edit elsewhere in the file leaves it the
same finding, and a new access of another name is a new finding.
"""
import json
import os
import subprocess
import sys
from collections import Counter

REPORTED = {"unused-imports", "multiline-strings"}
# Members the running objects have that qmllint's type information leaves out, as (type, member).
# `Qt.application` is typed as QtQml's application object, whose Qt Quick form (the object every
# Qt Quick program gets) adds `screens`.
KNOWN_MEMBERS = {("QQmlApplication", "screens")}
BASELINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "qml_module_lint_baseline.txt")
FORMAT = "# format 2: FILE: [CATEGORY] MESSAGE, then the text the finding is about where the message does not quote it"
HEADER = "# qml_module_lint's known findings (see qml_module_lint.py): it only ever shrinks.\n" + FORMAT + "\n"


def module_relative(filename):
    marker = "/com/bramblecove/components/"
    at = filename.rfind(marker)
    return filename[at + len(marker):] if at >= 0 else filename


def source_text(filename, warning, sources):
    """The text a finding is about: qmllint's offset and length count UTF-16 units."""
    if "charOffset" not in warning or not warning.get("length"):
        return ""
    if filename not in sources:
        try:
            with open(filename, encoding="utf-8") as f:
                sources[filename] = f.read().encode("utf-16-le")
        except OSError:
            sources[filename] = b""
    start = 2 * warning["charOffset"]
    return sources[filename][start:start + 2 * warning["length"]].decode("utf-16-le", "replace")


def finding_key(filename, warning, sources):
    message = " ".join(warning["message"].split())
    key = "%s: [%s] %s" % (module_relative(filename), warning["id"], message)
    about = " ".join(source_text(filename, warning, sources).split())
    if about and '"%s"' % about not in message:
        key += " `%s`" % about
    return key


def parse_baseline(text):
    """The findings of a baseline's text, or None when it is not in this format."""
    lines = text.splitlines()
    if FORMAT not in lines:
        return None
    return Counter(line for line in lines if line.strip() and not line.startswith("#"))


def read_baseline():
    if not os.path.exists(BASELINE):
        return Counter()
    with open(BASELINE, encoding="utf-8") as f:
        return parse_baseline(f.read())


def git(directory, *arguments):
    result = subprocess.run(["git", "-C", directory] + list(arguments), capture_output=True, check=False)
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None


def grown_lines(baseline_path):
    """The lines of the baseline that an earlier version of it in this format did not hold, each
    with the commit of that version; None when the file's history cannot be read."""
    directory = os.path.dirname(os.path.abspath(baseline_path))
    top = git(directory, "rev-parse", "--show-toplevel")
    if top is None:
        return None
    top = top.strip()
    relative = os.path.relpath(os.path.realpath(baseline_path), os.path.realpath(top))
    with open(baseline_path, encoding="utf-8") as f:
        now = parse_baseline(f.read())
    if now is None:
        return []
    module = os.path.dirname(directory)
    files_by_name = qml_files_by_name(module)
    grown = {}
    for commit in (git(top, "log", "--format=%H", "--", relative) or "").split():
        text = git(top, "show", "%s:%s" % (commit, relative))
        earlier = parse_baseline(text) if text is not None else None
        if earlier is None:
            continue
        earlier = moved_since(top, commit, earlier, module, files_by_name)
        for line in (now - earlier):
            grown.setdefault(line, commit)
    return sorted(grown.items())


def qml_files_by_name(module):
    """The module's QML files under each file name, relative to the module."""
    by_name = {}
    for directory, _, names in os.walk(module):
        for name in names:
            if name.endswith(".qml"):
                by_name.setdefault(name, []).append(os.path.relpath(os.path.join(directory, name), module))
    return by_name


def moved_since(top, commit, findings, module, by_name):
    """`findings` of an earlier baseline with the files git has seen moved since `commit` named
    where they are now: a file moved keeps its findings, which are no new ones. A file moved and
    then changed past what git takes for a move is found by its name, where one file of the module
    has it now and none is left where it was."""
    moves = {}
    for line in (git(top, "diff", "-M", "--name-status", "--diff-filter=R", commit, "--") or "").splitlines():
        fields = line.split("\t")
        if len(fields) == 3 and fields[1].endswith(".qml"):
            moves[module_relative("/" + fields[1])] = module_relative("/" + fields[2])
    for line in findings:
        old = line.partition(": ")[0]
        now = by_name.get(os.path.basename(old), [])
        if old not in moves and len(now) == 1 and not os.path.exists(os.path.join(module, old)):
            moves[old] = now[0]
    if not moves:
        return findings
    named = Counter()
    for line, count in findings.items():
        name, colon, rest = line.partition(": ")
        named[(moves.get(name, name) + colon + rest) if colon else line] += count
    return named


def report_history(baseline_path):
    grown = grown_lines(baseline_path)
    if grown is None:
        print("the baseline's history is not checked: %s is not in a git checkout git can read" % baseline_path)
        return 0
    for line, commit in grown:
        print("not in the baseline at %s, so a new finding: mend it (the baseline never grows): %s"
              % (commit[:12], line))
    return 1 if grown else 0


def is_known_member(warning):
    if warning["id"] != "missing-property":
        return False
    return any(" ".join(warning["message"].split()) == 'Member "%s" not found on type "%s"' % (member, type_name)
               for type_name, member in KNOWN_MEMBERS)


def lint(qmllint, response_file, report, extra_files):
    subprocess.run([qmllint, "--ignore-settings", "--json", report, "@" + response_file] + extra_files,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(report, encoding="utf-8") as f:
        files = json.load(f)["files"]
    findings = []
    reported = Counter()
    unreadable = []
    sources = {}
    for entry in files:
        for warning in entry.get("warnings", []):
            if warning.get("type") == "info":
                continue
            if warning["id"] in REPORTED:
                reported[warning["id"]] += 1
                continue
            if is_known_member(warning):
                continue
            where = "%s:%s:%s" % (entry["filename"], warning.get("line", 0), warning.get("column", 0))
            findings.append((finding_key(entry["filename"], warning, sources), where))
        if not entry.get("success", True) and not entry.get("warnings"):
            unreadable.append("%s: qmllint could not read the file" % entry["filename"])
    return files, findings, reported, unreadable


def main():
    if sys.argv[1:2] == ["--history"]:
        return report_history(sys.argv[2])
    qmllint, response_file, report = sys.argv[1:4]
    options = sys.argv[4:]
    write_baseline = "--write-baseline" in options
    extra_files = [options[i + 1] for i, option in enumerate(options) if option == "--also"]
    files, findings, reported, unreadable = lint(qmllint, response_file, report, extra_files)

    baseline = read_baseline()
    if baseline is None:
        print("%s is not in the format this check reads (%s)" % (BASELINE, FORMAT))
        return 1
    left = Counter(baseline)
    kept = []
    failures = []
    for key, where in findings:
        if left[key] > 0:
            left[key] -= 1
            kept.append(key)
        else:
            failures.append("%s: new finding, not in the baseline: %s" % (where, key))
    gone = sorted((+left).elements())

    if write_baseline:
        with open(BASELINE, "w", encoding="utf-8") as f:
            f.write(HEADER)
            for key in sorted(kept):
                f.write(key + "\n")
        print("wrote %d findings to %s (%d gone)" % (len(kept), BASELINE, len(gone)))
        for failure in failures:
            print(failure)
        return 1 if failures else 0

    for category, count in sorted(reported.items()):
        print("reported, not failing: %d %s" % (count, category))
    print("baseline: %d findings known, %d of them gone" % (sum(baseline.values()), len(gone)))
    for failure in failures + unreadable:
        print(failure)
    for key in gone:
        print("gone, remove it from qml_module_lint_baseline.txt: %s" % key)
    print("%d files, %d new findings, %d gone from the baseline" % (len(files), len(failures), len(gone)))
    history = report_history(BASELINE)
    return 1 if failures or unreadable or gone or history or not files else 0


if __name__ == "__main__":
    sys.exit(main())
