#!/usr/bin/python3
"""Decodes the animations of `zscript render --animate` with Pillow and holds them to
`zscript trace --auto` of the same script and seed: each picture's 32 LED colours are a
frame the run showed at the picture's time, and the times add up to the run's.

Usage: animation_decode.py ZSCRIPT SCRIPT...
"""
import json, os, subprocess, sys, tempfile
from PIL import Image, ImageSequence

INTERVALS = [1000, 500, 100, 10, 1]
FRAMES, MAX_TICKS, SEED = 48, 3000, 7
# (speed, style, scale): the editor's 100 ms, and 1 ms where a GIF gathers ticks.
RUNS = [(2, "leds", 1), (4, "cells", 3), (0, "leds", 2)]


def trace_frames(zscript, script, speed):
    """The frames the run shows: [(first ms, colours)], merged when equal, and the end."""
    out = subprocess.run([zscript, "trace", "--auto", "--seed", str(SEED), "--max-steps",
                          str(MAX_TICKS + 1), script], check=True, capture_output=True,
                         text=True).stdout
    pushes, last_tick = [], 0
    for line in out.splitlines():
        record = json.loads(line)
        tick = record["step"] - 1  # record 1 is Run script, each one after it a tick
        last_tick = max(last_tick, tick)
        for event in record["events"]:
            if event[0] == "Frame":
                pushes.append((tick, tuple(event[1])))
    end = pushes[FRAMES][0] if len(pushes) > FRAMES else last_tick + 1
    pushes = pushes[:FRAMES]
    shown = []
    for tick, leds in pushes:
        if not shown or shown[-1][1] != leds:
            shown.append((tick, leds))
    first = shown[0][0]
    ms = INTERVALS[speed]
    return [((t - first) * ms, leds) for t, leds in shown], (end - first) * ms


def led_colours(frame, style, scale):
    rgb = frame.convert("RGB")
    if style == "leds":
        points = [((26 * i + 12) * scale, 20 * scale) for i in range(32)]
    else:
        points = [(i * scale + scale // 2, scale // 2) for i in range(32)]
    return tuple("%02X%02X%02X" % rgb.getpixel(p) for p in points)


def shown_at(frames, t):
    current = None
    for start, leds in frames:
        if start > t:
            break
        current = leds
    return current


def check(zscript, script, fmt, speed, style, scale, out):
    frames, total = trace_frames(zscript, script, speed)
    subprocess.run([zscript, "render", "--animate", "--format", fmt, "--seed", str(SEED),
                    "--speed", str(speed), "--style", style, "--scale", str(scale),
                    "--frames", str(FRAMES), "--max-ticks", str(MAX_TICKS), "-o", out, script],
                   check=True)
    where = f"{os.path.basename(script)} {fmt} speed {speed} {style} x{scale}"
    with Image.open(out) as im:
        size = (831 * scale, 40 * scale) if style == "leds" else (32 * scale, scale)
        assert im.size == size, f"{where}: size {im.size}"
        assert im.info.get("loop") == 0, f"{where}: does not loop for ever"
        pictures = []
        for f in ImageSequence.Iterator(im):
            leds, duration = led_colours(f, style, scale), f.info["duration"]
            # A picture that changes nothing lengthens the one before.
            if pictures and pictures[-1][0] == leds:
                pictures[-1] = (leds, pictures[-1][1] + duration)
            else:
                pictures.append((leds, duration))
    if fmt == "apng":
        assert [p for p, _ in pictures] == [leds for _, leds in frames], f"{where}: pictures"
        times = [b[0] - a[0] for a, b in zip(frames, frames[1:])] + [total - frames[-1][0]]
        assert [d for _, d in pictures] == times, f"{where}: times"
        return
    t = 0
    for i, (leds, duration) in enumerate(pictures):
        # The picture begins at a time that rounds to t: what the run showed then.
        assert leds in {shown_at(frames, t + d) for d in range(-5, 5)}, f"{where}: picture {i}"
        assert duration >= 20 or len(pictures) == 1, f"{where}: picture {i} lasts {duration}"
        assert i == 0 or leds != pictures[i - 1][0]
        t += duration
    assert t == (total + 5) // 10 * 10, f"{where}: {t} ms in all, the run {total}"


def check_held(zscript, tmp):
    """A frame longer than a format's longest delay (655 s in a GIF, 65 s in an APNG) goes on in
    pictures that change nothing."""
    script = os.path.join(tmp, "held.sc")
    with open(script, "w") as f:
        f.write("PC=FF0000 PB=FF PM=00 PNT\nRPT V0+01 INF\n\n")
    for fmt in ("gif", "apng"):
        check(zscript, script, fmt, 0, "cells", 1, os.path.join(tmp, "held"))


def main():
    zscript, scripts = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as tmp:
        for script in scripts:
            for fmt in ("gif", "apng"):
                for speed, style, scale in RUNS:
                    check(zscript, script, fmt, speed, style, scale, os.path.join(tmp, "a"))
        check_held(zscript, tmp)
    print(f"{len(scripts)} scripts decoded in both formats")


main()
