#!/usr/bin/env bash
# layout_oracle.sh PROBE LAYOUTS COUNT OUTDIR [ORACLE] [SEED] [--without NAME,... | --crossings]
# Writes COUNT movies with LAYOUTS (quintra-layouts) from SEED (default 1) into OUTDIR/movies, prints
# each one's ActionScript with PROBE's as command into OUTDIR/cache, and runs the meaning oracle
# (folder ORACLE, default ../shared/tools/meaning-oracle) over them: bytes against printed text
# (OUTDIR/bvd.jsonl) and the parse check (OUTDIR/parse.jsonl). Prints the counts by class.
# Arguments after SEED go to LAYOUTS (--crossings: the crossings of a value used later than it is
# computed, from crossing SEED on). Builds nothing: PROBE and LAYOUTS come from a build with the tests.
set -eu
if [ $# -lt 4 ]; then
  echo "usage: $0 PROBE LAYOUTS COUNT OUTDIR [ORACLE] [SEED] [--without NAME,... | --crossings]" >&2
  exit 2
fi
PROBE=$(readlink -f "$1"); LAYOUTS=$(readlink -f "$2"); COUNT=$3; OUT=$4
ORACLE=$(readlink -f "${5:-../shared/tools/meaning-oracle}"); SEED=${6:-1}
shift $(($# < 6 ? $# : 6))
mkdir -p "$OUT"; OUT=$(readlink -f "$OUT")
rm -rf "$OUT/movies" "$OUT/cache"
mkdir -p "$OUT/cache"
"$LAYOUTS" "$SEED" "$COUNT" "$OUT/movies" "$@"
find "$OUT/movies" -name '*.swf' | sort -V > "$OUT/list.txt"
export PROBE OUT
one() {
  local f=$1 c="$OUT/cache/$(basename "$1").as.txt" rc=0
  QUINTRA_APPDIR=$(mktemp -d) || return 1
  export QUINTRA_APPDIR
  timeout 60 "$PROBE" as "$f" > "$c" 2>/dev/null || rc=$?
  echo "$rc" > "$c.rc"
  rm -rf "$QUINTRA_APPDIR"
}
export -f one
xargs -P 3 -I{} bash -c 'one "$@"' _ {} < "$OUT/list.txt"
echo "bytes against printed text ($COUNT movies, seeds $SEED..$((SEED + COUNT - 1))):"
node "$ORACLE/run.js" bvd --list "$OUT/list.txt" --cache "$OUT/cache" --out "$OUT/bvd.jsonl"
echo -n "parse check: "
node "$ORACLE/parsecheck.js" "$OUT/cache" "$OUT/movies" > "$OUT/parse.jsonl"
