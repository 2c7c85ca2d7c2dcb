#!/usr/bin/env bash
# Screenshots of the Windows window under Wine, in a throw-away sealed prefix:
#     tests/gui/screens_wine.sh BUILD_DIR OUT [state ...]
# (BUILD_DIR as scripts/test-win32 makes it, e.g. build-win32).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
cd "$here/../.."
. scripts/win32-build
. scripts/wine-prefix
scratch=$(mktemp -d /tmp/pellmora-screens-wine-XXXXXX)
cleanup() { wine_prefix_stop; rm -rf "$scratch"; }
trap cleanup EXIT
wine_prefix_start "$scratch"
unset DISPLAY WAYLAND_DISPLAY
export PELLMORA_THROWAWAY_HOME=1
wine_prefix_use_display
python3 "$here/screens.py" shoot --wine "$build/src/ui/win32/Pellmora.exe" "$out" "$@"
