#!/usr/bin/env bash
# check.sh <package.deb> <build folder>: the Debian package installed into a scratch root (dpkg -x)
# works from there alone: kettrix on the sample machine (its drawing too), kettscan's start-up,
# FGUTIL through pkg-config, the man pages, the completion, the desktop entry; and nothing in it
# names the build folder. Prints "package ok: ..." or "package failed: ..." per check.
set -uo pipefail
deb=$1
build=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
status=0

check() {   # <name> <command...>
    local name=$1
    shift
    if "$@" >"$work/log" 2>&1; then
        echo "package ok: $name"
    else
        echo "package failed: $name"
        sed 's/^/    /' "$work/log" | tail -n 30
        status=1
    fi
}

dpkg -x "$deb" "$root" || { echo "package failed: dpkg -x $deb"; exit 1; }
bin=$root/usr/bin
export KETTRIX_PREFIX=$work/prefix
unset KETTRIX_BACKEND

named() {   # the package's name, version and architecture as a user installs it
    [ "$(basename "$deb")" = "kettrix_$(dpkg-deb -f "$deb" Version)_amd64.deb" ] &&
        [ "$("$bin/kettscan" --version)" = "kettscan $(dpkg-deb -f "$deb" Version)" ]
}
depends() {   # the libraries' packages (from dpkg-shlibdeps) and the dialog font
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for package in libc6 libstdc++6 libfltk1.3 libinih1 zlib1g libgvc6 fonts-wine; do
        [[ $depends == *"$package"* ]] || { echo "missing $package"; return 1; }
    done
}
no_build_paths() {   # no file of the package names the build or source folder
    ! grep -rlF -e "$build" -e "$(cd "$here/../.." && pwd)" "$root"
}
runpaths() {   # every RUNPATH entry relative to the file's own folder, none empty (the loader
    # takes an empty one for the working directory)
    local file path entry
    for file in "$bin"/* $(find "$root" -name '*.so'); do
        path=$(readelf -d "$file" | grep -E '\(R(UN)?PATH\)') || continue
        path=${path##*[}
        path=${path%]}
        echo "$file: $path"
        [[ -n $path && $path != :* && $path != *: && $path != *::* ]] || return 1
        for entry in ${path//:/ }; do
            [[ $entry == '$ORIGIN'* ]] || return 1
        done
    done
    return 0
}
sample_machine() {   # a fresh machine gets the installed sample tree and help file
    "$bin/kettrix" machine &&
        [ -f "$KETTRIX_PREFIX/drive_c/KETTRIX/KETTSCAN.HLP" ] &&
        "$bin/kettrix" rebuild &&
        "$bin/kettrix" dump | grep -F 'C:\WINDOWS\SYSTEM\GRAFIK.DLL' &&
        "$bin/kettrix" info 'C:\WINDOWS\SYSTEM\GRAFIK.DLL' &&
        "$bin/kettrix" dot --format svg -o "$work/links.svg" && grep -q '<svg' "$work/links.svg"
}
kettscan_without_display() {   # says why it cannot start, and fails
    ! env -u DISPLAY "$bin/kettscan" 2>"$work/err" && grep -q "no display" "$work/err"
}
kettscan_window() {   # the whole end-to-end run, on the installed binaries in their own Xvfb
    rm -rf "$KETTRIX_PREFIX"
    xvfb-run -a -n 121 -s "-screen 0 800x600x24 -dpi 96 -nolisten tcp" \
        "$here/../kettscan_gui/e2e.sh" "$bin" "$work/shots"
}
fgutil_by_pkg_config() {   # a C program built against the installed header and library
    local pc
    pc=$(dirname "$(find "$root" -name fgutil.pc)")
    cat >"$work/drive.c" <<'CODE'
#include <fgutil.h>
#include <stdio.h>
int main(void) { return GETDRIVETYPEEX(2) == 1 && ISDIR("C:\\WINDOWS") ? 0 : 1; }
CODE
    cc "$work/drive.c" -o "$work/drive" $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs fgutil) \
        -Wl,-rpath,"$(dirname "$(find "$root" -name libfgutil.so)")" && "$work/drive"
}
man_pages() {
    local page
    for page in kettrix kettscan; do
        MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" | grep -q "^NAME" || return 1
    done
    MANWIDTH=80 man -l "$root/usr/share/man/man1/kettrix.1.gz" | grep -F 'kettrix info [--json]'
}
completion() {   # commands, then a command's options, as the installed tool lists them
    bash -c '
        source "$1/usr/share/bash-completion/completions/kettrix"
        COMP_WORDS=("$1/usr/bin/kettrix" re); COMP_CWORD=1; _kettrix
        [ "${COMPREPLY[*]}" = "rebuild refs remove restore" ] || { echo "commands: ${COMPREPLY[*]}"; exit 1; }
        COMP_WORDS=("$1/usr/bin/kettrix" info --); COMP_CWORD=2; _kettrix
        [[ " ${COMPREPLY[*]} " == *" --json "* ]] || { echo "options: ${COMPREPLY[*]}"; exit 1; }
        COMP_WORDS=("$1/usr/bin/kettrix" restore --); COMP_CWORD=2; _kettrix
        [[ " ${COMPREPLY[*]} " == *" --force "*" --to "* ]] || { echo "restore: ${COMPREPLY[*]}"; exit 1; }
    ' completion "$root"
}
desktop_entry() {
    desktop-file-validate "$root/usr/share/applications/kettscan.desktop" &&
        [ -f "$root/usr/share/icons/hicolor/32x32/apps/kettscan.png" ] &&
        file "$root/usr/share/icons/hicolor/32x32/apps/kettscan.png" | grep -q "32 x 32"
}

check "named $(basename "$deb")" named
check "dependencies" depends
check "no build folder path in the package" no_build_paths
check "RUNPATHs relative to \$ORIGIN" runpaths
check "kettrix on the sample machine" sample_machine
check "kettscan without a display" kettscan_without_display
check "kettscan end to end from the package" kettscan_window
check "FGUTIL through pkg-config" fgutil_by_pkg_config
check "man pages" man_pages
check "bash completion" completion
check "desktop entry and icon" desktop_entry
exit $status
