"""What an independent DXF reader makes of the drawings, for tests/dxf_test.cpp.

  dxf_check.py audit FILE...  each drawing read and audited; a line a file:
                              "ok" or what is wrong, then the summary lines
  dxf_check.py draw FILE PNG  the drawing drawn in black on white to PNG

The summary: "seed HEX", "layer NAME WEIGHT" for each layer, and for each
entity "entity TYPE LAYER COLOUR WEIGHT" (COLOUR and WEIGHT as the file has
them, "-" where it has none).
"""

import sys


def audit(names):
    import ezdxf

    status = 0
    for name in names:
        doc = ezdxf.readfile(name)
        auditor = doc.audit()
        problems = [f"error {e.code}: {e.message}" for e in auditor.errors]
        problems += [f"fix {f.code}: {f.message}" for f in auditor.fixes]
        seed = int(doc.header["$HANDSEED"], 16)
        # The handles the file itself gives: the reader makes objects of its
        # own on loading, from the seed on.
        with open(name, encoding="ascii") as f:
            lines = f.read().split("\n")
        # (The header's $HANDSEED is a group 5 too.)
        written = [
            int(lines[i + 1], 16)
            for i in range(0, len(lines) - 1, 2)
            if lines[i] in ("5", "105") and (i < 2 or lines[i - 1] != "$HANDSEED")
        ]
        if len(set(written)) != len(written):
            problems.append("handles repeat")
        if written and seed <= max(written):
            problems.append(f"seed {seed:X} not above handle {max(written):X}")
        print(name + ": " + ("; ".join(problems) if problems else "ok"))
        if problems:
            status = 1
        print(f"seed {seed:X}")
        for layer in doc.layers:
            print(f"layer {layer.dxf.name} {layer.dxf.get('lineweight', '-')}")
        for e in doc.modelspace():
            colour = e.dxf.get("color", "-") if e.dxf.hasattr("color") else "-"
            weight = e.dxf.get("lineweight", "-") if e.dxf.hasattr("lineweight") else "-"
            print(f"entity {e.dxftype()} {e.dxf.layer} {colour} {weight}")
    return status


def draw(name, png):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import ezdxf
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties

    doc = ezdxf.readfile(name)
    msp = doc.modelspace()
    fig = plt.figure(figsize=(8, 8))
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ctx = RenderContext(doc)
    props = LayoutProperties.from_layout(msp)
    props.set_colors("#ffffff")
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(msp, finalize=True, layout_properties=props)
    fig.savefig(png, dpi=100, facecolor="#ffffff")
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "audit":
        return audit(argv[1:])
    if len(argv) == 3 and argv[0] == "draw":
        return draw(argv[1], argv[2])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
