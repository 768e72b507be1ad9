#!/usr/bin/env bash
# The Debian package, installed as a user would install it, into a throwaway root: an overlay over
# the build environment's own root (nothing large is copied; what the installation writes goes
# to a folder of the test's, removed afterwards). There the installed program is started through
# its desktop entry on the test's display, makes a capture when a quillora:// link asks for one
# and opens the saved document through the entry again.
#
#   app/tests/package_e2e.sh BUILD-FOLDER
#
# Runs as root (the build environment's root or a user namespace's), under scripts/test-launcher
# --display; the package is made from the build with cpack.
set -euo pipefail
build=$1
scratch=${QUILLORA_TEST_SCRATCH:?run under scripts/test-launcher}
work="$scratch/package"
mkdir -p "$work/cpack" "$work/upper" "$work/overlay-work" "$work/root"

say() { echo "package_e2e: $*"; }
fail() { echo "package_e2e: FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not make the package"; }
deb=$(ls "$work"/cpack/quillora_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package in $work/cpack"
say "made $(basename "$deb") ($(du -h "$deb" | cut -f1))"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the program links, as dpkg-shlibdeps found them, and what it loads at run time.
for needed in libqt6core6t64 libqt6quick6 libtesseract qml6-module-qtquick-controls; do
  case "$depends" in *"$needed"*) ;; *) fail "the package does not depend on $needed: $depends" ;; esac
done

# The package reaches the root through the overlay's upper folder.
cp "$deb" "$work/upper/quillora.deb"

# Inside the throwaway root, as its root user.
cat >"$work/upper/package-session.sh" <<'SESSION'
#!/bin/sh
set -eu
say() { echo "package_e2e (root): $*"; }
fail() { echo "package_e2e (root): FAIL: $*" >&2; exit 1; }
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  limit=$(( $1 * 10 )); shift
  i=0
  while ! "$@" >/dev/null 2>&1; do
    i=$((i + 1)); [ "$i" -lt "$limit" ] || return 1
    sleep 0.1
  done
}
logged() { grep -qF -- "$1" "$HOME/quillora.log"; }

DEBIAN_FRONTEND=noninteractive dpkg -i /quillora.deb >/tmp/dpkg.log 2>&1 || { cat /tmp/dpkg.log >&2; fail "dpkg -i"; }
say "installed"
[ -x /usr/bin/Quillora ] && [ -x /usr/bin/quillora-thumbnailer ] || fail "the programs are not installed"
# The modules the program loads on first use (text recognition, the 3D stage).
for module in text-recognition stage; do
  [ -f "/usr/lib/quillora/libquillora-$module.so" ] || fail "the $module module is not installed"
done
for file in /usr/share/applications/com.bramblecove.Quillora.desktop /usr/share/mime/packages/quillora-quillpack.xml \
            /usr/share/thumbnailers/quillora.thumbnailer /usr/share/metainfo/com.bramblecove.Quillora.metainfo.xml \
            /usr/share/icons/hicolor/48x48/apps/com.bramblecove.Quillora.png \
            /usr/share/icons/hicolor/scalable/apps/com.bramblecove.Quillora.svg; do
  [ -f "$file" ] || fail "$file is not installed"
done
desktop-file-validate /usr/share/applications/com.bramblecove.Quillora.desktop || fail "the desktop entry does not validate"
appstreamcli validate --no-net --explain /usr/share/metainfo/com.bramblecove.Quillora.metainfo.xml >/tmp/appstream.log 2>&1 ||
  { cat /tmp/appstream.log >&2; fail "the metainfo does not validate"; }
# The package's triggers registered the document type and the entry's handlers.
grep -q "x-scheme-handler/quillora=.*com.bramblecove.Quillora.desktop" /usr/share/applications/mimeinfo.cache ||
  fail "the link handler is not registered"
grep -q "application/x-quillpack" /usr/share/mime/globs2 || fail "the document type is not registered"

mkdir -p "$XDG_CONFIG_HOME/bramblecove" "$HOME/captures"
printf '[legal]\naccepted=true\n\n[onboarding]\ndontShowAgain=true\n\n[capture]\nsaveDirectory=%s\n' "$HOME/captures" \
  >"$XDG_CONFIG_HOME/bramblecove/quillora.conf"
export QUILLORA_LOG_LEVEL=DEBUG

# Started through its desktop entry, as a launcher starts it.
gio launch /usr/share/applications/com.bramblecove.Quillora.desktop >"$HOME/quillora.log" 2>&1
wait_for 60 logged "Event loop running" || { cat "$HOME/quillora.log" >&2; fail "the installed program did not start"; }
say "started from its desktop entry"
gio open 'quillora://capture?mode=screen'
wait_for 60 logged "Document saved successfully to: " || { cat "$HOME/quillora.log" >&2; fail "no capture was saved"; }
document=$(ls "$HOME"/captures/*.quillpack | head -n1)
say "captured $(basename "$document")"
gio open "$document"
wait_for 30 logged "Opening document from file event: $document" || { cat "$HOME/quillora.log" >&2; fail "the document was not opened"; }
say "opened the document through the desktop entry"
# The program this session started: other tests' programs run on the same machine.
pid=
for candidate in $(pgrep -x Quillora); do
  if grep -qzxF "QUILLORA_TEST_SCRATCH=$QUILLORA_TEST_SCRATCH" "/proc/$candidate/environ" 2>/dev/null; then
    pid=$candidate
    break
  fi
done
[ -n "$pid" ] || fail "the installed program is not running"
kill -TERM "$pid"
wait_for 60 sh -c "! kill -0 $pid" || fail "the installed program did not quit"
if grep -E "\] \[(WARN |ERROR|CRIT)|TypeError|ReferenceError" "$HOME/quillora.log" >&2; then
  fail "the installed program warned"
fi
say "quit"
SESSION
chmod +x "$work/upper/package-session.sh"

# The root's own mounts stay below it; /proc, /dev, /sys and /tmp (the display's socket, the
# test's home and runtime folders) are the test's.
unshare --mount --propagation unchanged bash -s "$work" <<'MOUNT'
set -euo pipefail
work=$1
root="$work/root"
if ! mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
  fuse-overlayfs -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
fi
for dir in /proc /dev /sys /tmp; do
  mount --rbind "$dir" "$root$dir"
done
exec chroot "$root" /package-session.sh
MOUNT
say "passed"
