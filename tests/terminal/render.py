#!/usr/bin/python3
"""Shows what a terminal would show for the bytes a program wrote to it.

    render.py FILE [COLUMNS [ROWS]]

Feeds the bytes of FILE to the pyte terminal emulator (80 x 24 unless given)
and prints the screen: one line per row, blanks at the end of a row dropped,
empty rows at the bottom left out. The cursor's row comes last, after a line
"cursor: ROW COLUMN" (both counted from 0)."""

import sys

import pyte


def main():
    path = sys.argv[1]
    columns = int(sys.argv[2]) if len(sys.argv) > 2 else 80
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 24
    screen = pyte.Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    with open(path, "rb") as data:
        stream.feed(data.read())
    lines = [line.rstrip() for line in screen.display]
    while lines and not lines[-1]:
        lines.pop()
    out = sys.stdout.buffer
    for line in lines:
        out.write(line.encode("utf-8") + b"\n")
    out.write(b"cursor: %d %d\n" % (screen.cursor.y, screen.cursor.x))


if __name__ == "__main__":
    main()
