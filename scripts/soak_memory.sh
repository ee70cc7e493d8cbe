#!/usr/bin/env bash
# Long endless runs, one per hero, the autopilot playing (it revives once,
# then restarts), with the resident memory of each process sampled as it
# goes. Meant for a sanitizer build: FH_BUILD_DIR=build-asan.
#   FH_SOAK_MINUTES  game time per run (default 60)
#   FH_SOAK_SCENE    scene to play (default endless)
# A small dump every 5 minutes of game time marks when each run got there,
# so the report can give the memory at 5 minutes of game time and after it.
# Resident memory is sampled whole and in two parts: anonymous (heap, stacks,
# the sanitizer's shadow) and file-backed (the binary's and libraries' code
# and data, paged in the first time a code path runs). It ends with one line
# per hero:
#   soak-memory hero=N minutes=M rss5_mb=A rss_max_after5_mb=B rss_end_mb=C
#     growth_pct=P anon5_mb=.. anon_max_after5_mb=.. anon_growth_pct=..
# and fails if a run fails or its resident memory grows by more than 10 %
# after its 5th minute.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${FH_BUILD_DIR:-build}"
MINUTES="${FH_SOAK_MINUTES:-60}"
SCENE="${FH_SOAK_SCENE:-endless}"
out="$BUILD_DIR/soak-memory"
rm -rf "$out"
mkdir -p "$out"
# A small freed-memory quarantine: the default one (256 MB) fills for the
# whole hour and would read as growth. Recent frees are still checked.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:quarantine_size_mb=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

frames=$((MINUTES * 3600))
pids=()
for hero in 1 2 3 4; do
  name="hero$hero"
  steps=""
  for ((m = 5; m <= MINUTES; m += 5)); do
    steps+="${steps:+, }{\"frame\": $((m * 3600)), \"dump\": {\"path\": \"$out/$name.t$m.json\", \"names\": [\"Player\"]}}"
  done
  printf '{"scene": "%s", "frames": %s, "settings": {"characterInt": %s}, "steps": [%s]}\n' \
    "$SCENE" "$frames" "$hero" "$steps" >"$out/$name.scenario.json"
  "$BUILD_DIR/fourheroes" --headless --bot --bot-then restart --seed 7 --profile "$out/$name.profile" \
    --scenario "$out/$name.scenario.json" >"$out/$name.out" 2>"$out/$name.err" &
  pids+=("$!")
  echo "$!" >"$out/$name.pid"
done

# Sample every process's resident memory until all have ended.
while :; do
  alive=0
  for hero in 1 2 3 4; do
    pid=$(cat "$out/hero$hero.pid")
    # time, then VmRSS, RssAnon and RssFile in kB
    if rss=$(awk '/^(VmRSS|RssAnon|RssFile):/ {printf " %s", $2}' "/proc/$pid/status" 2>/dev/null) && [ -n "$rss" ]; then
      echo "$(date +%s.%N)$rss" >>"$out/hero$hero.rss"
      alive=1
    fi
  done
  [ "$alive" = 1 ] || break
  sleep 5
done

failed=0
for hero in 1 2 3 4; do
  if ! wait "${pids[$((hero - 1))]}"; then
    echo "soak-memory hero=$hero: FAILED"
    tail -40 "$out/hero$hero.err"
    failed=1
  fi
done

python3 - "$out" "$MINUTES" <<'EOF' || failed=1
import os, sys
out, minutes = sys.argv[1], int(sys.argv[2])
bad = False
for hero in range(1, 5):
    samples = [tuple(map(float, l.split())) for l in open(f"{out}/hero{hero}.rss")]
    samples = [s for s in samples if len(s) == 4]
    mark = f"{out}/hero{hero}.t5.json"
    if not os.path.exists(mark) or not samples:
        print(f"soak-memory hero={hero}: never reached 5 minutes of game time"); bad = True; continue
    t5 = os.path.getmtime(mark)

    def judge(col):
        before = [s[col] for s in samples if s[0] <= t5]
        after = [s[col] for s in samples if s[0] >= t5]
        at5 = before[-1] if before else after[0]
        peak = max(after) if after else at5
        # the last sample of a run still whole (not one taken as it exits)
        end = [v for v in after if v >= at5 / 2][-1:] or [at5]
        return at5, peak, end[0], 100.0 * (peak - at5) / at5

    r5, rpeak, rend, rgrowth = judge(1)
    a5, apeak, _, agrowth = judge(2)
    print(f"soak-memory hero={hero} minutes={minutes} rss5_mb={r5 / 1024:.1f} "
          f"rss_max_after5_mb={rpeak / 1024:.1f} rss_end_mb={rend / 1024:.1f} growth_pct={rgrowth:.1f} "
          f"anon5_mb={a5 / 1024:.1f} anon_max_after5_mb={apeak / 1024:.1f} anon_growth_pct={agrowth:.1f}")
    bad |= rgrowth > 10.0
sys.exit(1 if bad else 0)
EOF
exit "$failed"
