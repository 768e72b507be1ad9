#!/bin/sh
# The lint's baseline grown by one line in a scratch git checkout must fail its history check.
#   lint_baseline_growth_probe.sh LINT_SCRIPT BASELINE
# The baseline as it stands passes first; the grown one must fail (its registration is WILL_FAIL,
# through scripts/test-launcher --fails-with).
set -eu
lint=$1 baseline=$2
repo=$(mktemp -d)
cd "$repo"
git init -q
mkdir tests
cp "$baseline" tests/qml_module_lint_baseline.txt
git add tests/qml_module_lint_baseline.txt
git -c user.name=probe -c user.email=probe@localhost commit -qm "the baseline"
python3 "$lint" --history tests/qml_module_lint_baseline.txt
echo 'ui/Probe.qml: [unqualified] Unqualified access `grown`' >>tests/qml_module_lint_baseline.txt
git -c user.name=probe -c user.email=probe@localhost commit -qam "a finding put in the baseline"
python3 "$lint" --history tests/qml_module_lint_baseline.txt
