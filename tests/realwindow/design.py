#!/usr/bin/env python3
"""What the window's design (its .ui file) says, for the real-window tests.
  design.py size UI            prints the designed client size, "WIDTH HEIGHT"
  design.py placed UI SEEN     checks that every control the design places
                               by coordinates is among the rectangles in the
                               file SEEN ("x y width height" a line, each in
                               its parent's coordinates); names those missing
                               and exits 1 when any is."""
import sys
import xml.etree.ElementTree as et


def rect_of(widget):
    rect = widget.find("./property[@name='geometry']/rect")
    if rect is None:
        return None
    return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))


def main():
    command, ui = sys.argv[1], et.parse(sys.argv[2]).getroot()
    if command == "size":
        _, _, width, height = rect_of(ui.find("widget"))
        print(width, height)
        return 0
    with open(sys.argv[3]) as seen_file:
        seen = {tuple(int(v) for v in line.split()) for line in seen_file if line.strip()}
    # The form's own geometry is its size; the controls are its descendants.
    placed = [(w.get("name"), rect_of(w)) for w in ui.find("widget").iter("widget") if rect_of(w)][1:]
    missing = [f"{name} {rect}" for name, rect in placed if rect not in seen]
    for line in missing:
        print("not where designed:", line)
    if not missing:
        print(f"{len(placed)} controls where designed")
    return 1 if missing or not placed else 0


sys.exit(main())
