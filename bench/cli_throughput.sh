#!/usr/bin/env bash
# Times loopwright-cli on a batch of random microRNAs (18 to 25 nt, fixed seed) in JSON Lines
# and report formats, with peak memory. Usage: bench/cli_throughput.sh [CLI] [RECORDS]
set -euo pipefail
cli=${1:-build/cli/loopwright-cli}
records=${2:-100000}
input=$(mktemp --suffix=.fa)
trap 'rm -f "$input"' EXIT

awk -v n="$records" 'BEGIN {
  srand(7); split("A C G U", base, " ")
  for (i = 0; i < n; i++) {
    len = 18 + int(rand() * 8); s = ""
    for (j = 0; j < len; j++) s = s base[1 + int(rand() * 4)]
    printf(">m%d\n%s\n", i, s)
  }
}' >"$input"

for format in json report; do
  /usr/bin/time -f "$format: $records designs in %e s, peak memory %M KB" \
    "$cli" --format "$format" --input "$input" >/dev/null
done
