#!/usr/bin/env bash
# Makes the Debian package from a configured build folder (default build/),
# checks it (lintian, desktop-file-validate, appstreamcli), and as root
# installs it with dpkg, plays the installed game from another folder, and
# purges it again, checking that nothing of it is left behind.
#     tools/package/check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
name=princess-salon
say() { echo "package: $*"; }
fail() { echo "package: FAILED: $*" >&2; exit 1; }

cmake --build "$build" --target salon package-files >/dev/null
rm -f "$build"/${name}_*.deb
(cd "$build" && cpack -G DEB >"$build/package/cpack.log" 2>&1) || fail "cpack: $(cat "$build/package/cpack.log")"
deb=$(ls "$build"/${name}_*.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$("$build/salon" --version)" = "Princess Beauty Salon $version" ] ||
  fail "salon --version says '$("$build/salon" --version)', the package $version"
say "made $(basename "$deb") ($(du -k "$deb" | cut -f1) KB)"

# lintian's own notice about running as root is not a finding.
findings=0
report=$(lintian --fail-on error "$deb" 2>&1) || findings=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$findings" -eq 0 ] || fail "lintian reports errors"
desktop-file-validate "$build/package/cn.nelvora.PrincessSalon.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$build/package/cn.nelvora.PrincessSalon.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$build/package/cn.nelvora.PrincessSalon.metainfo.xml")"
say "lintian, desktop-file-validate and appstreamcli validate pass"

if [ "$(id -u)" -ne 0 ]; then
  say "not root: installing, playing and removing the package skipped"
  exit 0
fi
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed'; then
  say "$name is already installed here: installing, playing and removing the package skipped"
  exit 0
fi

# What the package holds, and which of its folders were there before it.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | grep -v '^/$')
before=$(for p in $listing; do [ -e "$p" ] && echo "$p"; done || true)
scratch=$(mktemp -d)
cleanup() {
  dpkg --purge "$name" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

dpkg -i "$deb" >/dev/null || fail "dpkg -i"
mkdir -p "$scratch/elsewhere"
# From another folder, with no hint where the assets are: the executable finds them itself.
(cd "$scratch/elsewhere" &&
  env -u SALON_ASSETS HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 \
    /usr/games/salon --headless --seconds 1 --trace "$scratch/trace.jsonl" >"$scratch/out.txt" 2>&1) ||
  fail "the installed salon: $(cat "$scratch/out.txt")"
! grep -iE 'not found|cannot|missing' "$scratch/out.txt" || fail "the installed game lacks files"
grep -q '"class":"ChooseScene"' "$scratch/trace.jsonl" ||
  fail "the installed game did not reach the princess selection in a second: $(cat "$scratch/out.txt")"
[ "$(/usr/games/salon --version)" = "Princess Beauty Salon $version" ] ||
  fail "the installed salon --version: $(/usr/games/salon --version)"
[ -f /usr/share/man/man6/salon.6.gz ] || fail "no manual page for salon"
say "installed, played a second from $scratch/elsewhere, --version $version"

dpkg --purge "$name" >/dev/null || fail "dpkg --purge"
left=$(for p in $listing; do [ -e "$p" ] || [ -L "$p" ] && echo "$p"; done | grep -vxF -f <(echo "$before") || true)
[ -z "$left" ] || fail "left behind after dpkg --purge: $left"
say "removed again, nothing left behind"
