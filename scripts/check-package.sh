#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb in build-package/ (the package preset), runs lintian on it, unpacks it into a
# scratch root and checks that it installs what the desktop entry and the AppStream metainfo
# promise, that the validators accept both, and that the installed editor starts. Exits non-zero
# when any check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev desktop-file-utils appstream file lintian

app_id=org.quenfar.CharacterEditor
desktop_source=packaging/$app_id.desktop
metainfo_source=packaging/$app_id.metainfo.xml
build_dir=build-package

failures=0
pass() { echo "ok: $*"; }
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_key() {
    awk -F= -v key="$2" '
        /^\[/ { in_entry = ($0 == "[Desktop Entry]") }
        in_entry && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Whether file(1) describes FILE with a text matching the basic regular expression PATTERN.
file_type_is() {
    [ -f "$1" ] && file -b "$1" | grep -q "$2"
}

# The text of every element named TAG in a metainfo file, one per line; nothing when there is none.
metainfo_values() {
    local file=$1 tag=$2
    tr '\n' ' ' <"$file" | { grep -o "<$tag\( [^>]*\)\?>[^<]*</$tag>" || true; } |
        sed -e 's/<[^>]*>//g' -e 's/^ *//' -e 's/ *$//'
}

echo "== validators on the sources"
check "desktop-file-validate $desktop_source" desktop-file-validate "$desktop_source"
check "appstreamcli validate --no-net $metainfo_source" \
    appstreamcli validate --no-net "$metainfo_source"

echo "== building the package in $build_dir/"
cmake --preset package >/dev/null
cmake --build --preset package --parallel
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB)
shopt -s nullglob
debs=("$build_dir"/*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAILED: cpack should make exactly one .deb, made ${#debs[@]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "package: $deb"

echo "== control fields (dpkg-deb -I)"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
check "Package is quenfar-editor" test "$(field Package)" = quenfar-editor
check "Version is the project's $project_version" test "$(field Version)" = "$project_version"
check "Architecture is $(dpkg --print-architecture)" \
    test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "Section is utils" test "$(field Section)" = utils
check "Maintainer is set" test -n "$(field Maintainer)"
check "Description has a summary and a long text" \
    test "$(field Description | wc -l)" -ge 2

# Every library the program links directly must come from a package that Depends names.
depends=$(field Depends)
echo "Depends: $depends"
depends_names=$(echo "$depends" | tr ',' '\n' |
    sed -e 's/(.*)//' -e 's/|.*//' -e 's/[[:space:]]//g')
build_binary=$build_dir/app/quenfar-editor
for library in $(readelf -d "$build_binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # ldd names most libraries "name => path"; the dynamic loader it names by its path alone.
    library_path=$(ldd "$build_binary" |
        awk -v lib="$library" '$1 == lib { print $3 } $1 ~ ("/" lib "$") { print $1 }')
    owner=""
    if [ -n "$library_path" ]; then
        for candidate in "$library_path" "${library_path#/usr}" "/usr$library_path" \
            "$(readlink -f "$library_path")"; do
            owner=$(dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) || true
            if [ -n "$owner" ]; then
                break
            fi
        done
    fi
    if [ -z "$owner" ]; then
        fail "no installed package holds $library ($library_path)"
    elif echo "$depends_names" | grep -qx "$owner"; then
        pass "Depends names $owner for $library"
    else
        fail "Depends does not name $owner, which holds $library"
    fi
done

echo "== contents (dpkg-deb -c)"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
expected_files=(
    ./usr/bin/quenfar-editor
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    ./usr/share/man/man1/quenfar-editor.1.gz
    ./usr/share/doc/quenfar-editor/copyright
    ./usr/share/doc/quenfar-editor/changelog.gz
)
for size in 16 32 48 64 128 256; do
    expected_files+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
packaged_files=$(echo "$contents" | awk '$1 !~ /^d/ { print $6 }' | sort)
check "the package holds exactly the program, its desktop entry, metainfo, icons, manual page and docs" \
    test "$packaged_files" = "$(printf '%s\n' "${expected_files[@]}" | sort)"
check "every entry belongs to root/root" test -z "$(echo "$contents" | awk '$2 != "root/root"')"
check "the program is mode 755 and every other file 644" test -z "$(echo "$contents" | awk '
    $1 ~ /^d/ { next }
    $6 == "./usr/bin/quenfar-editor" { if ($1 != "-rwxr-xr-x") print; next }
    $1 != "-rw-r--r--" { print }')"

echo "== lintian"
# Debian's own checks of a binary package; any error or warning fails. Run as root, lintian
# first says that it would rather not be.
check "lintian reports no errors or warnings" lintian --fail-on error,warning "$deb"

echo "== installing into a scratch root"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
applications=$root/usr/share/applications
desktop_file=$applications/$app_id.desktop
metainfo_file=$root/usr/share/metainfo/$app_id.metainfo.xml
for installed in "$desktop_file" "$metainfo_file"; do
    if [ ! -f "$installed" ]; then
        echo "FAILED: the package does not install $installed; the remaining checks need it" >&2
        exit 1
    fi
done

check "the installed desktop entry validates" desktop-file-validate "$desktop_file"
check "appstreamcli validate-tree --no-net on the scratch root" \
    appstreamcli validate-tree --no-net "$root"

exec_line=$(desktop_key "$desktop_file" Exec)
exec_name=${exec_line%% *}
check "Exec ($exec_name) is a bare program name, found through PATH" \
    test "$exec_name" = "$(basename "$exec_name")"
installed_binary=$root/usr/bin/$exec_name
check "Exec names an executable in usr/bin" test -x "$installed_binary"
check "usr/bin/$exec_name is an ELF executable" \
    file_type_is "$installed_binary" '^ELF .*executable'
try_exec=$(desktop_key "$desktop_file" TryExec)
check "TryExec ($try_exec) is the Exec program" test "$try_exec" = "$exec_name"
# On X, Qt names the window's WM_CLASS instance after the program it runs as, and docks tie the
# window to its launcher through StartupWMClass.
wm_class=$(desktop_key "$desktop_file" StartupWMClass)
check "StartupWMClass ($wm_class) is the Exec program" test "$wm_class" = "$exec_name"

icon_name=$(desktop_key "$desktop_file" Icon)
check "Icon ($icon_name) is the application id" test "$icon_name" = "$app_id"
check "Icon resolves to a scalable SVG in the hicolor theme" \
    file_type_is "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" 'SVG'
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
    check "the ${size}x${size} icon is a PNG of that size" \
        file_type_is "$png" "^PNG image data, $size x $size,"
done

component_id=$(metainfo_values "$metainfo_file" id | head -n 1)
check "the metainfo id ($component_id) matches its file name" test "$component_id" = "$app_id"
launchable=$(metainfo_values "$metainfo_file" launchable)
check "the metainfo launchable ($launchable) is an installed desktop entry" \
    test -f "$applications/$launchable"
check "the metainfo launchable is the desktop entry's file name" \
    test "$launchable" = "$(basename "$desktop_file")"
provided_binary=$(metainfo_values "$metainfo_file" binary)
check "the metainfo provides the Exec program ($provided_binary)" \
    test "$provided_binary" = "$exec_name"
newest_release=$(tr '\n' ' ' <"$metainfo_file" |
    { grep -o '<release [^>]*version="[^"]*"' || true; } |
    head -n 1 | sed 's/.*version="\([^"]*\)"/\1/')
check "the newest metainfo release ($newest_release) is the package version" \
    test "$newest_release" = "$(field Version)"
zcat "$root/usr/share/doc/quenfar-editor/changelog.gz" >"$root/changelog"
newest_entry=$(dpkg-parsechangelog -l "$root/changelog" -S Version)
check "the newest changelog entry ($newest_entry) is the package version" \
    test "$newest_entry" = "$(field Version)"

echo "== starting the installed editor from its desktop entry"
# Exec carries no field codes, so the line runs as it stands, with the scratch root's bin first.
scratch_path=$root/usr/bin:$PATH
check "Exec resolves through PATH to the installed program" \
    test "$(PATH=$scratch_path command -v "$exec_name")" = "$installed_binary"
set +e
PATH=$scratch_path QT_QPA_PLATFORM=offscreen timeout --kill-after=2 3 sh -c "exec $exec_line"
status=$?
set -e
# timeout ends a program that is still running with 124: the editor started and stayed up.
if [ "$status" -eq 124 ]; then
    pass "the editor started from its Exec line and kept running"
else
    fail "the editor ended with status $status within 3 seconds of starting"
fi

if [ "$failures" -ne 0 ]; then
    echo "check-package.sh: $failures check(s) failed" >&2
    exit 1
fi
echo "check-package.sh: every package check passed"
