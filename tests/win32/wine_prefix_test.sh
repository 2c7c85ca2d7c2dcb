#!/usr/bin/env bash
# The sealed Wine prefix of scripts/wine-prefix, with the real programs, in a throw-away
# root: a private mount namespace with fresh tmpfs over /tmp, /var/tmp, /root and /home, so
# the Linux home the prefix must not reach is a decoy and nothing of the machine's is.
#   links:        pellmora-scan.exe --delete on a folder of D: holding Linux links to files,
#                 in and out of D:: every link's target stays, the plain junk goes.
#   clear-system: the real Del.bat (pellmora-scan.exe --cleanup-script), run as Clear
#                 system runs it: the prefix's junk goes, the Linux home's stays.
#
# Usage: wine_prefix_test.sh PELLMORA_SCAN_EXE
# Exit status: 0 passed, 1 failed, 77 skipped (no root or no private mount namespace).
set -euo pipefail
readonly SKIP=77
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# ---- Inside the namespace ---------------------------------------------------------------

# check WHAT PATH...: each path exists (WHAT=stays) or not (WHAT=goes); says which didn't.
failed=0 case_failed=0
check() {
    local what=$1 path
    shift
    for path in "$@"; do
        if [ "$what" = stays ] && [ ! -e "$path" ] && [ ! -L "$path" ]; then
            echo "  went, should have stayed: $path"
            case_failed=1
        elif [ "$what" = goes ] && { [ -e "$path" ] || [ -L "$path" ]; }; then
            echo "  stayed, should have gone: $path"
            case_failed=1
        fi
    done
}

# report NAME OUTPUT: the case's verdict, and what the program said where it failed.
report() {
    if [ "$case_failed" = 0 ]; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        sed 's/^/  said: /' "$2" | head -20
        failed=1
    fi
}

inside() {
    local scan=$1 prefix_script=$2 dir
    for dir in /tmp /var/tmp /root /home; do
        mount -t tmpfs -o mode=755 pellmora-sandbox "$dir"
        [ "$(stat -f -c %T "$dir")" = tmpfs ] || { echo "FATAL: no tmpfs on $dir" >&2; exit 2; }
    done
    chmod 1777 /tmp /var/tmp
    cd /tmp
    . "$prefix_script"
    wine_prefix_start /tmp/wine >/dev/null
    trap wine_prefix_stop EXIT
    # The Linux home the prefix was made under, which Wine links the shell folders to,
    # with junk of its own.
    local home=$HOME
    mkdir -p "$home/Desktop" "$home/Documents"
    for f in notes.tmp Desktop/plan.tmp Documents/draft.bak old.log; do
        echo decoy >"$home/$f"
    done
    local exe
    exe=$(wine_prefix_program "$scan")
    local files=$PELLMORA_WINE_FILES

    # Links to files, one beside them on D:, one out of every drive.
    case_failed=0
    mkdir -p "$files/links" /tmp/outside
    echo keep >"$files/links/keep.txt"
    echo notes >"$files/notes.doc"
    echo far >/tmp/outside/far.txt
    echo junk >"$files/links/plain.tmp"
    ln -s keep.txt "$files/links/link.tmp"
    ln -s ../notes.doc "$files/links/old.bak"
    ln -s /tmp/outside/far.txt "$files/links/far.tmp"
    (cd "$files/links" && wine "$exe" --no-builtin --masks '*.tmp,*.bak' --delete 'D:\links' \
        </dev/null >/tmp/links.out 2>&1) || true
    check stays "$files/links/keep.txt" "$files/notes.doc" /tmp/outside/far.txt
    check goes "$files/links/plain.tmp"
    report links /tmp/links.out

    # Del.bat, written where Clear system writes it (beside the program) and run as it runs.
    case_failed=0
    local users="$WINEPREFIX/drive_c/users/$(id -un)"
    mkdir -p "$users/Desktop" "$users/Recent" "$WINEPREFIX/drive_c/windows/temp"
    echo junk >"$users/Desktop/left.tmp"
    echo junk >"$users/Recent/doc.lnk"
    echo junk >"$WINEPREFIX/drive_c/windows/temp/job.dat"
    echo keep >"$users/Desktop/keep.txt"
    wine "$exe" --cleanup-script </dev/null >"$WINEPREFIX/drive_c/pellmora/Del.bat" 2>/dev/null
    (cd "$WINEPREFIX/drive_c/pellmora" && wine cmd /c 'C:\pellmora\Del.bat' </dev/null \
        >/tmp/clear.out 2>&1) || true
    check stays "$home/notes.tmp" "$home/Desktop/plan.tmp" "$home/Documents/draft.bak" \
        "$home/old.log" "$users/Desktop/keep.txt"
    check goes "$users/Desktop/left.tmp" "$users/Recent/doc.lnk" \
        "$WINEPREFIX/drive_c/windows/temp/job.dat"
    report clear-system /tmp/clear.out
    return $failed
}

if [ "${1:-}" = --inside ]; then
    shift
    inside "$@"
    exit $?
fi

# ---- Outside ------------------------------------------------------------------------------

scan=$(realpath "${1:?usage: wine_prefix_test.sh PELLMORA_SCAN_EXE}")
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the sandbox needs root to mount its tmpfs folders"
    exit $SKIP
fi
if ! unshare -m --propagation private -- sh -c 'mount -t tmpfs probe /mnt' 2>/dev/null; then
    echo "SKIP: no private mount namespace with a tmpfs here, and Del.bat is never run outside one"
    exit $SKIP
fi
# The program and the prefix script are copied before the namespace hides /tmp, /root and
# /home, where a build or a checkout may lie.
work=$(mktemp -d /dev/shm/pellmora-wine-sandbox-XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$scan" "$work/pellmora-scan.exe"
cp "$source_dir/scripts/wine-prefix" "$work/wine-prefix"
unshare -m --propagation private -- bash "$0" --inside "$work/pellmora-scan.exe" "$work/wine-prefix"
