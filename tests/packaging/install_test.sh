#!/usr/bin/env bash
# install_test.sh SOURCE_DIR BINARY_DIR APP_ID VERSION CMAKE
# Installs the build tree under /usr/local in a temporary DESTDIR, checks that every file is in
# its place (and valid, where the validators are installed), then runs the installed corvid-asm
# on an installed example from outside both trees, and the installed corvid, which must find
# its plug-ins, quick help and data under the prefix with no environment variable to help it.
set -uo pipefail
source_dir=$1 binary_dir=$2 app_id=$3 version=$4 cmake=$5

failures=0 checks=0
quietly() { "$@" >"$work/tool.log" 2>&1 || { cat "$work/tool.log"; false; }; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
    local description=$1
    shift
    checks=$((checks + 1))
    "$@" || fail "$description"
}

work=$(mktemp -d /tmp/corvid-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
root=$work/root
prefix=/usr/local
installed=$root$prefix
if ! DESTDIR=$root "$cmake" --install "$binary_dir" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "0 passed, 1 failed"
    exit 1
fi

# ---- every file in its place ------------------------------------------------------------
expected=(
    bin/corvid bin/corvid-asm bin/corvid-evb
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    "share/icons/hicolor/48x48/apps/$app_id.png"
    "share/icons/hicolor/256x256/apps/$app_id.png"
    share/mime/packages/corvid.xml
    share/man/man1/corvid.1 share/man/man1/corvid-asm.1 share/man/man1/corvid-evb.1
)
# Whatever the build tree has beside the program is installed too: a new data file or
# plug-in that the install rules miss shows here.
for file in "$source_dir"/data/*; do
    expected+=("share/corvid/$(basename "$file")")
done
plugins=()
for plugin in "$binary_dir"/src/app/plugins/*.so; do
    plugins+=("$(basename "$plugin")")
    expected+=("lib/corvid/plugins/$(basename "$plugin")")
done
check "the build tree has plug-ins to install" test ${#plugins[@]} -ge 2
while IFS= read -r example; do
    expected+=("share/corvid/examples/${example#"$source_dir"/examples/}")
done < <(find "$source_dir/examples" -name '*.asm')
for file in "${expected[@]}"; do
    check "$prefix/$file installed" test -f "$installed/$file"
done
for program in corvid corvid-asm corvid-evb; do
    check "$program is executable" test -x "$installed/bin/$program"
done
check "nothing installed outside the prefix" \
    test "$(find "$root" -mindepth 1 -maxdepth 2 | sort | tr '\n' ' ')" = "$root/usr $root/usr/local "

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for size in 48 256; do
    check "the ${size} pixel icon is ${size}x${size}" \
        test "$(png_size "$installed/share/icons/hicolor/${size}x${size}/apps/$app_id.png")" = "${size}x${size}"
done

# ---- validated by the desktop's own tools, where they are installed -----------------------
skipped=()
if command -v desktop-file-validate >/dev/null; then
    check "desktop-file-validate accepts the launcher" \
        quietly desktop-file-validate "$installed/share/applications/$app_id.desktop"
else
    skipped+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
    check "appstreamcli accepts the metainfo" \
        quietly appstreamcli validate --no-net "$installed/share/metainfo/$app_id.metainfo.xml"
else
    skipped+=(appstreamcli)
fi
if command -v update-mime-database >/dev/null; then
    mime=$work/mime
    mkdir -p "$mime/packages"
    cp "$installed/share/mime/packages/corvid.xml" "$mime/packages/"
    check "update-mime-database reads the file types" quietly update-mime-database "$mime"
    for glob in 'text/x-68hc11-asm:\*.asm' 'text/x-motorola-s19:\*.s19'; do
        check "the MIME database maps ${glob#*:}" grep -q ":$glob\$" "$mime/globs2"
    done
    check "the launcher opens the registered types" grep -q \
        '^MimeType=text/x-68hc11-asm;text/x-motorola-s19;$' \
        "$installed/share/applications/$app_id.desktop"
else
    skipped+=(update-mime-database)
fi
# A manual page tells every option the program's --help does (read from the installed program,
# without a display: --help needs none).
if command -v groff >/dev/null; then
    for page in corvid corvid-asm corvid-evb; do
        manual=$installed/share/man/man1/$page.1
        warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
        check "man page $page.1 formats without warnings: $warnings" test -z "$warnings"
        text=$(groff -man -Tascii -P-cbou "$manual" 2>/dev/null)
        options=$(env -i PATH=/usr/bin:/bin "$installed/bin/$page" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
        check "$page --help names options" test -n "$options"
        for option in $options; do
            check "man page $page.1 tells of $option" grep -qF -- "$option" <<<"$text"
        done
    done
else
    skipped+=(groff)
fi

# ---- the installed assembler, from outside both trees ------------------------------------
cp -r "$installed/share/corvid/examples/blink" "$work/blink"
(cd "$work/blink" && "$installed/bin/corvid-asm" blink.asm) >"$work/asm.log" 2>&1
status=$?
check "the installed corvid-asm assembles blink.asm: $(cat "$work/asm.log")" test $status -eq 0
check "blink.s19 holds code records" grep -q '^S1' "$work/blink/blink.s19"
check "blink.s19 ends with the terminator" test "$(tail -n 1 "$work/blink/blink.s19" | tr -d '\r')" = S9030000FC
"$binary_dir/tools/corvid-asm/corvid-asm" -o "$work/blink-build.s19" "$source_dir/examples/blink/blink.asm"
check "the installed and the built assembler write the same S19" \
    cmp -s "$work/blink/blink.s19" "$work/blink-build.s19"

# ---- the installed IDE finds what it loads under the prefix -------------------------------
mkdir -p "$work/home" "$work/config" "$work/data"
run_corvid() { # run_corvid PROGRAM ARGUMENT: a fresh user, no display, no help from outside
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$1" "$2" 2>"$work/corvid.err"
}
check "corvid --version names $version" test "$(run_corvid "$installed/bin/corvid" --version)" = "corvid $version"
information=$(run_corvid "$installed/bin/corvid" --program-information)
status=$?
check "corvid --program-information succeeds: $(cat "$work/corvid.err")" test $status -eq 0
has_row() { grep -qxF "$1" <<<"$information" || { echo "no row \"$1\" in:"; echo "$information"; false; }; }
check "runs from the prefix" has_row "Program directory: $installed/bin/"
check "keeps settings in XDG_CONFIG_HOME" has_row "Settings directory: $work/config/corvid/"
check "finds the quick help" has_row "Quick help: $installed/share/corvid/hc11.qhp"
check "finds the help page" has_row "Help page: $installed/share/corvid/corvidhelp.htm"
check "finds the build script" has_row "Build script: $installed/share/corvid/compile.sh"
entries=$(sed -n 's/^Quick help entries: //p' <<<"$information")
check "reads the quick help's entries ($entries)" test "${entries:-0}" -gt 100
for plugin in "${plugins[@]}"; do
    check "loads $plugin" has_row "Plug-in: $installed/lib/corvid/plugins/$plugin"
done
check "every plug-in loads" test -z "$(grep '^Plug-in not loaded' <<<"$information")"
check "offers the simulator" has_row "Simulator: 68HC11 Simulator"
check "wrote nothing in the user's directories" test -z "$(find "$work/home" "$work/data" -mindepth 1)"

# The build tree's program finds the same things in the build tree.
built=$(run_corvid "$binary_dir/src/app/corvid" --program-information)
check "the built corvid finds its quick help beside it" \
    grep -qxF "Quick help: $binary_dir/src/app/hc11.qhp" <<<"$built"
check "the built corvid loads the built plug-ins" \
    test "$(grep -c "^Plug-in: $binary_dir/src/app/plugins/" <<<"$built")" -eq ${#plugins[@]}

[ ${#skipped[@]} -eq 0 ] || echo "not installed, so not checked: ${skipped[*]}"
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
