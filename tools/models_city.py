"""The city's models for tools/make_models.py: its animals, its people, its buildings, vehicles and
street furniture. `models(kit)` takes the generator's module (shapes, rigs, still models) and
returns the city's models, so the city shares one look with the village.
"""
import math


def pigeon(kit):
    """A pigeon about 30 cm tall. Its wings are rigged as the front legs and its feet as the back
    legs, so the quadruped motions flap the wings while it walks, runs or flies off."""
    m = kit.Model("Pigeon")
    grey, dark, neck = (0.58, 0.6, 0.66), (0.35, 0.36, 0.42), (0.3, 0.55, 0.5)
    m.node("Root")
    m.node("Hips", "Root", (0, 0.16, 0), kit.ball(0.09, 0.08, 0.14, segments=7), grey)
    m.node("Head", "Hips", (0, 0.1, 0.1), kit.ball(0.05, 0.05, 0.055, (0, 0, 0.01)), neck)
    m.node("Snout", "Head", (0, -0.005, 0.05), kit.column(0.012, 0.0, 0.04, axis="z", segments=4), (0.85, 0.7, 0.4))
    for side, sx in (("L", 1), ("R", -1)):
        m.node("Eye" + side, "Head", (sx * 0.035, 0.015, 0.03), kit.box(0.015, 0.015, 0.01), (0.8, 0.35, 0.1))
        m.node("LegF" + side, "Hips", (sx * 0.085, 0.03, 0.0), kit.box(0.02, 0.05, 0.18, (sx * 0.01, 0, -0.04)), dark)
        m.node("LegB" + side, "Hips", (sx * 0.03, -0.06, 0.0),
               kit.box(0.015, 0.1, 0.015, (0, -0.05, 0)).add(kit.box(0.03, 0.01, 0.05, (0, -0.1, 0.02))),
               (0.75, 0.4, 0.4))
    m.node("Tail", "Hips", (0, 0.02, -0.13), kit.box(0.1, 0.02, 0.12, (0, 0, -0.06), top=1.2), dark)
    clips = dict(kit.COMMON_CLIPS)
    clips.update({"Idle": 2.0, "Walk": 1.0, "Run": 0.6})
    for clip, length in clips.items():
        kit.animate(m, clip, kit.MOTIONS.get(clip.lower(), "idle"), length)
    return m


def herd_animal(kit, name, size, colour, accent, kind):
    """An animal driven by the howl: legacy clips Idle, Walk and Run besides the common set."""
    m = kit.quadruped(name, size, colour, accent, kind)
    clips = dict(kit.COMMON_CLIPS)
    clips.update({"Idle": 2.0, "Walk": 1.0, "Run": 0.6})
    for clip, length in clips.items():
        kit.animate(m, clip, kit.MOTIONS.get(clip.lower(), "idle"), length)
    return m


def walker(kit, name, shirt, trousers, hair):
    """A townsperson: the villager's rig in city clothes, bare-headed."""
    m = kit.villager(name, shirt, trousers, ["Farmer", "Walker"], hat_colour=hair)
    return m


def building(kit, name, width, depth, floors, wall, trim, shop=None):
    """A block of `floors` storeys of 3.2 m, windows on every side, a parapet, and on the ground
    floor either a shop front of colour `shop` or a door."""
    h = floors * 3.2
    parts = [("Walls", kit.box(width, h, depth, (0, h / 2, 0)), wall),
             ("Parapet", kit.box(width + 0.3, 0.5, depth + 0.3, (0, h + 0.25, 0)), trim),
             ("RoofBox", kit.box(width * 0.25, 1.4, depth * 0.25, (width * 0.2, h + 0.7, -depth * 0.15)), trim)]
    win = kit.Shape()
    glass = (0.45, 0.6, 0.72)
    cols_x = max(1, int(width // 3.2))
    cols_z = max(1, int(depth // 3.2))
    for f in range(1 if shop else 0, floors):
        y = f * 3.2 + 1.8
        for i in range(cols_x):
            x = -width / 2 + (i + 0.5) * width / cols_x
            win.add(kit.box(1.2, 1.4, 0.08, (x, y, depth / 2 + 0.02)))
            win.add(kit.box(1.2, 1.4, 0.08, (x, y, -depth / 2 - 0.02)))
        for i in range(cols_z):
            z = -depth / 2 + (i + 0.5) * depth / cols_z
            win.add(kit.box(0.08, 1.4, 1.2, (width / 2 + 0.02, y, z)))
            win.add(kit.box(0.08, 1.4, 1.2, (-width / 2 - 0.02, y, z)))
    parts.append(("Windows", win, glass))
    if shop:
        parts.append(("ShopFront", kit.box(width * 0.8, 2.4, 0.12, (0, 1.4, depth / 2 + 0.05)), glass))
        parts.append(("Awning", kit.box(width * 0.86, 0.12, 1.4, (0, 3.0, depth / 2 + 0.7)), shop))
    else:
        parts.append(("Door", kit.box(1.4, 2.3, 0.12, (0, 1.15, depth / 2 + 0.05)), (0.3, 0.22, 0.16)))
    return kit.still(name, parts)


def vehicle(kit, name, length, width, height, paint, cab=0.55):
    """A road vehicle along +z on four wheels; `cab` is the share of its length under the roof."""
    body_h = height * 0.45
    parts = [("Body", kit.box(width, body_h, length, (0, 0.3 + body_h / 2, 0)), paint),
             ("Cabin", kit.box(width * 0.92, height - body_h - 0.3, length * cab,
                               (0, 0.3 + body_h + (height - body_h - 0.3) / 2, -length * (1 - cab) * 0.2), top=0.9),
              (0.5, 0.62, 0.72))]
    wheels = kit.Shape()
    for x in (-width / 2, width / 2):
        for z in (-length * 0.32, length * 0.32):
            wheels.add(kit.column(0.34, 0.34, 0.24, (x - 0.12 if x > 0 else x - 0.12, 0.34, z), segments=8, axis="x"))
    parts.append(("Wheels", wheels, (0.1, 0.1, 0.11)))
    lights = kit.Shape()
    for x in (-width * 0.35, width * 0.35):
        lights.add(kit.box(0.3, 0.15, 0.05, (x, 0.3 + body_h * 0.7, length / 2 + 0.01)))
    parts.append(("Lights", lights, (0.95, 0.92, 0.7)))
    return kit.still(name, parts)


def street_models(kit):
    wood, iron, leaf = (0.55, 0.38, 0.22), (0.22, 0.24, 0.26), (0.25, 0.5, 0.22)
    bench = kit.box(1.8, 0.08, 0.5, (0, 0.45, 0)).add(kit.box(1.8, 0.45, 0.06, (0, 0.75, -0.22)))
    legs = kit.Shape()
    for x in (-0.8, 0.8):
        legs.add(kit.box(0.08, 0.45, 0.45, (x, 0.22, 0)))
    bin_ = kit.column(0.3, 0.33, 0.9, segments=8)
    lamp_post = kit.column(0.08, 0.06, 4.2, segments=6).add(kit.box(0.9, 0.08, 0.08, (0.4, 4.2, 0)))
    sign_post = kit.column(0.05, 0.05, 2.4, segments=5)
    fountain = kit.column(3.0, 3.0, 0.6, segments=12).add(kit.column(0.4, 0.3, 1.6, (0, 0.6, 0), segments=8))
    water = kit.column(2.7, 2.7, 0.05, (0, 0.55, 0), segments=12).add(kit.ball(0.7, 0.3, 0.7, (0, 2.2, 0)))
    stand = kit.box(2.2, 1.0, 1.2, (0, 0.5, 0))
    canopy = kit.box(2.6, 0.1, 1.6, (0, 2.3, 0))
    poles = kit.Shape()
    for x in (-1.2, 1.2):
        poles.add(kit.box(0.06, 1.3, 0.06, (x, 1.65, 0.7)))
    stall = kit.box(3.0, 0.9, 1.4, (0, 0.45, 0))
    crates = kit.box(0.6, 0.4, 0.5, (-0.8, 1.1, 0)).add(kit.box(0.6, 0.4, 0.5, (0.8, 1.1, 0)))
    return [
        kit.still("Bench", [("Seat", bench, wood), ("Legs", legs, iron)]),
        kit.still("TrashBin", [("Can", bin_, (0.25, 0.4, 0.28)), ("Lid", kit.column(0.34, 0.3, 0.08, (0, 0.9, 0), segments=8), iron)]),
        kit.still("StreetLamp", [("Post", lamp_post, iron), ("Light", kit.box(0.35, 0.2, 0.3, (0.8, 4.1, 0)), (1.0, 0.92, 0.65))]),
        kit.still("StreetSign", [("Post", sign_post, (0.6, 0.62, 0.64)), ("Plate", kit.box(0.7, 0.5, 0.04, (0, 2.2, 0)), (0.15, 0.35, 0.7))]),
        kit.still("Bush", [("Leaves", kit.ball(0.8, 0.55, 0.8, (0, 0.5, 0), rings=4, segments=7), leaf)]),
        kit.still("Fountain", [("Basin", fountain, (0.72, 0.7, 0.66)), ("Water", water, (0.35, 0.6, 0.85))]),
        kit.still("SausageStand", [("Counter", stand, (0.85, 0.3, 0.2)), ("Canopy", canopy, (0.95, 0.85, 0.3)), ("Poles", poles, iron)]),
        kit.still("MarketStall", [("Table", stall, wood), ("Crates", crates, (0.7, 0.55, 0.3)),
                                   ("Cloth", kit.prism(3.2, 0.6, 1.8, (0, 2.2, 0)), (0.3, 0.55, 0.75))]),
        kit.still("CafeTable", [("Top", kit.column(0.45, 0.45, 0.05, (0, 0.72, 0), segments=8), (0.9, 0.9, 0.88)),
                                ("Stem", kit.column(0.05, 0.05, 0.72, segments=5), iron),
                                ("Parasol", kit.column(1.3, 0.0, 0.5, (0, 2.1, 0), segments=8), (0.8, 0.25, 0.25))]),
        kit.still("Kennel", [("Box", kit.box(1.4, 1.0, 1.6, (0, 0.5, 0)), (0.7, 0.5, 0.3)),
                             ("Roof", kit.prism(1.6, 0.6, 1.8, (0, 1.0, 0)), (0.6, 0.2, 0.15))]),
    ]


def models(kit):
    out = [
        kit.animal("StrayDog", 0.9, (0.55, 0.45, 0.35), (0.3, 0.25, 0.2), "dog", ["Wolf"]),
        kit.animal("Rat", 0.42, (0.42, 0.38, 0.36), (0.75, 0.55, 0.55), "badger", ["Wolf"]),
        kit.animal("SewerKing", 1.5, (0.3, 0.28, 0.27), (0.8, 0.5, 0.5), "badger", ["Wolf"]),
        kit.animal("AlleyKing", 1.45, (0.18, 0.17, 0.2), (0.6, 0.2, 0.15), "wolf", ["Wolf"]),
        herd_animal(kit, "Tomcat", 0.55, (0.3, 0.3, 0.32), (0.95, 0.95, 0.95), "cat"),
        herd_animal(kit, "Pup", 0.55, (0.85, 0.75, 0.55), (0.55, 0.4, 0.25), "dog"),
        pigeon(kit),
        walker(kit, "Walker", (0.7, 0.3, 0.3), (0.2, 0.22, 0.3), (0.25, 0.18, 0.12)),
        walker(kit, "Shopkeeper", (0.95, 0.95, 0.92), (0.3, 0.3, 0.35), (0.5, 0.5, 0.5)),
        building(kit, "Building", 14, 12, 4, (0.78, 0.74, 0.68), (0.5, 0.48, 0.45)),
        building(kit, "BuildingTall", 14, 14, 8, (0.6, 0.66, 0.72), (0.4, 0.44, 0.5)),
        building(kit, "BuildingShop", 12, 10, 3, (0.82, 0.62, 0.5), (0.55, 0.35, 0.28), shop=(0.2, 0.5, 0.35)),
        vehicle(kit, "Car", 4.2, 1.8, 1.5, (0.75, 0.15, 0.15)),
        vehicle(kit, "Taxi", 4.4, 1.8, 1.5, (0.95, 0.78, 0.15)),
        vehicle(kit, "Bus", 10.5, 2.5, 3.1, (0.2, 0.45, 0.75), cab=0.92),
        vehicle(kit, "Van", 5.0, 2.0, 2.2, (0.9, 0.9, 0.92), cab=0.75),
    ]
    out += street_models(kit)
    return out
