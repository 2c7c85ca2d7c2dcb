#!/usr/bin/env bash
# Runs the real Del.sh, exactly as pellmora-scan --cleanup-script prints it, in a
# throw-away root: a private mount namespace whose root is a fresh tmpfs entered with
# chroot, /usr bound read-only. Decoy files of root, of other users and of services sit
# beside the running user's own junk; each case asserts exactly which files go.
# The script is never run anywhere else.
#
# Usage: cleanup_script_sandbox.sh PELLMORA_SCAN [SCRIPT]
#   SCRIPT: test that file instead of the program's script (to try another version).
# Exit status: 0 all cases passed, 1 a case failed, 77 skipped (no root or no unshare).
set -euo pipefail

readonly ALICE=1001 BOB=1002 CAROL=1003 SYSLOG=104
readonly SKIP=77

# ---- The tree every case starts from -------------------------------------------------
# Built once in the work folder and copied into each case's root.

# Makes the missing folders of a path, each owned by owner.
folders() {
    local owner=$1 path=$2
    [ -d "$path" ] && return 0
    folders "$owner" "${path%/*}"
    mkdir "$path"
    chown "$owner:$owner" "$path"
}

# folder OWNER MODE PATH: one folder with its owner and mode.
folder() {
    folders "$1" "$root$3"
    chown "$1:$1" "$root$3"
    chmod "$2" "$root$3"
}

# put OWNER old|new PATH...: files of that owner, last changed three days ago or now.
put() {
    local owner=$1 age=$2 path
    shift 2
    local -a files=()
    for path in "$@"; do
        folders "$owner" "${root}${path%/*}"
        printf 'junk\n' >"$root$path"
        files+=("$root$path")
    done
    chown "$owner:$owner" "${files[@]}"
    if [ "$age" = old ]; then touch -d '3 days ago' "${files[@]}"; fi
}

# The decoys and the junk. Every file that may go is listed in expected_gone below.
make_tree() {
    folder 0 755 /etc
    folder 0 755 /home
    folder 0 700 /root
    folder 0 1777 /tmp
    folder 0 1777 /var/tmp
    folder $ALICE 755 /home/alice
    folder $BOB 755 /home/bob
    folder $CAROL 700 /home/carol

    # The system's and services' files.
    put 0 old /etc/fstab.bak /etc/ssh/sshd_config.old /var/log/dpkg.log \
        /var/lib/docker/containers/c0ffee/c0ffee-json.log /tmp/.X0-lock /tmp/.X11-unix/X0
    put $SYSLOG old /var/log/syslog.log /var/log/apt/term.log
    folder 0 700 /var/tmp/systemd-private-5e1f-chronyd.service-Ab12
    folder 0 1777 /var/tmp/systemd-private-5e1f-chronyd.service-Ab12/tmp
    put 0 old /var/tmp/systemd-private-5e1f-chronyd.service-Ab12/tmp/drift.tmp
    put $ALICE old /var/tmp/systemd-private-5e1f-chronyd.service-Ab12/tmp/job.tmp
    folder 0 700 /tmp/systemd-private-5e1f-cups.service-Cd34
    folder 0 1777 /tmp/systemd-private-5e1f-cups.service-Cd34/tmp
    put 0 old /tmp/systemd-private-5e1f-cups.service-Cd34/tmp/spool.dat

    # root's own: junk in its home and day-old files in the temporary folders go.
    put 0 old /root/notes.log /root/.cache/thumbnails/normal/t.png /tmp/root-old.dat \
        /var/tmp/root-old.dat /root/keep.txt /root/.bash_history.old
    put 0 new /tmp/root-new.dat

    # Two other users.
    put $BOB old /home/bob/notes.log /home/bob/.cache/thumbnails/normal/b.png /tmp/bob-old.tmp
    put $CAROL old /home/carol/draft.tmp /var/tmp/carol-old.tmp
    # A folder that alice's group may write to, outside her home and inside it.
    folder $ALICE 775 /srv/team
    put $BOB old /srv/team/bob.log
    put $ALICE old /srv/team/alice.log
    folder $ALICE 2775 /home/alice/team
    put $BOB old /home/alice/team/bob.log
    put $ALICE old /home/alice/team/alice.log

    # alice's own junk.
    put $ALICE old /home/alice/report.tmp /home/alice/Docs/a.LOG /home/alice/Docs/deep/x._mp \
        /home/alice/Docs/deep/y.GID /home/alice/Docs/z.chk /home/alice/Docs/w.old
    put $ALICE new /home/alice/fresh.tmp
    put $ALICE old /home/alice/keep.txt /home/alice/.hidden.log /home/alice/.config/app/app.log \
        /home/alice/Docs/.git/pack.old
    put $ALICE old /home/alice/.local/share/Trash/files/old.txt \
        /home/alice/.local/share/Trash/files/folder/inner.txt \
        /home/alice/.local/share/Trash/info/old.txt.trashinfo \
        /home/alice/.local/share/Trash/info/folder.trashinfo
    put $BOB old /home/alice/.local/share/Trash/files/planted.txt
    put $ALICE old /home/alice/.cache/thumbnails/normal/abc.png /home/alice/.cache/thumbnails/large/def.png
    put $ALICE old /home/alice/.mozilla/firefox/ab12.default/cookies.sqlite \
        /home/alice/.mozilla/firefox/ab12.default/cookies.sqlite-wal \
        /home/alice/.mozilla/firefox/ab12.default/places.sqlite \
        /home/alice/.config/chromium/Default/Cookies \
        /home/alice/.config/chromium/Default/Cookies-journal \
        /home/alice/.config/chromium/Default/Network/Cookies \
        /home/alice/.config/chromium/Default/Bookmarks
    put $ALICE old /home/alice/.cache/mozilla/firefox/ab12.default/cache2/entries/E1 \
        /home/alice/.local/share/recently-used.xbel /home/alice/.local/share/RecentDocuments/a.desktop
    put $ALICE old /tmp/alice-old.tmp /tmp/alice-dir/part.dat /var/tmp/alice-old.dat /tmp/.alice-lock
    put $ALICE new /tmp/alice-new.tmp
    # Her own files behind a link and on another volume stay.
    put $ALICE old /srv/alice-cache/Default/Cache/data_0 /srv/elsewhere/old.log
    ln -s /srv/alice-cache "$root/home/alice/.cache/chromium"
    ln -s /srv/elsewhere "$root/home/alice/elsewhere"
    # Her home reached through a link of root's: taken as the folder it leads to.
    ln -s /home/alice "$root/srv/alice-home"
    # /home/alice/usb becomes a volume of its own in each case's root.
    folder $ALICE 755 /home/alice/usb
    put $ALICE old /home/alice/usb/trip.log
}

expected_gone() {
    case $1 in
    none) ;;
    root)
        printf '%s\n' /root/notes.log /root/.cache/thumbnails/normal/t.png /tmp/root-old.dat \
            /var/tmp/root-old.dat
        ;;
    alice)
        printf '%s\n' /home/alice/team/alice.log /home/alice/report.tmp /home/alice/Docs/a.LOG \
            /home/alice/Docs/deep/x._mp /home/alice/Docs/deep/y.GID /home/alice/Docs/z.chk \
            /home/alice/Docs/w.old /home/alice/fresh.tmp \
            /home/alice/.local/share/Trash/files/old.txt \
            /home/alice/.local/share/Trash/files/folder \
            /home/alice/.local/share/Trash/files/folder/inner.txt \
            /home/alice/.local/share/Trash/info/old.txt.trashinfo \
            /home/alice/.local/share/Trash/info/folder.trashinfo \
            /home/alice/.cache/thumbnails/normal/abc.png /home/alice/.cache/thumbnails/large/def.png \
            /home/alice/.mozilla/firefox/ab12.default/cookies.sqlite \
            /home/alice/.mozilla/firefox/ab12.default/cookies.sqlite-wal \
            /home/alice/.config/chromium/Default/Cookies \
            /home/alice/.config/chromium/Default/Cookies-journal \
            /home/alice/.config/chromium/Default/Network/Cookies \
            /home/alice/.cache/mozilla/firefox/ab12.default/cache2/entries/E1 \
            /home/alice/.local/share/recently-used.xbel \
            /home/alice/.local/share/RecentDocuments/a.desktop \
            /tmp/alice-old.tmp /tmp/alice-dir/part.dat /var/tmp/alice-old.dat
        ;;
    esac
}

# ---- Inside one case's namespace ------------------------------------------------------

# Every path in the root but the system's own bound folders and /dev.
snapshot() {
    (cd "$root" && find . -path ./usr -prune -o -path ./bound -prune -o -path ./dev -prune -o -print) |
        sed 's/^\.//' | sort
}

# run_case WORK NAME UID EXPECTED [VAR=VALUE]...: builds the root, runs the script in it
# as uid with exactly the given environment, and compares what went with what should.
run_case() {
    local work=$1 name=$2 uid=$3 expected=$4
    shift 4
    root=$(mktemp -d "$work/root-XXXXXX")
    mount -t tmpfs -o mode=755 pellmora-sandbox "$root"
    # Never go on unless the root really is the fresh tmpfs.
    [ "$(stat -f -c %T "$root")" = tmpfs ] || { echo "FATAL $name: no tmpfs root" >&2; exit 2; }
    mkdir "$root/usr"
    mount --bind /usr "$root/usr"
    mount -o remount,bind,ro "$root/usr"
    local top
    for top in bin sbin lib lib32 lib64 libx32; do
        if [ -L "/$top" ]; then
            ln -s "$(readlink "/$top")" "$root/$top"
        elif [ -d "/$top" ]; then
            mkdir -p "$root/bound/$top"
            mount --bind "/$top" "$root/bound/$top"
            mount -o remount,bind,ro "$root/bound/$top"
            ln -s "bound/$top" "$root/$top"
        fi
    done
    # The script sends errors to /dev/null.
    mkdir "$root/dev"
    : >"$root/dev/null"
    mount --bind /dev/null "$root/dev/null"
    mkdir -p "$root/home/alice/usb"
    mount -t tmpfs -o mode=755,uid=$ALICE,gid=$ALICE usb "$root/home/alice/usb"
    cp -a "$work/tree/." "$root/"

    snapshot >"$work/$name.before"
    local -a as=()
    if [ "$uid" -ne 0 ]; then as=(/usr/bin/setpriv --reuid="$uid" --regid="$uid" --clear-groups); fi
    # As Clear system starts it: /bin/sh with the path, no terminal, output set aside here.
    chroot "$root" "${as[@]}" /usr/bin/env -i PATH=/usr/bin:/bin "$@" \
        /bin/sh /opt/pellmora/Del.sh </dev/null >"$work/$name.out" 2>&1 || true
    snapshot >"$work/$name.after"

    expected_gone "$expected" | sort >"$work/$name.expected"
    comm -23 "$work/$name.before" "$work/$name.after" >"$work/$name.gone"
    comm -13 "$work/$name.before" "$work/$name.after" >"$work/$name.new"
    if cmp -s "$work/$name.gone" "$work/$name.expected" && [ ! -s "$work/$name.new" ]; then
        echo "ok   $name"
        return 0
    fi
    echo "FAIL $name"
    comm -23 "$work/$name.gone" "$work/$name.expected" | sed 's/^/  went, should have stayed: /'
    comm -13 "$work/$name.gone" "$work/$name.expected" | sed 's/^/  stayed, should have gone: /'
    sed 's/^/  appeared: /' "$work/$name.new"
    sed 's/^/  script said: /' "$work/$name.out" | head -20
    return 1
}

if [ "${1:-}" = --inside ]; then
    shift
    run_case "$@"
    exit $?
fi

# ---- Outside: the cases, each in a namespace of its own -------------------------------

scan=${1:?usage: cleanup_script_sandbox.sh PELLMORA_SCAN [SCRIPT]}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the sandbox needs root to mount its tmpfs root and make decoys of other users"
    exit $SKIP
fi
for tool in unshare chroot setpriv stat find id rm; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit $SKIP; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pellmora-sandbox-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/probe"
if ! unshare -m --propagation private -- \
    sh -c 'mount -t tmpfs probe "$1" && mkdir "$1/usr" && mount --bind /usr "$1/usr"' sh \
    "$work/probe" 2>/dev/null; then
    echo "SKIP: no private mount namespace with a tmpfs here (unshare -m or mount not permitted)," \
        "and Del.sh is never run outside a throw-away root"
    exit $SKIP
fi
if [ -n "${2:-}" ]; then
    cp "$2" "$work/Del.sh"
else
    "$scan" --cleanup-script >"$work/Del.sh"
fi
root=$work/tree
mkdir "$root"
make_tree
folder 0 755 /opt/pellmora
cp "$work/Del.sh" "$root/opt/pellmora/Del.sh"
chmod 644 "$root/opt/pellmora/Del.sh"

# name, uid, what goes, environment (HOME and TMPDIR as given, nothing else but PATH).
cases=(
    "root-home       0      root  HOME=/root"
    "root-tmpdir     0      root  HOME=/root TMPDIR=/"
    "root-no-home    0      none  TMPDIR=/"
    "root-empty-home 0      none  HOME= TMPDIR=/"
    "root-home-slash 0      none  HOME=/ TMPDIR=/"
    "root-relative   0      none  HOME=root"
    "root-home-2sl   0      none  HOME=//"
    "root-home-dot   0      none  HOME=/."
    "root-home-up    0      none  HOME=/root/.."
    "alice-home      $ALICE alice HOME=/home/alice"
    "alice-tmpdir    $ALICE alice HOME=/home/alice TMPDIR=/ XDG_DATA_HOME=share XDG_CACHE_HOME="
    "alice-no-home   $ALICE none  TMPDIR=/"
    "alice-empty     $ALICE none  HOME="
    "alice-relative  $ALICE none  HOME=home/alice"
    "alice-bobs-home $ALICE none  HOME=/home/bob"
    "alice-up-to-bob $ALICE none  HOME=/home/alice/../bob"
    "alice-link-home $ALICE alice HOME=/srv/alice-home"
)
failed=0
for spec in "${cases[@]}"; do
    # shellcheck disable=SC2086 # the fields are split on purpose
    set -- $spec
    unshare -m --propagation private -- bash "$0" --inside "$work" "$@" || failed=1
done
exit $failed
