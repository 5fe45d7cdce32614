#!/bin/sh
# Checks the packages that the release job is about to publish, in DIR with
# their SHA256SUMS: DIR holds the five packages a release makes, of one
# version, and nothing else, listed or not (the .tar.gz and the .deb for
# x86-64 and for arm64, and the Windows .zip); SHA256SUMS lists every file
# there and nothing else, every sum holds, and no package carries a
# placeholder: the maintainer or address of a local build (example.org) in
# its files or fields, or a README that says it is a local build, not a
# release. Of a Debian changelog only the newest entry, the release's own,
# is read: older entries are history, signed as they were. Run by the hosted
# CI's release job before it creates the release.
# Usage: check_release_packages.sh DIR
set -u
dir=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0

refuse() {
    echo "$*" >&2
    status=1
}

(cd "$dir" && sha256sum --strict --quiet -c SHA256SUMS) || refuse "$dir: SHA256SUMS does not hold"
for file in "$dir"/*; do
    [ "${file##*/}" = SHA256SUMS ] || printf '%s\n' "${file##*/}"
done | LC_ALL=C sort >"$work/present"
sed 's/^[0-9a-f]\{64\} [ *]//' "$dir/SHA256SUMS" | LC_ALL=C sort >"$work/listed"
LC_ALL=C comm -23 "$work/present" "$work/listed" | while read -r name; do
    echo "$name: not listed in SHA256SUMS"
done >"$work/unlisted"
[ -s "$work/unlisted" ] && refuse "$(cat "$work/unlisted")"

# newest_entry CHANGELOG_GZ: the newest entry of a compressed Debian changelog,
# down to its signature line.
newest_entry() {
    gzip -dc "$1" | sed -n '1,/^ -- /p'
}

# The packages a release makes, by name, VERSION standing for the version;
# each once, and nothing else. The version is the one most of the packages
# present name, so that whichever is missing is named as missing.
expected_names='copy-demo_VERSION_amd64.deb copy-demo_VERSION_arm64.deb
copy_demo-VERSION-Linux-aarch64.tar.gz copy_demo-VERSION-Linux-x86_64.tar.gz
copy_demo-VERSION-win64.zip'
version=$(
    for name in $expected_names; do
        pattern=$(echo "$name" | sed 's/\./\\./g; s/VERSION/\\([0-9][0-9.]*[0-9]\\)/')
        sed -n "s/^$pattern\$/\\1/p" "$work/present"
    done | LC_ALL=C sort | uniq -c | LC_ALL=C sort -k1,1nr -k2,2 | awk 'NR == 1 { print $2 }'
)
for name in $expected_names; do
    echo "$name" | sed "s/VERSION/${version:-VERSION}/"
done | LC_ALL=C sort >"$work/expected"
LC_ALL=C comm -13 "$work/expected" "$work/present" | sed 's/$/: not a package this release makes/' >"$work/strays"
LC_ALL=C comm -23 "$work/expected" "$work/present" | sed 's/$/: missing/' >"$work/missing"
[ -s "$work/strays" ] && refuse "$(cat "$work/strays")"
[ -s "$work/missing" ] && refuse "$(cat "$work/missing")"

# What a local build's packages hold and a release's must not: the
# placeholder address, or the README's line that says so (one pattern a line).
placeholders='example\.org
local build of the project, not a release'
for package in "$dir"/*; do
    name=${package##*/}
    [ "$name" != SHA256SUMS ] || continue
    grep -qxF -e "$name" "$work/expected" || continue
    tree=$work/$name
    mkdir "$tree"
    case $name in
    *.deb)
        dpkg-deb --extract "$package" "$tree" && dpkg-deb --field "$package" >"$tree/DEBIAN-control" ;;
    *.tar.gz) tar -xzf "$package" -C "$tree" ;;
    *.zip) python3 -m zipfile -e "$package" "$tree" ;;
    esac || refuse "$name: cannot be unpacked"
    # The plain files read by one grep; each compressed one unpacked first.
    {
        grep -rl --exclude='*.gz' -e "$placeholders" "$tree"
        find "$tree" -type f -name '*.gz' | while read -r file; do
            case $file in
            */changelog.gz | */changelog.Debian.gz) newest_entry "$file" ;;
            *) gzip -dc "$file" ;;
            esac | grep -q -e "$placeholders" && echo "$file"
        done
    } | while read -r file; do
        echo "$name: ${file#"$tree"/} holds a placeholder (example.org, or says it is a local build)"
    done >"$work/found"
    if [ -s "$work/found" ]; then
        refuse "$(cat "$work/found")"
    fi
done
[ "$status" -ne 0 ] || echo "$dir: the packages and their sums are fit to publish"
exit "$status"
