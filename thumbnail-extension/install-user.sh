#!/usr/bin/env bash
# Registers Quillora's documents with the desktop for the current user, so that file managers
# show each document's stored thumbnail:
#   - the MIME type application/x-quillpack (*.quillpack, a kind of application/zip),
#   - the thumbnailer command, copied to $XDG_DATA_HOME/quillora/ (a command already installed
#     under /usr is used where it is),
#   - its entry $XDG_DATA_HOME/thumbnailers/quillora.thumbnailer.
#
#   thumbnail-extension/install-user.sh [PATH-TO-quillora-thumbnailer]
#
# The command defaults to the build's ($QUILLORA_BUILD, else build/, then bin/). Running it
# again replaces what an earlier run installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
command=${1:-${QUILLORA_BUILD:-$top/build}/bin/quillora-thumbnailer}
data=${XDG_DATA_HOME:-$HOME/.local/share}

if [ ! -x "$command" ]; then
  echo "install-user: no thumbnailer at $command (build it first)" >&2
  exit 1
fi

command="$(cd "$(dirname "$command")" && pwd)/$(basename "$command")"
mkdir -p "$data/mime/packages" "$data/thumbnailers"

case "$command" in
  # Some thumbnail services run thumbnailers in a sandbox that only sees /usr.
  /usr/*) installed=$command ;;
  # Copied, not linked, so that cleaning the build does not break the file manager's thumbnails.
  *)
    mkdir -p "$data/quillora"
    installed="$data/quillora/quillora-thumbnailer"
    install -m 0755 "$command" "$installed.new"
    mv -f "$installed.new" "$installed"
    ;;
esac

install -m 0644 "$here/quillora-quillpack.xml" "$data/mime/packages/quillora-quillpack.xml"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$data/mime"
else
  echo "install-user: update-mime-database not found; the MIME type is registered at the next update" >&2
fi

# Exec is split by the thumbnail service like a shell would, so the path is quoted.
quoted=$(printf '%s' "$installed" | sed -e 's/[\\"$`]/\\&/g')
entry="$data/thumbnailers/quillora.thumbnailer"
cat >"$entry.new" <<ENTRY
[Thumbnailer Entry]
TryExec=$installed
Exec="$quoted" -s %s %i %o
MimeType=application/x-quillpack;
ENTRY
mv -f "$entry.new" "$entry"

echo "install-user: thumbnails of .quillpack documents registered in $data"
