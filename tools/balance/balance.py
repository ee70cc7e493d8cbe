#!/usr/bin/env python3
"""Balance report: the autopilot (--bot) plays every hero at several levels,
seeds and modes, headless and in parallel, and a table sums the runs up.

  python3 tools/balance/balance.py [--binary build/fourheroes] [--jobs N]
      [--heroes warrior,spearman,enchanter,cyborg] [--levels 1,5,10]
      [--seeds 1,2,3] [--modes standard,endless] [--minutes 17] [--json FILE]
      [--assets DIR] [--newcomer [circle,idle,walk]] [--newcomer-seconds 300] [--boss]

Each run starts from a fresh profile with the hero bought and at its level,
plays until the bot stops (after its one revive, or at the finish) or the
game-time limit, and reports: the wave reached (and the wave of the first
death), the time alive before the first death, kills, coins, deaths,
whether the boss was beaten, and the longest time a wave needed to clear
after its spawning ended (standard mode; "stuck" when one never did).

With --newcomer, no bot plays: a level-1 hero of each kind is steered by a
new player's simple movement patterns (a circle of 12 joystick headings, one
a second; no input at all; a random walk) in the standard mode, and a table
gives the seconds of game time survived per hero, pattern and seed.

With --boss, the bot plays the standard mode and the boss fight is timed:
from the boss banner to the boss's death, and its stage 2 (from the rage on).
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


def hero_settings(hero, level):
    """A fresh profile with every hero bought and this one chosen, at the level."""
    needs = WARRIOR_NEEDS if hero == "warrior" else OTHER_NEEDS
    return {"characterInt": HEROES[hero], LEVEL_KEYS[hero]: level, XPMAX_KEYS[hero]: needs[level - 1],
            "enchantress22222": 1, "spearman22222": 1}


def play(binary, tmp, scenario, seed, dt, frames, assets=None, bot=True):
    """Runs the game headless on `scenario` (a dict) from a fresh profile in `tmp`; returns the final state
    dump, or the end of the error output as a string."""
    path = os.path.join(tmp, "run.json")
    dump = os.path.join(tmp, "dump.json")
    with open(path, "w") as f:
        json.dump(scenario, f)
    cmd = [binary, "--headless"] + (["--bot"] if bot else []) + [
        "--seed", str(seed), "--dt", str(dt), "--frames", str(frames),
        "--profile", os.path.join(tmp, "profile"), "--scenario", path, "--dump", dump]
    if assets:
        cmd += ["--assets", assets]
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0 or not os.path.exists(dump):
        return proc.stderr.strip()[-300:]
    with open(dump) as f:
        return json.load(f)


def run_one(binary, hero, level, seed, mode, minutes, dt, assets=None):
    with tempfile.TemporaryDirectory(prefix="fh-balance-") as tmp:
        d = play(binary, tmp, {"scene": SCENES[mode], "settings": hero_settings(hero, level)}, seed, dt,
                 int(minutes * 60 / dt), assets)
    if isinstance(d, str):
        return {"hero": hero, "level": level, "seed": seed, "mode": mode, "error": d}
    bot = d.get("bot", {})
    bot.update({"hero": hero, "level": level, "seed": seed, "mode": mode})
    bot["clear"] = longest_clear(bot, mode)
    return bot


PATTERNS = ("circle", "idle", "walk")


def newcomer_steps(pattern, seed, seconds, dt):
    """Joystick steps of a newcomer's simple movement pattern: "circle" turns through 12 headings, one a
    second, over and over; "idle" never touches the screen; "walk" takes a new random heading (and now and
    then lets go) every second, from the run's seed."""
    import math
    import random
    steps = []
    per_second = round(1 / dt)
    rng = random.Random(seed)
    for sec in range(int(seconds)):
        if pattern == "circle":
            a = 2 * math.pi * (sec % 12) / 12
            stick = [round(math.cos(a), 4), round(math.sin(a), 4)]
        elif pattern == "walk":
            a = rng.uniform(0, 2 * math.pi)
            stick = None if rng.random() < 0.2 else [round(math.cos(a), 4), round(math.sin(a), 4)]
        else:
            return steps
        steps.append({"frame": sec * per_second + 1, "joystick": stick})
    return steps


def run_newcomer(binary, hero, seed, pattern, seconds, dt, assets=None):
    """One level-1 standard run with a newcomer's pattern; the seconds of game time survived (game time stops
    at the death screen), or None when the hero is alive at the end."""
    settings = {"characterInt": HEROES[hero], "enchantress22222": 1, "spearman22222": 1}
    with tempfile.TemporaryDirectory(prefix="fh-newcomer-") as tmp:
        d = play(binary, tmp, {"scene": "boss", "settings": settings,
                               "steps": newcomer_steps(pattern, seed, seconds, dt)},
                 seed, dt, int(seconds / dt), assets, bot=False)
    if isinstance(d, str):
        return {"hero": hero, "seed": seed, "pattern": pattern, "error": d}
    dead = d.get("shared", {}).get("PlayerScript", {}).get("death", False)
    return {"hero": hero, "seed": seed, "pattern": pattern, "died": d["time"] if dead else None}


def newcomer_table(runs, seconds, wave1=80):
    """Seconds survived per hero, pattern and seed, and whether each pattern lives through wave 1 on at least
    2 of 3 seeds."""
    by = {}
    for r in runs:
        by.setdefault(r["hero"], {}).setdefault(r["pattern"], []).append(r)
    seeds = sorted({r["seed"] for r in runs})
    lines = [f"newcomer, level 1, standard: seconds survived (seeds {'/'.join(map(str, seeds))}; "
             f"'alive' = alive at {seconds:g} s)",
             f"{'hero':<10} " + " ".join(f"{p:<22}" for p in PATTERNS if any(p in v for v in by.values())) +
             " wave 1"]
    for hero, pats in by.items():
        cells, ok = [], True
        for p in PATTERNS:
            if p not in pats:
                continue
            rs = sorted(pats[p], key=lambda r: r["seed"])
            cell = "/".join("err" if "error" in r else ("alive" if r["died"] is None else f"{r['died']:.0f}")
                            for r in rs)
            lived = sum(1 for r in rs if "error" not in r and (r["died"] is None or r["died"] >= wave1))
            ok = ok and lived >= min(2, len(rs))
            cells.append(f"{cell:<22}")
        lines.append(f"{hero:<10} " + " ".join(cells) + (" ok" if ok else " SHORT"))
    return lines


def run_boss_fight(binary, hero, level, seed, minutes, dt, assets=None):
    """One standard bot run with the boss watched once a second: the seconds from the boss banner to its
    death, the seconds of stage 2 (from the end of the rage pause), and whether the reward was taken."""
    per_second = round(1 / dt)
    frames = int(minutes * 60 / dt)
    out = {"hero": hero, "level": level, "seed": seed}
    with tempfile.TemporaryDirectory(prefix="fh-boss-") as tmp:
        # Waves 1 to 5 spawn for 470 s: the boss comes later.
        steps = [{"frame": f, "dump": {"path": os.path.join(tmp, f"b{f}.json"), "types": ["BossScript"]}}
                 for f in range(400 * per_second, frames, per_second)]
        d = play(binary, tmp, {"scene": "boss", "settings": hero_settings(hero, level), "steps": steps}, seed, dt,
                 frames, assets)
        if isinstance(d, str):
            return dict(out, error=d)
        bot = d.get("bot", {})
        stage2 = died = None
        for st in steps:
            path = st["dump"]["path"]
            if not os.path.exists(path):
                continue
            with open(path) as f:
                d = json.load(f)
            for o in d["objects"]:
                for c in o["components"]:
                    if c["type"] != "BossScript":
                        continue
                    if stage2 is None and c["stage2"]:
                        stage2 = d["time"]
                    if died is None and c["dying"]:
                        died = d["time"]
            if died is not None:
                break
    banner = next((w["start"] for w in bot.get("waves", []) if int(w["wave"]) == 6), None)
    out.update(boss=bot.get("boss", False), banner=banner, minHealth=bot.get("minHealth"),
               fight=None if banner is None or died is None else died - banner,
               stage2=None if stage2 is None or died is None else died - stage2)
    return out


def boss_table(runs):
    lines = ["boss fight with the bot: seconds from the banner to the death (stage 2 in brackets), by seed"]
    for r in runs:
        if "error" in r:
            lines.append(f"{r['hero']:<10}{r['level']:>3} {r['seed']:>3}  error: {r['error']}")
            continue
        fight = "-" if r["fight"] is None else f"{r['fight']:.0f} s ({r['stage2']:.0f} s)"
        banner = "no boss" if r["banner"] is None else f"banner at {r['banner']:.0f} s"
        lines.append(f"{r['hero']:<10}{r['level']:>3} {r['seed']:>3}  {fight:<14} {banner:<18} "
                     f"won {'yes' if r['boss'] else 'no '}  min health {r['minHealth']}")
    return lines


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
    ap.add_argument("--newcomer", nargs="?", const=",".join(PATTERNS), metavar="PATTERNS",
                    help="instead of the bot: a newcomer's movement patterns at level 1 (circle,idle,walk)")
    ap.add_argument("--boss", action="store_true",
                    help="instead of the table: the length of the boss fight and of its stage 2 (standard mode)")
    ap.add_argument("--newcomer-seconds", type=float, default=300, help="game-time limit of a newcomer run")
    a = ap.parse_args()
    heroes = a.heroes.split(",")
    for h in heroes:
        if h not in HEROES:
            sys.exit(f"unknown hero '{h}' (warrior, spearman, enchanter, cyborg)")
    if a.boss:
        jobs = [(h, int(l), int(s)) for h in heroes for l in a.levels.split(",") for s in a.seeds.split(",")]
        with ThreadPoolExecutor(a.jobs) as pool:
            runs = list(pool.map(lambda j: run_boss_fight(a.binary, *j, a.minutes, a.dt, a.assets), jobs))
        for line in boss_table(runs):
            print(line)
        return
    if a.newcomer:
        patterns = a.newcomer.split(",")
        for p in patterns:
            if p not in PATTERNS:
                sys.exit(f"unknown pattern '{p}' ({', '.join(PATTERNS)})")
        jobs = [(h, int(s), p) for h in heroes for p in patterns for s in a.seeds.split(",")]
        with ThreadPoolExecutor(a.jobs) as pool:
            runs = list(pool.map(lambda j: run_newcomer(a.binary, *j, a.newcomer_seconds, a.dt, a.assets), jobs))
        for line in newcomer_table(runs, a.newcomer_seconds):
            print(line)
        if a.json:
            with open(a.json, "w") as f:
                json.dump(runs, f, indent=1)
        return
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
