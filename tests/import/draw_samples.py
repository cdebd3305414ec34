#!/usr/bin/python3
"""Draws the test drawings of tests/import/drawn/ with ezdxf (Debian's
python3-ezdxf), a DXF writer that is not ours, so the import is tested on
files a CAD program could have written. The drawings are kept in the
repository; run this again (`/usr/bin/python3 tests/import/draw_samples.py`)
only to change them.

Each project is drawn the way a draughtsman would: its half profile in the
part's Z-X plane (x along the axis, y the radius), with the axis as a
centre line and the end faces down to it.
"""

import math
import pathlib
import random

import ezdxf

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent.parent
OUT = HERE / "drawn"
MM = 25.4
STRAIGHT = {0, 1, 2, 3}
CONCAVE = {4, 5, 6}


def read_project(path):
    """The segments of a project file: (type, z0, x0, z1, x1, radius)."""
    items = [line.strip() for line in path.read_text().splitlines()]
    count = int(items[8])
    segments = []
    for k in range(count):
        first = 9 + 7 * k
        segments.append((int(items[first]),) + tuple(float(v) for v in items[first + 1:first + 6]))
    return segments


def arc_of(segment):
    """Centre, radius and the counter-clockwise start and end angles (degrees)
    of an arc segment: concave arcs turn counter-clockwise from start to end
    (centre above the chord), convex ones clockwise."""
    kind, z0, x0, z1, x1, radius = segment
    dz, dx = z1 - z0, x1 - x0
    chord = math.hypot(dz, dx)
    rise = math.sqrt(max(radius * radius - chord * chord / 4, 0))
    side = 1 if kind in CONCAVE else -1
    cz = (z0 + z1) / 2 - side * dx / chord * rise
    cx = (x0 + x1) / 2 + side * dz / chord * rise
    a0 = math.degrees(math.atan2(x0 - cx, z0 - cz))
    a1 = math.degrees(math.atan2(x1 - cx, z1 - cz))
    if kind in CONCAVE:
        return (cz, cx), radius, a0, a1
    return (cz, cx), radius, a1, a0


def bulge_of(segment):
    kind, z0, x0, z1, x1, radius = segment
    if kind in STRAIGHT:
        return 0
    chord = math.hypot(z1 - z0, x1 - x0)
    included = 2 * math.asin(min(chord / (2 * radius), 1))
    return math.tan(included / 4) * (1 if kind in CONCAVE else -1)


def scaled(segment, factor):
    return (segment[0],) + tuple(v * factor for v in segment[1:])


def new_drawing(units):
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = units
    return doc, doc.modelspace()


def add_segments(msp, segments, layer="0", reverse=(), order=None):
    """One LINE or ARC per segment; the segments named in reverse are drawn
    from their end to their start, and order shuffles the entities."""
    entities = []
    for index, segment in enumerate(segments):
        kind, z0, x0, z1, x1, _ = segment
        if kind in STRAIGHT:
            start, end = ((z1, x1), (z0, x0)) if index in reverse else ((z0, x0), (z1, x1))
            entities.append(("line", start, end))
        else:
            entities.append(("arc",) + arc_of(segment))
    for index in (order or range(len(entities))):
        entity = entities[index]
        if entity[0] == "line":
            msp.add_line(entity[1], entity[2], dxfattribs={"layer": layer})
        else:
            msp.add_arc(entity[1], entity[2], entity[3], entity[4], dxfattribs={"layer": layer})


def add_axis_and_faces(msp, segments, layer="0"):
    first, last = segments[0], segments[-1]
    msp.add_line((first[1], 0), (last[3], 0), dxfattribs={"layer": "CENTER"})
    msp.add_line((first[1], 0), (first[1], first[2]), dxfattribs={"layer": layer})
    msp.add_line((last[3], last[4]), (last[3], 0), dxfattribs={"layer": layer})


def polyline(msp, segments, layer="0"):
    points = [(s[1], s[2], 0, 0, bulge_of(s)) for s in segments]
    points.append((segments[-1][3], segments[-1][4], 0, 0, 0))
    msp.add_lwpolyline(points, format="xyseb", dxfattribs={"layer": layer})


def save(doc, name):
    doc.saveas(OUT / name)


def main():
    OUT.mkdir(exist_ok=True)
    samples = {
        name: read_project(path)
        for name, path in [("SHAFT", SOURCE / "examples" / "SHAFT.PRJ"),
                           ("TAPER", SOURCE / "examples" / "TAPER.PRJ"),
                           ("KNOB", SOURCE / "examples" / "KNOB.PRJ"),
                           ("ALLTYPES", HERE / "ALLTYPES.PRJ")]
    }
    rng = random.Random(17)

    # The samples as lines and arcs, in order, with the axis and end faces.
    for name, segments in samples.items():
        doc, msp = new_drawing(1)
        add_segments(msp, segments)
        add_axis_and_faces(msp, segments)
        save(doc, name.lower() + ".dxf")

    # Every type as one polyline with bulges, and in millimetres, out of
    # order and every other entity reversed.
    alltypes = samples["ALLTYPES"]
    doc, msp = new_drawing(1)
    polyline(msp, alltypes)
    save(doc, "alltypes_polyline.dxf")
    doc, msp = new_drawing(4)
    order = list(range(len(alltypes)))
    rng.shuffle(order)
    add_segments(msp, [scaled(s, MM) for s in alltypes], reverse=set(range(0, 12, 2)), order=order)
    save(doc, "alltypes_mm.dxf")

    # The shaft on its layer beside a stock outline, dimensions, a note,
    # a hatch and a circle: only the profile comes in.
    shaft = samples["SHAFT"]
    doc, msp = new_drawing(1)
    add_segments(msp, shaft, layer="PROFILE")
    add_axis_and_faces(msp, shaft, layer="PROFILE")
    stock = [(0, 0), (0, 0.625), (3.25, 0.625), (3.25, 0)]
    msp.add_lwpolyline(stock, close=True, dxfattribs={"layer": "STOCK"})
    msp.add_linear_dim(base=(0, -0.4), p1=(0, 0), p2=(3, 0), dxfattribs={"layer": "DIMS"}).render()
    msp.add_linear_dim(base=(-0.4, 0), p1=(1, 0), p2=(1, 0.375), angle=90,
                       dxfattribs={"layer": "DIMS"}).render()
    msp.add_text("STEPPED SHAFT 1018", dxfattribs={"layer": "DIMS", "height": 0.1}).set_placement((0, 1))
    hatch = msp.add_hatch(dxfattribs={"layer": "DIMS"})
    hatch.paths.add_polyline_path([(1, 0), (2, 0), (2, 0.2), (1, 0.2)])
    msp.add_circle((4, 0.5), 0.1, dxfattribs={"layer": "DIMS"})
    save(doc, "shaft_with_stock.dxf")

    # Two profiles of three entities each: the import cannot tell which.
    doc, msp = new_drawing(1)
    taper = samples["TAPER"]
    add_segments(msp, taper, layer="A")
    add_segments(msp, [(t, z0, x0 + 0.1, z1, x1 + 0.1, r) for t, z0, x0, z1, x1, r in taper],
                 layer="B")
    save(doc, "two_profiles.dxf")

    # A spline where the knob's round groove should be.
    knob = samples["KNOB"]
    doc, msp = new_drawing(1)
    add_segments(msp, [s for s in knob if s[0] in STRAIGHT])
    groove = next(s for s in knob if s[0] not in STRAIGHT)
    middle = (groove[1] + groove[3]) / 2
    msp.add_spline([(groove[1], groove[2]), (middle - 0.2, groove[2] - 0.2),
                    (middle + 0.2, groove[2] - 0.2), (groove[3], groove[4])])
    save(doc, "knob_spline.dxf")

    # A small ellipse beside the shaft is only counted.
    doc, msp = new_drawing(1)
    add_segments(msp, shaft)
    msp.add_ellipse((5, 1), major_axis=(0.5, 0), ratio=0.5)
    save(doc, "shaft_ellipse.dxf")

    # A joint 0.00005 in apart is snapped; 101 steps are too many.
    doc, msp = new_drawing(1)
    msp.add_line((0, 0.5), (1, 0.5))
    msp.add_line((1.00005, 0.5), (2, 0.4))
    msp.add_line((2, 0.4), (2, 0.5))
    msp.add_line((2, 0.5), (3, 0.5))
    save(doc, "snapped.dxf")
    doc, msp = new_drawing(1)
    for i in range(101):
        msp.add_line((i * 0.02, 0.5), ((i + 1) * 0.02, 0.5))
    save(doc, "long_chain.dxf")

    # A profile that ends away from its start radius (the design check
    # refuses it), and one that rises above it (the check passes it, the
    # run does not cut it).
    doc, msp = new_drawing(1)
    msp.add_line((0, 0.5), (1, 0.5))
    msp.add_line((1, 0.5), (2, 0.3))
    save(doc, "ends_low.dxf")
    doc, msp = new_drawing(1)
    msp.add_line((0, 0.5), (1, 0.5))
    msp.add_line((1, 0.5), (1.5, 0.6))
    msp.add_line((1.5, 0.6), (2, 0.5))
    msp.add_line((2, 0.5), (3, 0.5))
    save(doc, "rises.dxf")

    # The knob drawn with its axis at y 2, as a drawing of the whole part
    # would put it.
    doc, msp = new_drawing(1)
    add_segments(msp, [(t, z0, x0 + 2, z1, x1 + 2, r) for t, z0, x0, z1, x1, r in knob])
    msp.add_line((0, 2), (2, 2), dxfattribs={"layer": "CENTER"})
    save(doc, "knob_axis_2.dxf")


if __name__ == "__main__":
    main()
