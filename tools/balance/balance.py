#!/usr/bin/env python3
"""Balance report: the autopilot (--bot) plays every hero at several levels,
seeds and modes, headless and in parallel, and a table sums the runs up.

  python3 tools/balance/balance.py [--binary build/fourheroes] [--jobs N]
      [--heroes warrior,spearman,enchanter,cyborg] [--levels 1,5,10]
      [--seeds 1,2,3] [--modes standard,endless] [--minutes 17] [--json FILE]
      [--assets DIR]

Each run starts from a fresh profile with the hero bought and at its level,
plays until the bot stops (after its one revive, or at the finish) or the
game-time limit, and reports: the wave reached (and the wave of the first
death), the time alive before the first death, kills, coins, deaths,
whether the boss was beaten, and the longest time a wave needed to clear
after its spawning ended (standard mode; "stuck" when one never did).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HEROES = {"warrior": 1, "spearman": 2, "enchanter": 3, "cyborg": 4}
LEVEL_KEYS = {"warrior": "warriorLevel", "spearman": "spearmanLevel22", "enchanter": "enchanterLevel",
              "cyborg": "cyborgLevel2"}
XPMAX_KEYS = {"warrior": "warriorXPMax", "spearman": "spearmanXPMax22", "enchanter": "enchanterXPMax",
              "cyborg": "cyborgXPMax2"}
# Experience needed for the next level, by level (the game's own table).
WARRIOR_NEEDS = [100, 225, 350, 475, 600, 725, 850, 975, 1100, 1225]
OTHER_NEEDS = [100, 205, 310, 415, 520, 625, 730, 835, 940, 1045]
SCENES = {"standard": "boss", "endless": "endless"}
WAVE_LENGTH = {1: 80, 2: 90}  # later waves spawn for 100 s


def run_one(binary, hero, level, seed, mode, minutes, dt, assets=None):
    needs = WARRIOR_NEEDS if hero == "warrior" else OTHER_NEEDS
    settings = {"characterInt": HEROES[hero], LEVEL_KEYS[hero]: level, XPMAX_KEYS[hero]: needs[level - 1],
                "enchantress22222": 1, "spearman22222": 1}
    with tempfile.TemporaryDirectory(prefix="fh-balance-") as tmp:
        scenario = os.path.join(tmp, "run.json")
        dump = os.path.join(tmp, "dump.json")
        with open(scenario, "w") as f:
            json.dump({"scene": SCENES[mode], "settings": settings}, f)
        frames = int(minutes * 60 / dt)
        cmd = [binary, "--headless", "--bot", "--seed", str(seed), "--dt", str(dt), "--frames", str(frames),
               "--profile", os.path.join(tmp, "profile"), "--scenario", scenario, "--dump", dump]
        if assets:
            cmd += ["--assets", assets]
        proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if proc.returncode != 0 or not os.path.exists(dump):
            return {"hero": hero, "level": level, "seed": seed, "mode": mode, "error": proc.stderr.strip()[-300:]}
        with open(dump) as f:
            bot = json.load(f).get("bot", {})
    bot.update({"hero": hero, "level": level, "seed": seed, "mode": mode})
    bot["clear"] = longest_clear(bot, mode)
    return bot


def longest_clear(bot, mode):
    """Seconds the slowest wave took to clear once its spawning was over; None when none ended; 'stuck' when
    a wave stood open more than 60 s after its spawning ended while the hero lived."""
    if mode != "standard":
        return None
    worst = None
    end_of_run = bot.get("timeAlive", 0)
    for w in bot.get("waves", []):
        n = int(w["wave"])
        if n >= 6:
            continue
        spawn_end = w["start"] + WAVE_LENGTH.get(n, 100)
        end = w["end"]
        if end is None:
            if end_of_run - spawn_end > 60:
                return "stuck"
            continue
        worst = max(worst or 0.0, end - spawn_end)
    return worst


def fmt(r):
    if "error" in r:
        return f"{r['hero']:<10}{r['level']:>3} {r['mode']:<9}{r['seed']:>3}  error: {r['error']}"
    clear = r["clear"]
    clear = "-" if clear is None else (clear if isinstance(clear, str) else f"{clear:.0f}s")
    first = r.get("waveAtFirstDeath")
    first = "-" if first is None else f"{first:g}"
    return (f"{r['hero']:<10}{r['level']:>3} {r['mode']:<9}{r['seed']:>3}  {r['wave']:>4g} {first:>5} "
            f"{r['timeAlive']:>7.0f}s {r['kills']:>6} {r['coins']:>5} {r['deaths']:>6}  "
            f"{'yes' if r['boss'] else 'no':<4} {clear:>6}")


def summary(runs):
    """One line per hero, level and mode against the targets: standard runs give the waves reached by seed and
    the boss wins, endless runs the minutes alive; the slowest wave clear of any seed."""
    groups = {}
    for r in runs:
        groups.setdefault((r["mode"], r["hero"], r["level"]), []).append(r)
    lines = []
    for (mode, hero, level), rs in groups.items():
        ok = [r for r in rs if "error" not in r]
        head = f"{hero:<10}{level:>3} {mode:<9}"
        if not ok:
            lines.append(head + " errors only")
            continue
        if mode == "standard":
            waves = "/".join(f"{r['wave']:g}" for r in ok)
            boss = sum(1 for r in ok if r["boss"])
            clears = [r["clear"] for r in ok if r["clear"] is not None]
            stuck = any(c == "stuck" for c in clears)
            worst = max((c for c in clears if c != "stuck"), default=None)
            clear = "stuck" if stuck else ("-" if worst is None else f"{worst:.0f}s")
            lines.append(f"{head} waves {waves}  boss {boss}/{len(ok)}  slowest clear {clear}")
        else:
            alive = "/".join(f"{r['timeAlive'] / 60:.1f}" for r in ok)
            lines.append(f"{head} minutes alive {alive}")
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/fourheroes")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    ap.add_argument("--heroes", default=",".join(HEROES))
    ap.add_argument("--levels", default="1,5,10")
    ap.add_argument("--seeds", default="1,2,3")
    ap.add_argument("--modes", default="standard,endless")
    ap.add_argument("--minutes", type=float, default=17, help="game-time limit of a run")
    ap.add_argument("--dt", type=float, default=1 / 60, help="headless frame time")
    ap.add_argument("--json", help="also write the runs to this file")
    ap.add_argument("--assets", help="folder laid over the built-in assets (to try scene data)")
    a = ap.parse_args()
    heroes = a.heroes.split(",")
    for h in heroes:
        if h not in HEROES:
            sys.exit(f"unknown hero '{h}' (warrior, spearman, enchanter, cyborg)")
    modes = a.modes.split(",")
    for m in modes:
        if m not in SCENES:
            sys.exit(f"unknown mode '{m}' (standard, endless)")
    jobs = [(h, int(l), int(s), m) for m in modes for h in heroes for l in a.levels.split(",")
            for s in a.seeds.split(",")]
    with ThreadPoolExecutor(a.jobs) as pool:
        runs = list(pool.map(lambda j: run_one(a.binary, *j, a.minutes, a.dt, a.assets), jobs))
    print(f"{'hero':<10}{'lvl':>3} {'mode':<9}{'seed':>3}  {'wave':>4} {'died':>5} {'alive':>8} {'kills':>6} "
          f"{'coins':>5} {'deaths':>6}  {'boss':<4} {'clear':>6}")
    for r in runs:
        print(fmt(r))
    print()
    for line in summary(runs):
        print(line)
    if a.json:
        with open(a.json, "w") as f:
            json.dump(runs, f, indent=1)


if __name__ == "__main__":
    main()
