#!/usr/bin/env python3
"""Writes a static instance of a variable font under a family name of its own.

    font-instance.py VARIABLE.ttf OUT.ttf FAMILY WEIGHT [AXIS=VALUE ...]

The instance pins the weight axis at WEIGHT and every other axis given (the rest at their
defaults) and is named FAMILY, style "Regular", weight class WEIGHT: a face that a family name
alone selects, with no weight request that a rich-text engine would match against the variable
face's default instance. The output is the same for the same input."""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main(argv):
    if len(argv) < 5:
        raise SystemExit(__doc__)
    source, out, family, weight = argv[1], argv[2], argv[3], int(argv[4])
    location = {"wght": weight}
    for pin in argv[5:]:
        axis, value = pin.split("=", 1)
        location[axis] = float(value)
    font = TTFont(source, recalcTimestamp=False)
    axes = {a.axisTag: a for a in font["fvar"].axes}
    for axis in list(axes):
        location.setdefault(axis, axes[axis].defaultValue)
    unknown = set(location) - set(axes)
    if unknown:
        raise SystemExit("%s has no axis %s" % (source, ", ".join(sorted(unknown))))
    static = instancer.instantiateVariableFont(font, location)
    postscript = family.replace(" ", "-")
    names = static["name"]
    # Typographic and variation names would still name the variable family.
    names.names = [n for n in names.names if n.nameID not in (16, 17, 21, 22, 25)]
    version = names.getDebugName(5) or "Version 1.000"
    for name_id, text in ((1, family), (2, "Regular"), (3, "%s;%s" % (version.replace("Version ", ""), postscript)),
                          (4, family), (6, postscript)):
        names.removeNames(nameID=name_id)
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    static["OS/2"].usWeightClass = weight
    # Regular and not bold: the face is the family's only style.
    static["OS/2"].fsSelection = (static["OS/2"].fsSelection & ~0b1100001) | 0b1000000
    static["head"].macStyle = 0
    static["head"].created = static["head"].modified = 0
    static.save(out, reorderTables=True)


if __name__ == "__main__":
    main(sys.argv)
