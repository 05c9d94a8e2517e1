#!/usr/bin/env python3
"""The code a process ran in a callgrind period, as distinct 64-byte lines of machine code.

    code_footprint.py FILE [TOP]

FILE is a callgrind file written with --dump-instr=yes. Prints the number of lines, then the
lines by object file; with TOP, also the TOP functions that ran the most lines.

At rest a program sleeps a second between its ticks, and the processor's caches are mostly
cold again when it wakes: what a tick costs follows the lines of code it runs more than the
instructions it counts (a loop over a picture is many instructions on few lines).
"""
import collections
import re
import sys


def footprint(path):
    names = {}
    positions = ["line"]
    obj = fn = None
    last = 0
    after_calls = False
    by_object = collections.defaultdict(set)
    by_function = collections.defaultdict(set)

    def name(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not m:
            return text
        key = (kind, m.group(1))
        if m.group(2) is not None:
            names[key] = m.group(2)
        return names.get(key, "?")

    def address(token):
        if token.startswith("0x"):
            return int(token, 16)
        if token == "*":
            return last
        if token[0] in "+-":
            step = int(token[1:], 16 if token[1:].startswith("0x") else 10)
            return last + step if token[0] == "+" else last - step
        return int(token)

    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("positions:"):
                positions = line.split()[1:]
            elif line.startswith("ob="):
                obj = name("ob", line[3:].strip())
            elif line.startswith("fn="):
                fn = name("fn", line[3:].strip())
            elif line.startswith("cob="):
                name("ob", line[4:].strip())
            elif line.startswith("cfn="):
                name("fn", line[4:].strip())
            elif line.startswith("calls="):
                after_calls = True  # the next cost line is the call's, not this function's
            elif line[:1].isdigit() or line[:1] in "+-*":
                tokens = line.split()
                last = address(tokens[0])
                if after_calls:
                    after_calls = False
                    continue
                costs = tokens[len(positions):]
                if costs and int(costs[0]) > 0:
                    by_object[obj].add(last >> 6)
                    by_function[(obj, fn)].add(last >> 6)
    return by_object, by_function


def main():
    by_object, by_function = footprint(sys.argv[1])
    print(sum(len(s) for s in by_object.values()))
    for obj, lines in sorted(by_object.items(), key=lambda kv: -len(kv[1])):
        print(f"{len(lines):7d} {str(obj).rsplit('/', 1)[-1]}")
    if len(sys.argv) > 2:
        for (obj, fn), lines in sorted(by_function.items(), key=lambda kv: -len(kv[1]))[: int(sys.argv[2])]:
            print(f"{len(lines):7d} {str(obj).rsplit('/', 1)[-1]}: {fn}")


if __name__ == "__main__":
    main()
