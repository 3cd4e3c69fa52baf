"""The village's later animals and props, built with make_models.py's shapes and rigs.

make_models.py imports this module and adds models(mm) to what it writes; `mm` is that module,
so the builders here use its shapes (box, ball, column, prism), its animal rig and its still
models without importing it a second time.
"""


def pig(mm):
    # A sheep's round rig, pink, short-legged and snub-nosed.
    return mm.animal("Pig", 0.8, (0.93, 0.68, 0.66), (0.85, 0.55, 0.55), "sheep", ["Creature"])


def fox(mm):
    return mm.animal("Fox", 0.7, (0.85, 0.42, 0.14), (0.95, 0.92, 0.86), "wolf", ["Creature"])


def boar(mm):
    m = mm.animal("Boar", 0.9, (0.36, 0.26, 0.2), (0.24, 0.17, 0.13), "badger", ["Wolf"])
    for side, sx in (("L", 1), ("R", -1)):
        m.node("Tusk" + side, "Snout", (sx * 0.06, -0.02, 0.12), mm.column(0.025, 0.0, 0.12, segments=4),
               (0.95, 0.93, 0.85))
    return m


def deer(mm):
    m = mm.animal("Deer", 1.15, (0.62, 0.42, 0.24), (0.9, 0.85, 0.75), "goat", ["Creature"])
    return m


def wasp_model(mm):
    # Flies at a dog's head height; no clips, so it rides its animator as it is.
    body = mm.ball(0.16, 0.14, 0.28, (0, 0.9, -0.05), rings=4, segments=6)
    stripes = mm.Shape()
    for i, z in enumerate((-0.2, -0.08, 0.04)):
        stripes.add(mm.column(0.145 - 0.02 * i, 0.145 - 0.02 * i, 0.05, (0, 0.9, z), segments=6, axis="z"))
    wings = mm.box(0.5, 0.01, 0.16, (0, 1.06, 0.02))
    return mm.still("Wasp", [("Body", body, (0.95, 0.78, 0.1)),
                             ("Stripes", stripes, (0.12, 0.1, 0.08)),
                             ("Head", mm.ball(0.1, 0.1, 0.1, (0, 0.92, 0.26), rings=3, segments=6), (0.12, 0.1, 0.08)),
                             ("Sting", mm.column(0.04, 0.0, -0.14, (0, 0.88, -0.32), segments=4, axis="z"),
                              (0.12, 0.1, 0.08)),
                             ("Wings", wings, (0.85, 0.9, 0.95))])


def hen_house(mm):
    wood, roof = (0.6, 0.42, 0.26), (0.45, 0.2, 0.15)
    return mm.still("HenHouse", [("Walls", mm.box(3, 1.8, 2.4, (0, 1.1, 0)), wood),
                                 ("Stilts", mm.box(2.8, 0.2, 2.2, (0, 0.1, 0), top=0.9), (0.4, 0.28, 0.18)),
                                 ("Roof", mm.prism(3.4, 1.2, 2.8, (0, 2.0, 0)), roof),
                                 ("Ramp", mm.box(0.6, 0.06, 1.4, (0, 0.4, 1.7)), (0.5, 0.36, 0.22))])


def pig_sty(mm):
    rails = mm.Shape()
    for x in (-3, 3):
        rails.add(mm.box(0.12, 0.9, 6, (x, 0.45, 0)))
    rails.add(mm.box(6, 0.9, 0.12, (0, 0.45, -3)))
    return mm.still("PigSty", [("Rails", rails, (0.55, 0.4, 0.26)),
                               ("Mud", mm.column(2.2, 2.2, 0.03, segments=10), (0.4, 0.3, 0.2)),
                               ("Trough", mm.box(1.2, 0.3, 0.4, (1.8, 0.15, -2.4), top=1.1), (0.5, 0.38, 0.24))])


def flag(mm):
    # The finish of a race: a pole and its pennant.
    return mm.still("Flag", [("Pole", mm.column(0.05, 0.04, 2.6, segments=6), (0.85, 0.85, 0.82)),
                             ("Pennant", mm.box(0.04, 0.5, 0.8, (0, 2.3, 0.42)), (0.85, 0.15, 0.12))])


def beehive(mm):
    skep = mm.column(0.5, 0.2, 0.9, (0, 0.5, 0), segments=8).add(mm.ball(0.22, 0.12, 0.22, (0, 1.4, 0), rings=3))
    return mm.still("Beehive", [("Stand", mm.box(0.9, 0.5, 0.9, (0, 0.25, 0)), (0.45, 0.32, 0.2)),
                                ("Skep", skep, (0.85, 0.7, 0.35))])


def models(mm):
    return [pig(mm), fox(mm), boar(mm), deer(mm), wasp_model(mm), hen_house(mm), pig_sty(mm), flag(mm),
            beehive(mm)]
