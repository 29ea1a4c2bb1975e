#!/usr/bin/env bash
# scripts/check-layers on small trees: each case writes a graph and a few files, and says
# whether the check must pass and what it must print.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree <graph> <pending> <file:include>...  — a fresh tree in $work/tree
tree() {
  local graph=$1 pending=$2 entry file include
  shift 2
  rm -rf "$work/tree" && mkdir -p "$work/tree/docs"
  printf '# Layers\n\n```layers\n%s\n```\n\n```layers-pending\n%s\n```\n' "$graph" "$pending" >"$work/tree/docs/ARCHITECTURE.md"
  for entry in "$@"; do
    file=${entry%%:*} include=${entry#*:}
    mkdir -p "$work/tree/$(dirname "$file")"
    [[ -z $include ]] || echo "#include \"$include\"" >>"$work/tree/$file"
    touch "$work/tree/$file"
  done
}
# expect <name> <exit status> <text the output must hold>
expect() {
  local output status=0
  output=$("$check" "$work/tree" 2>&1) || status=$?
  if [[ $status -ne $2 || $output != *"$3"* ]]; then
    printf 'FAILED %s: exit %d (wanted %d), output:\n%s\n' "$1" "$status" "$2" "$output"
    failures=$((failures + 1))
  fi
}

graph=$'low:\nhigh: low\ntests/low: low\ntests/high: high'
layered=(low/a.h: high/b.h:low/a.h high/b.cpp:high/b.h tests/low/a_test.cpp:low/a.h tests/high/b_test.cpp:high/b.h)

tree "$graph" "" "${layered[@]}"
expect "a layered tree passes" 0 ""

tree "$graph" "" "${layered[@]}" tests/low/a_test.cpp:high/b.h
expect "a test that includes a layer above the one it tests fails" 1 \
  "tests/low/a_test.cpp includes high/b.h: tests/low may not use high"

tree "$graph" "" "${layered[@]}" low/c.cpp:../high/b.h
expect "a relative include that climbs into a layer above fails" 1 "low/c.cpp includes ../high/b.h: low may not use high"

tree "$graph" "" "${layered[@]}" low/c.cpp:system_header.h tests/low/a_test.cpp:generated/version.h
expect "headers outside the tree are no folder's business" 0 ""

tree "$graph" "low: high" "${layered[@]}" low/c.cpp:high/b.h
expect "a pending use passes with a note" 0 "note: low uses high (1 includes)"

tree "$graph" "low: high" "${layered[@]}"
expect "a pending use the code no longer has must leave the list" 1 "low uses high no longer happens"

tree $'low: high\nhigh: low' "" low/a.h:
expect "a graph with a cycle fails" 1 "the allowed graph has a cycle"

tree "$graph" "" "${layered[@]}" other/d.cpp:low/a.h
expect "a file in no folder of the graph fails" 1 "other/d.cpp is in no folder of the graph"

[[ $failures -eq 0 ]]
