#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on a copy of its seed corpus.
#
#   scripts/fuzz.sh [seconds per target, default 600] [target...]
#
# Targets run in parallel, each pinned to a core of its own. Findings are written to build/fuzz/findings/
# <target>/; copy a minimised one into tests/fuzz/<target>/ once fixed, so the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(settings_reader text_import sylk_writer delimited_list jpeg_header ooxml_package)
fi

./scripts/install-deps.sh
# clang and its libFuzzer runtime only matter here, not for the regular build.
need=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzzer}"

out=build/fuzz/findings
mkdir -p "$out"
cores=$(nproc)
pids=()
i=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus" "$out/$t"
  cp -n tests/fuzz/"$t"/* "$corpus"/ 2>/dev/null || true
  (
    cd "$out/$t"
    QT_QPA_PLATFORM=offscreen taskset -c $((i % cores)) "../../bin/${t}_fuzzer" \
      -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
      "../../corpus/$t" >"../$t.log" 2>&1
  ) &
  pids+=($!)
  i=$((i + 1))
done

status=0
for idx in "${!pids[@]}"; do
  t=${targets[$idx]}
  if wait "${pids[$idx]}"; then result=clean; else result="FINDING (see $out/$t.log)"; status=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || echo '?')
  echo "fuzz $t: $result execs: $execs"
done
exit $status
