#!/usr/bin/env bash
# Registers Quillora with the desktop for the current user: its desktop entry (the application
# in the launcher, "Open With Quillora" for documents and images, the handler of quillora://
# links) with Quillora as the default for documents and links (images keep theirs), and the
# application's icons.
#
#   app/desktop/install-user.sh [BUILD-FOLDER]
#
# The build folder defaults to $QUILLORA_BUILD, else build/. The entry starts that build's
# executable; running the script again replaces what an earlier run installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-${QUILLORA_BUILD:-$top/build}}
data=${XDG_DATA_HOME:-$HOME/.local/share}
id=com.bramblecove.Quillora

entry="$build/share/applications/$id.desktop"
if [ ! -f "$entry" ]; then
  echo "install-user: no desktop entry at $entry (build it first)" >&2
  exit 1
fi

mkdir -p "$data/applications"
install -m 0644 "$entry" "$data/applications/$id.desktop.new"
mv -f "$data/applications/$id.desktop.new" "$data/applications/$id.desktop"
if [ -d "$build/share/icons/hicolor" ]; then
  mkdir -p "$data/icons"
  cp -r "$build/share/icons/hicolor" "$data/icons/"
fi
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data/applications"
fi
if command -v xdg-mime >/dev/null; then
  # xdg-mime writes the defaults into the configuration folder's mimeapps.list, and on a home
  # without that folder its first write fails before it makes the folder.
  mkdir -p "${XDG_CONFIG_HOME:-$HOME/.config}"
  xdg-mime default "$id.desktop" application/x-quillpack x-scheme-handler/quillora
  # xdg-mime answers 0 even where it wrote nothing.
  for type in application/x-quillpack x-scheme-handler/quillora; do
    if [ "$(xdg-mime query default "$type" 2>/dev/null)" != "$id.desktop" ]; then
      echo "install-user: Quillora could not be made the default for $type" >&2
    fi
  done
else
  echo "install-user: xdg-mime not found; Quillora is not made the default for its documents and links" >&2
fi
echo "install-user: Quillora registered for documents, images and quillora:// links in $data"
