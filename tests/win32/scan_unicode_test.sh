#!/usr/bin/env bash
# pellmora-scan.exe takes a folder named outside the ANSI code page on its command line and
# writes each path as exact UTF-8, ending in LF alone.
# Usage: scan_unicode_test.sh PELLMORA_SCAN_EXE, inside the sealed prefix scripts/wine-prefix
# started (WINEPREFIX and PELLMORA_WINE_FILES exported). Exit status: 0 passed, 1 failed.
set -euo pipefail
scan=$1
tree="$PELLMORA_WINE_FILES/tree"
mkdir -p "$tree/报告 и"
: >"$tree/报告 и/a.tmp"
: >"$tree/报告 и/бж.bak"
: >"$tree/报告 и/keep.txt"
root='D:\tree\报告 и'
expected=$(printf '%s\\a.tmp\n%s\\бж.bak\nend' "$root" "$root")
got=$(cd "$tree" && wine "$scan" --no-builtin --masks '*.tmp,*.bak' '报告 и' </dev/null 2>&1; printf end)
rm -rf "$tree"
if [ "$got" != "$expected" ]; then
    echo "scan_unicode_test: pellmora-scan.exe listed:" >&2
    printf '%s' "$got" | od -c | head -20 >&2
    exit 1
fi
echo "scan_unicode_test: pellmora-scan.exe lists a folder named outside the ANSI code page exactly"
