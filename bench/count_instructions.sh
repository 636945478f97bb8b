#!/bin/sh
# Instruction counts of text_bench's pairs under callgrind, and their ratios.
# Usage: bench/count_instructions.sh [path/to/text_bench] [max size in KB]
set -eu
bin=${1:-build/bench/bench/text_bench}
max=${2:-1024}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$dir/cg.%p" "$bin" --count --max-size="$max" >/dev/null 2>&1
for f in $(ls -v "$dir"/cg.*.*); do
  name=$(grep -a -m1 '^desc: Trigger' "$f" | sed 's/.*Client Request: //')
  count=$(grep -a -m1 '^summary:' "$f" | awk '{print $2}')
  echo "$name $count"
done | awk '
  { split($0, a, " "); n = a[length(a)]; key = substr($0, 1, length($0) - length(n) - 1)
    split(key, p, "/"); who = p[length(p) - 1]; size = p[length(p)]
    routine = substr(key, 1, length(key) - length(who) - length(size) - 2)
    v[routine, size, who] = n; if (!(routine in seen)) { seen[routine] = 1; order[++k] = routine }
    if (!(size in sz)) { sz[size] = 1; sizes[++m] = size } }
  function human(x) { return x >= 1e9 ? sprintf("%.2fG", x / 1e9) : x >= 1e6 ? sprintf("%.2fM", x / 1e6) : sprintf("%.1fK", x / 1e3) }
  END {
    printf "%-38s", "instructions: ours / peer (ours)"
    for (j = 1; j <= m; j++) printf " %20s", (sizes[j] >= 1048576 ? sizes[j] / 1048576 " MB" : sizes[j] / 1024 " KB"); printf "\n"
    for (i = 1; i <= k; i++) { r = order[i]; printf "%-38s", r
      for (j = 1; j <= m; j++) { o = v[r, sizes[j], "ours"]; q = v[r, sizes[j], "peer"]
        if (q > 0) printf " %9.2fx (%8s)", o / q, human(o); else printf " %20s", "-" }
      printf "\n" } }'
