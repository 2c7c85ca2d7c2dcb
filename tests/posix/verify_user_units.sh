#!/usr/bin/env bash
# Checks the shipped user service and timer with systemd-analyze verify, the service's
# program pointed at the build's pellmora-scan. Exit 77 (skipped) where systemd-analyze
# is missing.
set -euo pipefail
source_dir=$1 scan=$2
command -v systemd-analyze >/dev/null || { echo "no systemd-analyze here"; exit 77; }
units=$(mktemp -d "${TMPDIR:-/tmp}/pellmora-units-XXXXXX")
trap 'rm -rf "$units"' EXIT
sed "s|@PELLMORA_SCAN_PATH@|$scan|" "$source_dir/packaging/linux/pellmora-scan-clean.service.in" \
    >"$units/pellmora-scan-clean.service"
cp "$source_dir/packaging/linux/pellmora-scan-clean.timer" "$units/"
# Any note from verify is a fault of the units. The man page is the build's, not installed.
mkdir -m 700 "$units/run"
notes=$(cd "$units" && XDG_RUNTIME_DIR=$units/run systemd-analyze verify --user --man=no pellmora-scan-clean.service \
    pellmora-scan-clean.timer 2>&1) || { echo "$notes"; exit 1; }
[ -z "$notes" ] || { echo "$notes"; exit 1; }
# The program takes the service's options (--print-masks: it searches and deletes nothing).
options=$(sed -n 's|^ExecStart=@PELLMORA_SCAN_PATH@ \(.*\) %C %T$|\1|p' \
    "$source_dir/packaging/linux/pellmora-scan-clean.service.in")
[ -n "$options" ] || { echo "no ExecStart of the expected form"; exit 1; }
# The record of each run goes into the folder systemd makes for the service.
state=$(sed -n 's|^StateDirectory=||p' "$source_dir/packaging/linux/pellmora-scan-clean.service.in")
[[ -n $state && " $options " == *" --manifest %S/$state/"* ]] ||
    { echo "the manifest is not written into the service's StateDirectory"; exit 1; }
# shellcheck disable=SC2086 # the options are words
"$scan" $options --print-masks >/dev/null || { echo "pellmora-scan refuses: $options"; exit 1; }
echo "verify_user_units: the service and the timer are clean"
