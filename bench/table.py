#!/usr/bin/env python3
"""Runs tarvex_bench_peers and prints the engine-against-peers table in Markdown.

Per row: the median time of one operation over repeated runs, the instruction count of one
operation under valgrind (cachegrind, two run lengths subtracted so that start-up cancels out)
when valgrind is installed, and the ratios against libmpdec and libcob with the goal beside.

    bench/table.py BUILD/bench/tarvex_bench_peers [--repetitions N] [--no-valgrind]
"""
import argparse
import concurrent.futures
import json
import re
import shutil
import statistics
import subprocess
import sys

# operation: (label, mnemonic, goal against libmpdec, goal against libcob)
OPERATIONS = [
    ("add_in_place", "add in place (NADN)", 0.5, 0.05),
    ("sub_in_place", "subtract in place (NSUN)", 0.5, 0.05),
    ("add_into", "add into a target (NADNN)", 0.5, 0.05),
    ("sub_into", "subtract into a target (NSUNN)", 0.5, 0.05),
    ("mul_rounded", "multiply rounded (NMRNN)", 1.0, 1.0),
    ("div_rounded", "divide rounded (NDRNN)", 0.5, 1.0),
    ("div_remainder", "divide with remainder (NDMNNN)", 0.5, 1.0),
    ("text_to_number", "text to number (NPVCP)", 0.5, None),
    ("number_to_text", "number to text (NOUP)", 0.5, None),
]
SHAPES = ["7.2", "20.18"]
COMMIT_GOAL = 10.0  # the ValueString commit against libmpdec's add into a target, 7.2
KEYSTROKE_GOAL = 10.0  # a keystroke (key to re-formatted display), likewise
ZONED_GOAL = 2.0


def run_medians(binary, repetitions, min_time):
    out = subprocess.run(
        [binary, f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        medians[name] = b["real_time"] / b["ops"]
    return medians


def instructions(binary, row, short=200, long=2200):
    def count(iterations):
        r = subprocess.run(
            ["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
             binary, f"--count={row}", f"--iterations={iterations}"],
            capture_output=True, text=True)
        m = re.search(r"I\s+refs:\s+([\d,]+)", r.stderr)
        ops = re.search(r"ops (\d+)", r.stdout)
        if not m or not ops:
            return None, None
        return int(m.group(1).replace(",", "")), int(ops.group(1))
    a, ops = count(short)
    b, _ = count(long)
    if a is None or b is None:
        return None
    return (b - a) / ((long - short) * ops)


def fmt(v, digits=0):
    if v is None:
        return "-"
    return f"{v:.{digits}f}" if digits else f"{v:.0f}" if v >= 10 else f"{v:.1f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return None
    return a / b


def mark(r, goal):
    if r is None or goal is None:
        return ""
    return " ok" if r <= goal else " MISSED"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("--repetitions", type=int, default=9)
    p.add_argument("--min-time", type=float, default=0.05)
    p.add_argument("--no-valgrind", action="store_true")
    args = p.parse_args()

    rows = subprocess.run([args.binary, "--list-rows"], check=True, capture_output=True,
                          text=True).stdout.split()
    ns = run_medians(args.binary, args.repetitions, args.min_time)
    ir = {}
    if not args.no_valgrind and shutil.which("valgrind"):
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            for row, v in zip(rows, pool.map(lambda r: instructions(args.binary, r), rows)):
                ir[row] = v

    def cell(name):
        t = ns.get(name)
        i = ir.get(name)
        if t is None:
            return "-"
        return f"{fmt(t)} ({fmt(i)})" if i is not None else fmt(t)

    print("Median ns per operation (valgrind instructions per operation); ratios as ns, instructions.")
    print()
    print("| operation | shape | engine | libmpdec | libcob | engine / libmpdec | goal | "
          "engine / libcob | goal |")
    print("|---|---|---|---|---|---|---|---|---|")
    for op, label, goal_mpd, goal_cob in OPERATIONS:
        for shape in SHAPES:
            e, m, c = (f"{op}/{shape}/{who}" for who in ("engine", "mpdec", "cob"))
            if e not in ns:
                continue
            rm, rc = ratio(ns.get(e), ns.get(m)), ratio(ns.get(e), ns.get(c))
            im, ic = ratio(ir.get(e), ir.get(m)), ratio(ir.get(e), ir.get(c))
            print(f"| {label} | {shape} | {cell(e)} | {cell(m)} | {cell(c)} | "
                  f"{fmt(rm, 2)}; {fmt(im, 2)} | {goal_mpd if goal_mpd else '-'}{mark(rm, goal_mpd)} | "
                  f"{fmt(rc, 2)}; {fmt(ic, 2)} | {goal_cob if goal_cob else '-'}{mark(rc, goal_cob)} |")
    base = "add_into/7.2/mpdec"
    for row, label, goal in (("value_string_commit/7.2/engine",
                              "a ValueString commit through the host", COMMIT_GOAL),
                             ("keystroke/7.2/engine", "a keystroke, key to re-formatted display",
                              KEYSTROKE_GOAL)):
        if row not in ns:
            continue
        r, i = ratio(ns.get(row), ns.get(base)), ratio(ir.get(row), ir.get(base))
        print(f"| {label} | 7.2 | {cell(row)} | - | - | "
              f"{fmt(r, 1)}x; {fmt(i, 1)}x libmpdec's add | {goal}x{mark(r, goal)} | - | - |")
    print()
    print("Zoned against packed (engine, ns; instructions):")
    print()
    print("| operation | shape | zoned | packed | zoned / packed | goal |")
    print("|---|---|---|---|---|---|")
    for op, label, _, _ in OPERATIONS:
        for shape in SHAPES:
            z, pk = f"{op}/{shape}/engine_zoned", f"{op}/{shape}/engine"
            if z not in ns:
                continue
            r, i = ratio(ns.get(z), ns.get(pk)), ratio(ir.get(z), ir.get(pk))
            print(f"| {label} | {shape} | {cell(z)} | {cell(pk)} | {fmt(r, 2)}; {fmt(i, 2)} | "
                  f"{ZONED_GOAL}{mark(r, ZONED_GOAL)} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
