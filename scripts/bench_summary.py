"""Summarises the benchmark runs: overhead ratios per regime, cost next to the peers and, given a
third run, instances per core with idle's cost next to busy's."""
import json
import sys


def per_frame(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    # items are stereo frames: ns per frame is the inverse of the rate
    return {r["name"]: 1e9 / r["items_per_second"] for r in runs if r.get("items_per_second")}


engine = per_frame(sys.argv[1])
peers = per_frame(sys.argv[2])

print("\nengine: ns per stereo frame, and the chain over its bare biquads")
for name, ns in sorted(engine.items()):
    if name.startswith("kelvane/"):
        bare = engine.get(name.replace("kelvane/", "biquads/"))
        print(f"  {name:28s} {ns:8.2f} ns   biquads {bare:8.2f} ns   overhead ratio {ns / bare:5.2f}")

print("\nLV2, loaded through JUCE's hosting: ns per stereo frame")
for block in ("64", "512"):
    ours = {n: v for n, v in peers.items() if n.startswith("lv2/kelvane") and n.endswith("/" + block)}
    others = {n: v for n, v in peers.items() if not n.startswith("lv2/kelvane") and n.endswith("/" + block)}
    for name, ns in sorted(ours.items()):
        ratios = "   ".join(f"{ns / v:5.2f} x {o.split('/')[1]}" for o, v in sorted(others.items()))
        print(f"  {name:30s} {ns:8.2f} ns   {ratios}")
    for name, ns in sorted(others.items()):
        print(f"  {name:30s} {ns:8.2f} ns")

if len(sys.argv) > 3:
    with open(sys.argv[3]) as f:
        runs = json.load(f)["benchmarks"]
    per_core = {}
    print("\nmany instances through JUCE's hosting, run round-robin on one thread: how many one core runs")
    for r in runs:
        if r.get("run_type") == "aggregate":
            continue
        if r.get("error_occurred"):
            print(f"instances per core: {r['name']} failed: {r.get('error_message', '')}")
        else:
            per_core[r["name"]] = r["N_per_core"]
            print(f"instances per core: {r['name']} {round(r['N_per_core'])}")

    # Cost per instance is the inverse of instances per core; the goal is idle within 5 % of busy.
    for fmt in ("vst3", "lv2"):
        for block in ("64", "512"):
            idle, busy = per_core.get(f"{fmt}/idle/{block}"), per_core.get(f"{fmt}/high99/{block}")
            if idle and busy:
                print(f"idle cost: {fmt}/{block} {100 * busy / idle:.1f} % of busy high99 (goal <= 5 %)")
    for name, n in per_core.items():
        if name.endswith("_idle/64") or name.endswith("_idle/512"):
            busy = per_core.get(name.replace("_idle/", "/"))
            if busy:
                print(f"idle cost: {name.replace('_idle/', '/')} {100 * busy / n:.1f} % of busy")
