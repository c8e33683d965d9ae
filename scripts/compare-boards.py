#!/usr/bin/env python3
"""Makes the boards scripts/compare-outputs runs both binaries on.

compare-boards.py OUT SAMPLES [--large]: OUT/sample (a copy of SAMPLES), OUT/odd-N (the sample's
games and configuration with N winners of odd names, every one listed), and with --large
OUT/large-plain and OUT/large-odd (1,000,000 winners) and OUT/games-1000 (1000 active games)."""
import os
import random
import shutil
import sys

out, samples = sys.argv[1], sys.argv[2]
large = "--large" in sys.argv[3:]


def crlf(lines):
    return b"".join(line + b"\r\n" for line in lines)


def odd_name(rng):
    """A name with the bytes a bulletin has to treat with care."""
    pieces = [b"KARLA", b"Brennan, Thomas", b"\x8fSA", b"JOS\x90", b'"QUOTED"', b"@X", b"[1m",
              b"\x1b[31m", b"\t", b"|07", b"\x01R", b"  LEAD", b"TRAIL  ", b"@@", b"~`^",
              b"\x7f\xff\xb0\xdb", b"<b>&amp;</b>", b"\\", b"'", b"%s%d", b"\xe1\x9a"]
    name = b" ".join(rng.choice(pieces) for _ in range(rng.randint(1, 4)))
    if rng.random() < 0.02:
        name = name * 12  # longer than any column
    return name


def winners(count, rng, odd):
    records, points = [], 30000
    for i in range(count):
        if rng.random() < 0.6:  # runs of equal points
            points = max(0, points - rng.randint(0, 3))
        name = odd_name(rng) if odd else b"PLAYER %d OF THE BOARD" % i
        if b"," in name or b'"' in name or rng.random() < 0.1:
            name = b'"' + name.replace(b'"', b"'") + b'"'
        records.append(b"%d,%s" % (points, name))
    return crlf(records)


def board(name, count, odd, rng):
    target = os.path.join(out, name)
    shutil.copytree(samples, target)
    game = os.path.join(target, "GAME")
    config = open(os.path.join(game, "VRN.CFG"), "rb").read().split(b"\r\n")
    config[29] = b"0"  # every winner listed
    open(os.path.join(game, "VRN.CFG"), "wb").write(b"\r\n".join(config))
    sample = open(os.path.join(game, "WINNERS.VRN"), "rb").read()
    open(os.path.join(game, "WINNERS.VRN"), "wb").write(sample + winners(count, rng, odd))


os.makedirs(out)
shutil.copytree(samples, os.path.join(out, "sample"))
rng = random.Random(35)
for count in (200, 5000):
    board("odd-%d" % count, count, True, rng)
if large:
    board("large-plain", 1000000, False, rng)
    board("large-odd", 1000000, True, rng)
    games = os.path.join(out, "games-1000")
    shutil.copytree(os.path.join(out, "large-plain"), games)
    gamedir = os.path.join(games, "GAME")
    config = open(os.path.join(gamedir, "VRN.CFG"), "rb").read().split(b"\r\n")
    for old in os.listdir(gamedir):
        if old.upper().startswith("VRN") and old.upper().endswith(".DAT"):
            os.remove(os.path.join(gamedir, old))
    config[2] = b"1000"
    open(os.path.join(gamedir, "VRN.CFG"), "wb").write(b"\r\n".join(config))
    for slot in range(1, 1001):
        lines = [b"10004" if slot % 3 == 0 else b"1", b"0"]
        for p in range(1, 7):
            place = (slot * 7919 + p * 104729) % 1100000
            player = b"PLAYER %d OF THE BOARD" % place if place < 1000000 else b"NEWCOMER %d" % p
            lines.append(player + b",0,0,%d,1,0" % (p % 3))
        lines.append(b"%d" % (slot % 12))
        lines += [b"%d,%d" % ((c * slot) % 9 + 1, c % 6 + 1) for c in range(1, 43)]
        lines += [b"0,0,0,0"] * 20 + [b"%d" % (slot % 10 + 1)]
        name = "VRN%02d.DAT" % slot
        if slot % 50 == 49:
            name = name.lower()
        open(os.path.join(gamedir, name), "wb").write(crlf(lines))
