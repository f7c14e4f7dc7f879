"""Summarises the two benchmark runs: overhead ratios per regime and cost next to the peers."""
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
