#!/usr/bin/env python3
"""Lays out the city, content/scenes/CityMode.json, and its ground, content/terrains/City.json.

    tools/make_city.py            writes both
    tools/make_city.py --check    exits with 1 when a committed file differs from what this makes

The town is a grid: five east-west and five north-south streets 45 m apart inside a ring road the
traffic drives round, blocks of buildings between them, four parks with gentle hills, and the
props, animals and people of the streets. Quest lanes run eastwards along the middle of the
east-west streets (the follow camera starts facing east) and fights take place in the open parks.

The objects this script owns (the town, the quests, the cut scenes, the quest table) are made
afresh on every run; everything else in the scene file (the player, the canvas, the cameras, the
clan...) is kept as it stands, so a change made there by hand survives the next run. Python 3
with its standard library only; the same run always writes the same bytes.
"""
import copy
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENE = ROOT / "content" / "scenes" / "CityMode.json"
VILLAGE = ROOT / "content" / "scenes" / "GamePlay.json"
TERRAIN = ROOT / "content" / "terrains" / "City.json"

STREETS = [-90, -45, 0, 45, 90]  # both ways: z of the east-west streets, x of the north-south ones
HALF_STREET = 7.0  # road and pavements
RING = 118.0  # the ring road the traffic drives round
BLOCKS = [-67.5, -22.5, 22.5, 67.5]
PARKS = {"ParkA": (-67.5, 67.5), "ParkB": (22.5, 22.5), "ParkC": (67.5, -67.5), "ParkD": (-22.5, -67.5)}
PLAZA = (22.5, -22.5)  # the square with the fountain, the sausage stand and the market
TERRAIN_SIZE, TERRAIN_HEIGHT, RES = 256.0, 8.0, 129


def r(x):
    return float(round(x, 3)) + 0.0


def v3(x, y, z):
    return [r(x), r(y), r(z)]


def obj(name, pos=None, rot=None, comps=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if pos is not None:
        o["position"] = v3(*pos)
    if rot is not None:
        o["rotation"] = v3(0, rot, 0)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def solid(size, centre_y=None, obstacle=True):
    """A box collider standing on the ground and, for static things, a hole in the nav mesh."""
    cy = size[1] / 2 if centre_y is None else centre_y
    out = [{"type": "BoxCollider", "size": v3(*size), "center": v3(0, cy, 0)}]
    if obstacle:
        out.append({"type": "NavMeshModifier", "area": 0})
    return out


def mesh(name, **kw):
    m = {"type": "MeshRenderer", "mesh": name}
    m.update(kw)
    return m


# ---------------------------------------------------------------- ground

def park_height(x, z):
    """Gentle hills in the parks (a metre at most), flat everywhere else."""
    h = 0.0
    for cx, cz in PARKS.values():
        dx, dz = (x - cx) / 11.0, (z - cz) / 11.0
        d = math.sqrt(dx * dx + dz * dz)
        if d < 1.0:
            # Low mounds off the centre, so the middle of a park (where fights are) stays level.
            for ox, oz in ((-8, 8), (8, 8), (8, -8), (-8, -8)):
                e = math.hypot(x - cx - ox, z - cz - oz) / 6.0
                if e < 1.0:
                    h = max(h, 0.9 * (0.5 + 0.5 * math.cos(math.pi * e)))
    return h


def terrain():
    step = TERRAIN_SIZE / (RES - 1)
    heights = []
    for zi in range(RES):
        for xi in range(RES):
            x, z = -TERRAIN_SIZE / 2 + xi * step, -TERRAIN_SIZE / 2 + zi * step
            heights.append(r(park_height(x, z) / TERRAIN_HEIGHT))
    return {"resolution": RES, "heights": heights}


# ---------------------------------------------------------------- the town

def slab(name, x, z, sx, sz, y, colour):
    return obj(name, (x, 0, z), None,
                [mesh("Cube", center=v3(0, y, 0), size=v3(sx, 0.02, sz), color=v3(*colour))])


def roads():
    """Asphalt and pavements drawn just above the ground, which stays the thing walked on."""
    asphalt, pavement, line = (0.3, 0.31, 0.33), (0.62, 0.6, 0.57), (0.92, 0.9, 0.8)
    out = []
    span = 2 * RING - 10
    for i, c in enumerate(STREETS):
        out.append(slab("PavementEW%d" % (i + 1), 0, c, span, 2 * HALF_STREET, 0.01, pavement))
        out.append(slab("PavementNS%d" % (i + 1), c, 0, 2 * HALF_STREET, span, 0.011, pavement))
        out.append(slab("RoadEW%d" % (i + 1), 0, c, span, 2 * HALF_STREET - 4, 0.02, asphalt))
        out.append(slab("RoadNS%d" % (i + 1), c, 0, 2 * HALF_STREET - 4, span, 0.021, asphalt))
        out.append(slab("LineEW%d" % (i + 1), 0, c, span, 0.15, 0.03, line))
    for i, (x, z, sx, sz) in enumerate(((0, RING, 2 * RING + 10, 10), (0, -RING, 2 * RING + 10, 10),
                                         (RING, 0, 10, 2 * RING + 10), (-RING, 0, 10, 2 * RING + 10))):
        out.append(slab("Ring%d" % (i + 1), x, z, sx, sz, 0.02, asphalt))
    px, pz = PLAZA
    out.append(slab("PlazaStones", px, pz, 31, 31, 0.012, (0.7, 0.66, 0.6)))
    return obj("Roads", children=out)


def buildings():
    out, n = [], 0
    kinds = [("Building", (14, 12.8, 12)), ("BuildingShop", (12, 9.6, 10)), ("BuildingTall", (14, 25.6, 14))]
    for bx in BLOCKS:
        for bz in BLOCKS:
            if (bx, bz) in PARKS.values() or (bx, bz) == PLAZA:
                continue
            for ox, oz in ((-7.5, -7.5), (7.5, -7.5), (-7.5, 7.5), (7.5, 7.5)):
                n += 1
                model, size = kinds[(n * 7 + int(bx) + int(bz)) % 3]
                # Fronts face the nearer east-west street.
                rot = 0 if oz > 0 else 180
                out.append(obj("Building_%02d" % n, (bx + ox, 0, bz + oz), rot,
                               solid(size) + [mesh(model)]))
    # A row of low shops along the outside of the grid, between it and the ring road, in the
    # columns of the blocks so that the streets run through to the ring.
    for x in (-104, -75, -60, -30, -15, 15, 30, 60, 75, 104):
        for side, z in ((0, 105), (1, -105)):
            n += 1
            out.append(obj("Building_%02d" % n, (x, 0, z), 0 if side else 180,
                           solid((12, 9.6, 10)) + [mesh("BuildingShop")]))
    return obj("Buildings", children=out)


def parks():
    out = []
    t = 0
    for name, (cx, cz) in sorted(PARKS.items()):
        kids = []
        # Trees and bushes round the edge, leaving the middle open and gaps on every side.
        for i in range(16):
            a = 2 * math.pi * (i + 0.5) / 16
            if i % 4 == 1:
                continue
            t += 1
            x, z = cx + 13.2 * math.cos(a), cz + 13.2 * math.sin(a)
            kind = "tree" if i % 2 == 0 else "Maple tree"
            kids.append(obj("%s_%02d" % (kind, t), (x, park_height(x, z) - 0.1, z), None,
                            [{"type": "BoxCollider", "size": v3(0.5, 2.4, 0.5), "center": v3(0, 1.2, 0)},
                             {"type": "NavMeshModifier", "area": 0},
                             mesh("Tree" if i % 2 == 0 else "Oak", size=v3(0.8, 0.8, 0.8))]))
        for i, (ox, oz) in enumerate(((-12, 3), (12, -3), (3, 12), (-3, -12))):
            x, z = cx + ox, cz + oz
            kids.append(obj("bush_%s_%d" % (name, i + 1), (x, park_height(x, z), z), None,
                            solid((1.6, 1.0, 1.6)) + [mesh("Bush")]))
        for i, (ox, oz, rot) in enumerate(((-11.5, 0, 90), (11.5, 0, -90), (0, 11.5, 180))):
            kids.append(obj("Bench_%s_%d" % (name, i + 1), (cx + ox, 0, cz + oz), rot,
                            solid((1.8, 0.9, 0.6)) + [mesh("Bench")]))
        kids.append(obj("trash_bin_%s" % name, (cx - 11.5, 0, cz - 2.5), None, solid((0.7, 0.95, 0.7)) + [mesh("TrashBin")]))
        kids.append(obj("Sign_%s" % name, (cx - 14.5, 0, cz - 2.5), None, solid((0.3, 2.5, 0.3)) + [mesh("StreetSign")]))
        kids.append(obj("flowerbed_%s" % name, (cx + 4, 0, cz - 11.5), None, solid((3, 0.4, 1.2)) +
                        [mesh("Cube", center=v3(0, 0.2, 0), size=v3(3, 0.4, 1.2), color=v3(0.75, 0.35, 0.45))]))
        out.append(obj(name, children=kids))
    return obj("Parks", children=out)


def street_furniture():
    out = []
    n = 0
    for z in STREETS:
        for x in range(-100, 101, 15):
            if any(abs(x - sx) < HALF_STREET + 1 for sx in STREETS):
                continue
            n += 1
            side = 1 if (x // 15) % 2 else -1
            out.append(obj("StreetLight_%02d" % n, (x, 0, z + side * 6.2), None,
                           solid((0.3, 4.4, 0.3)) + [mesh("StreetLamp")]))
    # A sign at a corner of every crossing.
    k = 0
    for x in STREETS:
        for z in STREETS:
            k += 1
            out.append(obj("Sign_%02d" % k, (x + 6.2, 0, z + 6.2), None, solid((0.3, 2.5, 0.3)) + [mesh("StreetSign")]))
    # Bins, letter boxes and a drinks machine on the pavements.
    for i, (x, z) in enumerate(((-30, 51.5), (30, -51.5), (60, 6.2), (-60, -6.2), (-75, 96.2), (75, -96.2))):
        out.append(obj("trash_bin_%02d" % (i + 1), (x, 0, z), None, solid((0.7, 0.95, 0.7)) + [mesh("TrashBin")]))
    # The town's welcome board by the ring road, where the main street leaves the grid.
    out.append(obj("welcome_board", (-104, 0, 8), 90, solid((3.2, 2.6, 0.3)) +
                   [mesh("Cube", center=v3(0, 1.9, 0), size=v3(3.2, 1.4, 0.15), color=v3(0.55, 0.4, 0.25)),
                    mesh("Cube", center=v3(0, 0.6, 0), size=v3(0.2, 1.2, 0.2), color=v3(0.45, 0.32, 0.2))]))
    out.append(obj("LetterBox_01", (-12, 0, 6.3), None, solid((0.5, 1.2, 0.5)) +
                   [mesh("Cube", center=v3(0, 0.6, 0), size=v3(0.5, 1.2, 0.5), color=v3(0.8, 0.1, 0.1))]))
    out.append(obj("BeverageMachine_01", (12, 0, -51.3), None, solid((1.0, 1.9, 0.8)) +
                   [mesh("Cube", center=v3(0, 0.95, 0), size=v3(1.0, 1.9, 0.8), color=v3(0.15, 0.3, 0.7))]))
    # The café terrace along the shops of the middle street.
    for i, x in enumerate((-33, -29, -25, -21)):
        out.append(obj("Chair_table_%d" % (i + 1), (x, 0, 50.8), None, solid((1.0, 0.8, 1.0)) + [mesh("CafeTable")]))
    for i, x in enumerate((28, 31)):
        out.append(obj("Crate_%d" % (i + 1), (x, 0, -6.3), None, solid((0.7, 0.6, 0.7)) +
                       [mesh("Cube", center=v3(0, 0.3, 0), size=v3(0.7, 0.6, 0.7), color=v3(0.65, 0.5, 0.3))]))
    return obj("StreetFurniture", children=out)


def parked_cars():
    out = []
    models = ["Car", "Taxi", "Van", "Car"]
    n = 0
    for z in STREETS:
        for x in (-75, -30, 30, 75):
            n += 1
            side = 1 if n % 2 else -1
            model = models[n % 4]
            size = {"Car": (1.9, 1.5, 4.3), "Taxi": (1.9, 1.5, 4.5), "Van": (2.1, 2.2, 5.1)}[model]
            out.append(obj("Vehicle_%s_%02d" % (model, n), (x, 0, z + side * 4.2), 90,
                           solid(size) + [mesh(model)]))
    return obj("ParkedCars", children=out)


def ring_points(inset, clockwise, first):
    pts = [(-inset, inset), (inset, inset), (inset, -inset), (-inset, -inset)]
    if not clockwise:
        pts.reverse()
    return pts[first:] + pts[:first]


def traffic():
    """Cars, taxis, vans and buses round the ring road, clockwise on the outer lane and the other
    way on the inner one; each has its own copy of its lane starting at another corner, so they
    keep their distance."""
    kids = []
    n = 0
    for outer, count, speed in ((True, 4, 9.0), (False, 3, 8.0)):
        inset = RING + (2.5 if outer else -2.5)
        for i in range(count):
            n += 1
            model = ["Bus", "Car", "Taxi", "Van"][n % 4]
            size = {"Bus": (2.6, 3.1, 10.6), "Car": (1.9, 1.5, 4.3), "Taxi": (1.9, 1.5, 4.5), "Van": (2.1, 2.2, 5.1)}[model]
            lane = "Lane%d" % n
            pts = ring_points(inset, outer, i)
            kids.append(obj(lane, comps=[{"type": "WaypointPath", "loop": True, "points": [v3(x, 0, z) for x, z in pts]}]))
            kids.append(obj("Vehicle_%s_moving_%d" % (model, n), (pts[0][0], 0, pts[0][1]), None,
                            [{"type": "BoxCollider", "size": v3(*size), "center": v3(0, size[1] / 2, 0)},
                             {"type": "Rigidbody", "useGravity": False, "isKinematic": True},
                             {"type": "PathMover", "path": "Traffic/" + lane, "speed": speed, "moveOnStart": True},
                             mesh(model)]))
    return obj("Traffic", children=kids)


def pavement_loop(name, cx, cz, half):
    pts = [(cx - half, cz - half), (cx - half, cz + half), (cx + half, cz + half), (cx + half, cz - half)]
    return obj(name, comps=[{"type": "WaypointPath", "loop": True, "points": [v3(x, 0, z) for x, z in pts]}])


def townsfolk():
    """People walking round blocks on the pavements, and the city's own animals about their
    business: pigeons pecking round the parks, cats and rats round the bins. None of them blocks
    the way or takes part in a quest."""
    kids = []
    walks = [((-22.5, 22.5), "Walker", 2.0), ((22.5, -22.5), "Shopkeeper", 1.6), ((67.5, 22.5), "Walker", 1.8),
             ((-67.5, -67.5), "Walker", 1.5), ((-22.5, -22.5), "Shopkeeper", 1.7), ((67.5, 67.5), "Walker", 1.9)]
    for i, ((cx, cz), model, speed) in enumerate(walks):
        path = "Walk%d" % (i + 1)
        kids.append(pavement_loop(path, cx, cz, 16.5))
        kids.append(obj("Person_%d" % (i + 1), (cx - 16.5, 0, cz - 16.5), None,
                        [{"type": "PathMover", "path": "Townsfolk/" + path, "speed": speed, "moveOnStart": True},
                         {"type": "Animator", "controller": "Walker"}],
                        [obj("Body", comps=[mesh(model)])]))
    for i, (name, (cx, cz)) in enumerate(sorted(PARKS.items())):
        path = "Pecking%d" % (i + 1)
        kids.append(pavement_loop(path, cx + 4, cz + 4, 1.5))
        kids.append(obj("Pigeon_%d" % (i + 1), (cx + 2.5, 0, cz + 2.5), None,
                        [{"type": "PathMover", "path": "Townsfolk/" + path, "speed": 0.6, "moveOnStart": True},
                         {"type": "Animation", "clips": [{"name": "Walk", "length": 1.0, "loop": True}],
                          "playAutomatically": True}],
                        [obj("Body", comps=[mesh("Pigeon")])]))
    for i, (cx, cz, model) in enumerate(((-30, 53.5, "Tomcat"), (60, 8.5, "Rat"), (-60, -8.5, "Rat"))):
        path = "Prowl%d" % (i + 1)
        kids.append(obj(path, comps=[{"type": "WaypointPath", "loop": True,
                                      "points": [v3(cx - 3, 0, cz), v3(cx + 3, 0, cz)]}]))
        kids.append(obj("Stray_%s_%d" % (model, i + 1), (cx - 3, 0, cz), None,
                        [{"type": "PathMover", "path": "Townsfolk/" + path, "speed": 1.2, "moveOnStart": True}],
                        [obj("Body", comps=[mesh(model)])]))
    return obj("Townsfolk", children=kids)


def services():
    """Water at the central park's fountain and sausages at the stand beside it."""
    fx, fz = PLAZA
    stalls = [obj("MarketStall_%d" % (i + 1), (fx + dx, 0, fz + 9), 180, solid((3.0, 2.6, 1.4)) + [mesh("MarketStall")])
              for i, dx in enumerate((-8, -3, 3, 8))]
    return obj("Services", children=stalls + [
        obj("Fountain", (fx, 0, fz), None, solid((6, 1.2, 6)) + [mesh("Fountain")],
            [obj("DrinkZone", comps=[{"type": "SphereCollider", "isTrigger": True, "radius": 4.5},
                                     {"type": "ActivateOnCollision", "Objects": ["Canvas/GameBtns/DrinkBtn"],
                                      "activeDistance": 4.5}])]),
        obj("SausageStand", (fx + 7, 0, fz), 0, solid((2.2, 2.4, 1.2)) + [mesh("SausageStand")]),
        obj("Meal", (fx + 7, 0.2, fz - 1.5), None,
            [{"type": "BoxCollider", "size": v3(0.6, 0.4, 0.6)},
             {"type": "Rigidbody", "useGravity": False, "isKinematic": True},
             {"type": "DestroyObjectC", "duration": 600}, mesh("Meal")]),
        obj("EatZone", (fx + 7, 0, fz - 2), None,
            [{"type": "SphereCollider", "isTrigger": True, "radius": 3},
             {"type": "ActivateOnCollision", "Objects": ["Canvas/GameBtns/EatBtn"], "activeDistance": 3}]),
    ])


# ---------------------------------------------------------------- quests

def start(x, z):
    return obj("StartPoint", (x, 0.05, z), 90)


def spot(name, x, z):
    return obj(name, (x, 0, z))


def checkpoint(name, x, z, icon="find", extra=None, body=None):
    kids = [obj("Marker", comps=[{"type": "MinimapMarker", "icon": icon}])]
    if extra:
        kids.append(extra)
    comps = [{"type": "SphereCollider", "isTrigger": True, "radius": 1.5}]
    if body:
        comps.append(mesh(body))
    return obj(name, (x, 0, z), None, comps, kids, tag="CheckPoint")


def reward(name, x, z, body):
    return obj(name, (x, 0, z), None,
               [{"type": "SphereCollider", "isTrigger": True, "radius": 1.5}, mesh(body)],
               [obj("Marker", comps=[{"type": "MinimapMarker", "icon": "reward"}])], tag="Reward", active=False)


def spawner(name, x, z, prefabs, count, rmin=6, rmax=10, delay=0.5):
    return obj(name, (x, 0, z), None,
               [{"type": "SphereCollider", "isTrigger": True, "radius": 30},
                {"type": "SpawnSystem", "enemyPrefab": prefabs, "spawnRadiusMin": rmin, "spawnRadiusMax": rmax,
                 "spawnDelay": delay, "maxEnemies": count, "SpawnerTag": "Enemy", "useTerrain": True}])


class Chain:
    def __init__(self):
        self.roots, self.table, self.racers = [], [], []

    def add(self, children, **q):
        i = len(self.table) + 1
        root = "Quests/Quest%d" % i
        self.roots.append(obj("Quest%d" % i, children=children, active=False))
        row = {"Quest": root, "QuestType": q.pop("kind"), "Dog_StartPoint": root + "/StartPoint"}
        for key in ("QuestObjective", "TargetName", "Targets"):
            row[key] = q.pop(key)
        for key in ("AnimalsInLevel", "AnimalPositions"):
            if key in q:
                row[key] = [root + "/" + p for p in q.pop(key)]
        if "TargetPosition" in q:
            row["TargetPosition"] = root + "/" + q.pop("TargetPosition")
        if "RewardItem" in q:
            row["CanGetReward"] = True
            row["RewardItem"] = root + "/" + q.pop("RewardItem")
        if q.pop("onMap", False):
            row["Isanimalshowonmap"] = True
        assert not q, q
        self.table.append(row)
        for c in children:
            if c.get("template") == "Racer":
                self.racers.append(root + "/" + c["name"])
        return root


def herd(chain, objective, target_name, template, x0, z, spots, pen):
    kids = [start(x0, z), spot("Pen", pen, z)]
    names = []
    for i, (dx, dz) in enumerate(spots):
        kids.append(spot("Spot%d" % (i + 1), x0 + dx, z + dz))
        names.append("Spot%d" % (i + 1))
    kids.append({"template": template, "name": template, "active": False})
    # The kennel stands on the pavement beside the pen, leaving the way into the pen open.
    kids.append(obj("PenMark", (pen, 0, z + 5.2), 180, solid((1.5, 1.6, 1.7)) + [mesh("Kennel")]))
    return chain.add(kids, kind="Herding", QuestObjective=objective, TargetName=target_name, Targets=len(spots),
                     AnimalsInLevel=[template] * len(spots), AnimalPositions=names, TargetPosition="Pen")


def scare(chain, objective, target_name, template, x0, z, spots):
    kids = [start(x0, z)]
    names = []
    for i, (dx, dz) in enumerate(spots):
        kids.append(spot("Spot%d" % (i + 1), x0 + dx, z + dz))
        names.append("Spot%d" % (i + 1))
    kids.append({"template": template, "name": template, "active": False})
    return chain.add(kids, kind="Scare", QuestObjective=objective, TargetName=target_name, Targets=len(spots),
                     AnimalsInLevel=[template] * len(spots), AnimalPositions=names)


def fight(chain, objective, target_name, park, prefabs, count, offset=0.0):
    cx, cz = PARKS[park]
    kids = [start(cx - 6 + offset, cz), spawner("Pack", cx, cz, prefabs, count)]
    return chain.add(kids, kind="Fight", QuestObjective=objective, TargetName=target_name, Targets=count, onMap=True)


def legendary(chain, objective, target_name, park, template, extra=None, reward_item=None):
    cx, cz = PARKS[park]
    root = "Quests/Quest%d" % (len(chain.table) + 1)
    # Named after the target, which is how its death is counted.
    kids = [start(cx - 11, cz),
            obj("LegendZone", (cx + 4, 0, cz), None,
                [{"type": "SphereCollider", "isTrigger": True, "radius": 10},
                 {"type": "ActivateOnCollision", "Objects": [root + "/" + target_name], "activeDistance": 10,
                  "hasLegendaryAnimal": True}]),
            {"template": template, "name": target_name, "position": v3(cx + 6, 0, cz), "rotation": v3(0, -90, 0),
             "active": False}]
    q = dict(kind="Fight", QuestObjective=objective, TargetName=target_name, Targets=1, onMap=True)
    if reward_item:
        kids.append(reward_item)
        q["RewardItem"] = reward_item["name"]
    return chain.add(kids + (extra or []), **q)


def find(chain, objective, target_name, x0, z, offsets, found=None, reward_item=None, body="Bone"):
    kids = [start(x0, z)]
    for i, dx in enumerate(offsets):
        extra = found() if found else None
        kids.append(checkpoint("Spot%d" % (i + 1), x0 + dx, z, extra=extra, body=None if found else body))
    q = dict(kind="Find", QuestObjective=objective, TargetName=target_name, Targets=len(offsets))
    if reward_item:
        kids.append(reward_item)
        q["RewardItem"] = reward_item["name"]
    return chain.add(kids, **q)


def race(chain, objective, x0, z, length, speeds):
    kids = [start(x0, z)]
    for i, (dz, speed) in enumerate(zip((2.6, -2.6), speeds)):
        kids.append(obj("Track%d" % (i + 1), (x0, 0, z + dz), None,
                        [{"type": "WaypointPath", "points": [v3(0, 0, 0), v3(length / 2, 0, 0), v3(length + 2, 0, 0)]}]))
    root = "Quests/Quest%d" % (len(chain.table) + 1)
    for i, (dz, speed) in enumerate(zip((2.6, -2.6), speeds)):
        kids.append({"template": "Racer", "name": "Racer%d" % (i + 1), "position": v3(x0, 0, z + dz),
                     "rotation": v3(0, 90, 0),
                     "overrides": {"PathMover": {"path": root + "/Track%d" % (i + 1), "speed": speed}}})
    kids.append(checkpoint("Finish", x0 + length, z, icon="find"))
    kids.append(obj("FinishBanner", (x0 + length, 0, z), None,
                    [mesh("Cube", center=v3(0, 3.2, 0), size=v3(0.3, 0.8, 9), color=v3(0.9, 0.2, 0.2))],
                    [obj("Pole%d" % (i + 1), (0, 0, side * 4.6), None,
                         [mesh("Cube", center=v3(0, 1.8, 0), size=v3(0.15, 3.6, 0.15), color=v3(0.85, 0.85, 0.85))])
                     for i, side in enumerate((-1, 1))]))
    return chain.add(kids, kind="None", QuestObjective=objective, TargetName="", Targets=0)


def follower():
    return obj("Pup", layer="Creatures",
               comps=[{"type": "FollowPlayer", "enabled": False, "master": "Player/FollowPoint", "WalkSpeed": 3,
                       "RunSpeed": 7}],
               children=[obj("Body", comps=[mesh("Pup")])])


def start_of(root):
    p = next(ch for ch in root["children"] if ch["name"] == "StartPoint")["position"]
    return p[0], p[2]


def goat_guide(x0, z0):
    """The goat a new player herds under the guide's hands, a few steps ahead of the start, and the
    corner of the park she runs back to."""
    root = "Quests/Quest1"
    return [
        obj("GoatPark", (x0 + 24, 0, z0 + 16)),
        {"template": "Goat", "name": "StreetGoat", "position": v3(x0 + 14, 0, z0 + 2), "rotation": v3(0, -90, 0),
         "overrides": {"HerdingAnimal": {"StayIdle": True, "TargetPoint": root + "/GoatPark",
                                         "onHerded": [{"target": root + "/GoatGuide", "op": "Herded"}]}}},
        obj("GoatGuide", comps=[{"type": "GuideForPlayer", "InfoPnl": "Canvas/GuidePnl", "Goat": root + "/StreetGoat",
                                 "Info": [{"animatedHand": "Canvas/GuidePnl/GoatHand",
                                           "infoText": "Canvas/GuidePnl/GoText"},
                                          {"animatedHand": "Canvas/GuideHowlHand",
                                           "infoText": "Canvas/GuidePnl/HowlText"}],
                                 "BtnsToDeactivate": ["Canvas/GameBtns/SitBtn", "Canvas/GameBtns/WagBtn"]}]),
    ]


def pigeon_in_crate():
    return {"template": "Pigeon", "name": "Pigeon"}


def quests():
    c = Chain()
    # 1: a new player's guide to the howl runs over this fight, with a goat strayed from the park.
    fight(c, "Stray dogs have taken over the central park. Drive off three of them.", "Stray dog",
          "ParkB", ["StrayDog"], 3)
    c.roots[-1]["children"] += goat_guide(*start_of(c.roots[-1]))
    # 2
    herd(c, "The cat lady's three kittens slipped out. Howl them home to her porch.", "Kittens",
         "Kitten", -95, 45, [(12, -1.5), (13, 0), (12, 1.5)], -60)
    # 3
    scare(c, "Pigeons are pecking at the café's bread. Creep up and howl them away.", "Pigeons",
          "Pigeon", -95, 0, [(8, -1), (8.5, 0.5), (8, 1.5)])
    # 4
    race(c, "Race the two courier dogs down Harbour Street to the red banner.", -100, -45, 80, (5.0, 5.3))
    # 5: the bones in the dog's mouth are the reward of this place in the chain.
    find(c, "The butcher dropped his bones all along North Street. Sniff out all three.", "Bones",
         -95, 90, (10, 20, 30), reward_item=reward("Parcel", -55, 90, "Bone"))
    # 6
    fight(c, "Rats swarm the south park's bins. Chase off four of them.", "Rat", "ParkC", ["Rat"], 4)
    # 7
    herd(c, "The shelter's pups ran off. Howl all three back to their kennel.", "Pups",
         "Pup", -95, -90, [(12, -1.5), (13, 0), (12, 1.5)], -60)
    # 8: the hat of this place in the chain.
    find(c, "The hatter lost three hat boxes on Park Lane. Find them all.", "Hat boxes",
         5, 45, (10, 20, 30), body="Cube", reward_item=reward("HatBox", 45, 45, "Hat"))
    # 9
    legendary(c, "The Sewer King, a rat the size of a pony, has crawled out by the old park. Bring it down.",
              "Sewer King", "ParkD", "SewerKing")
    # 10
    scare_crates = [checkpoint("Crate%d" % (i + 1), 5 + dx, 0, extra=pigeon_in_crate(), body="Cube")
                    for i, dx in enumerate((10, 18, 26))]
    c.add([start(5, 0)] + scare_crates, kind="Scare",
          QuestObjective="Pigeons nest in the grocer's crates. Run through and flush them all out.",
          # A pigeon flushed from its hiding place counts twice: once for the find, once for its bolt.
          TargetName="Scares", Targets=6)
    # 11
    race(c, "Race the park runners along North Street, east to the banner.", 5, 90, 80, (5.0, 5.4))
    # 12: no herding here: in this place of the chain a howl scatters herds instead.
    fight(c, "Stray dogs and rats have teamed up in the west park. Beat four of them.", "Kills",
          "ParkA", ["StrayDog", "Rat"], 4)
    # 13
    herd(c, "Goats from the city farm are loose on Harbour Street. Howl the three back to the pen.", "Goats",
         "Goat", 5, -45, [(12, -1.5), (13, 0), (12, 1.5)], 40)
    # 14: the meal of this place in the chain.
    find(c, "Three lost wallets lie along South Street. Find them for their owners.", "Wallets",
         5, -90, (10, 20, 30), body="Cube", reward_item=reward("Lunch", 45, -90, "Meal"))
    # 15
    scare(c, "Alley cats are scratching the parked cars. Sneak up and howl them off.", "Cats",
          "Tomcat", -95, 90, [(8, -1), (8.5, 0.5), (8, 1.5)])
    # 16
    fight(c, "A gang of strays is back in the old park. Fight off five of them.", "Kills",
          "ParkD", ["StrayDog", "Rat"], 5)
    # 17
    find(c, "Three puppies hid along Market Street. Find them; they will follow you.", "Puppies",
         -95, 0, (10, 20, 30), found=follower)
    # 18
    race(c, "The city derby: beat the two fastest dogs in town along Park Lane.", -60, 45, 90, (5.2, 5.5))
    # 19
    herd(c, "Sheep for the city show are loose on South Street. Howl the three into the pen.", "Sheep",
         "Sheep", -95, -90, [(12, -1.5), (13, 0), (12, 1.5)], -60)
    # 20: the last quest; the crown of hats is its reward.
    legendary(c, "The Alley King rules the central park. Beat the legendary animal and free the city.",
              "Alley King", "ParkB", "AlleyKing", reward_item=reward("Crown", 22.5 + 10.5, 22.5, "Hat"))
    return c


# ---------------------------------------------------------------- cut scenes

def cut_scene(name, dog_spot, lines, cams):
    kids = [obj("DogSpot", dog_spot[0], dog_spot[1])]
    kids += cams
    dialogues = []
    for line in lines:
        icon, text, cam = (line + (None,))[:3]
        d = {"icon": icon, "Diaglogue": text}
        if cam:
            d["switchCam"] = True
            d["newCam"] = "CutScenes/%s/%s" % (name, cam)
        dialogues.append(d)
    return obj(name, active=False, comps=[{"type": "CutScene", "IconImage": "Canvas/CutScenePanel/Icon",
                                            "DialoguesPnl": "Canvas/CutScenePanel",
                                            "PlayerPosition": "CutScenes/%s/DogSpot" % name,
                                            "DiaglogueFieldl": "Canvas/CutScenePanel/Line",
                                            "Dialogues": dialogues}], children=kids)


def cam(name, pos, rot):
    return obj(name, pos, None, [{"type": "Camera"}], tag="MainCamera", active=False, rotation=v3(*rot))


def person_at(name, model, pos, rot):
    return obj(name, pos, rot, [{"type": "Animator", "controller": "Farmer"}], [obj("Body", comps=[mesh(model)])])


def cut_scenes():
    kittens = cut_scene("Kittens", ((-96, 0.05, 45), 90), [
        ("CatLady", "My kittens! All three got out through the window.", "LadyCam"),
        ("Dog", "Woof?"),
        ("CatLady", "Get behind them and howl. They run from a howl, straight home.", "StreetCam"),
    ], [cam("LadyCam", (-93, 1.7, 41), (5, -15, 0)), cam("StreetCam", (-100, 4, 45), (20, 90, 0))])
    kittens["children"].insert(1, person_at("CatLady", "Shopkeeper", (-95, 0, 48.5), 160))
    sewer = cut_scene("SewerWarning", ((-34, 0.05, -67.5), 90), [
        ("Keeper", "Something huge came up out of the drains last night.", "KeeperCam"),
        ("Keeper", "They call it the Sewer King. Be careful, dog.", "ParkCam"),
        ("Dog", "Grrr..."),
    ], [cam("KeeperCam", (-31, 1.7, -72), (5, -16, 0)), cam("ParkCam", (-40, 5, -67.5), (18, 90, 0))])
    sewer["children"].insert(1, person_at("Keeper", "Walker", (-33, 0, -65), 170))
    thanks = cut_scene("CityThanks", ((28, 0.05, 22.5), 90), [
        ("Mayor", "The Alley King is beaten! The streets are ours again.", "CrowdCam"),
        ("Dog", "Woof! Woof!"),
        ("Mayor", "The whole city thanks you. Take the crown, it is yours.", "CrownCam"),
    ], [cam("CrowdCam", (31, 1.8, 18), (5, -45, 0)), cam("CrownCam", (27, 3, 16), (15, 43, 0))])
    thanks["children"].insert(1, person_at("Mayor", "Shopkeeper", (25.5, 0, 23.5), 100))
    records = [{"id": 1, "UseInLevel": 1, "CutScene": "CutScenes/Kittens"},
               {"id": 2, "UseInLevel": 8, "CutScene": "CutScenes/SewerWarning"},
               {"id": 3, "UseInLevel": 19, "CutScene": "CutScenes/CityThanks", "UseAtLevelEnd": True}]
    return obj("CutScenes", children=[kittens, sewer, thanks]), records


# ---------------------------------------------------------------- the scene

def daily_missions(chain):
    """A daily mission replays one of the chain's first six quests, but the quest's own root stays
    hidden in that mode: each mission gets a copy of its quest's places with the animals set out."""
    missions, racers = [], []
    for k in range(6):
        root, row = copy.deepcopy(chain.roots[k]), chain.table[k]
        old, new = "Quests/Quest%d/" % (k + 1), "DailyMissions/Mission%d/" % k
        kids = {c["name"]: c for c in root["children"]}
        # The new player's goat lesson belongs to the first quest only.
        keep = [c for c in root["children"]
                if c["name"] not in ("StartPoint", "GoatGuide", "StreetGoat", "GoatPark")]
        animals = [p.rsplit("/", 1)[1] for p in row.get("AnimalsInLevel", [])]
        keep = [c for c in keep if c["name"] not in animals]
        for i, (animal, at) in enumerate(zip(animals, row.get("AnimalPositions", []))):
            placed = {"template": kids[animal]["template"], "name": "%s%d" % (animal, i + 1),
                      "position": kids[at.rsplit("/", 1)[1]]["position"]}
            if row["QuestType"] == "Herding":
                placed["overrides"] = {"HerdingAnimal": {"TargetPoint": new + row["TargetPosition"].rsplit("/", 1)[1]}}
            keep.append(placed)
        text = json.dumps(keep).replace(old, new)
        mission = obj("Mission%d" % k, children=json.loads(text), active=False)
        missions.append(mission)
        racers += [new + c["name"] for c in mission["children"] if c.get("template") == "Racer"]
    return obj("DailyMissions", children=missions), racers


def world_edge():
    """Walls nobody sees round the land, so nothing runs or is knocked off the world."""
    half, h = TERRAIN_SIZE / 2 + 1, 20
    sides = [("North", (0, h / 2, half), (2 * half + 4, h, 2)), ("South", (0, h / 2, -half), (2 * half + 4, h, 2)),
             ("East", (half, h / 2, 0), (2, h, 2 * half + 4)), ("West", (-half, h / 2, 0), (2, h, 2 * half + 4))]
    return obj("WorldEdge", children=[obj(n, p, None, [{"type": "BoxCollider", "size": v3(*size)}])
                                      for n, p, size in sides])


OWNED = ["Terrain", "WorldEdge", "Town", "Traffic", "Townsfolk", "Quests", "DailyMissions", "FreeRoamStart", "CutScenes",
         "SoundManager", "Music"]


def main():
    scene = json.loads(SCENE.read_text())
    village = json.loads(VILLAGE.read_text())
    vobjs = {o["name"]: o for o in village["objects"]}
    objs = [o for o in scene["objects"] if o["name"] not in OWNED]
    by_name = {o["name"]: o for o in objs}

    chain = quests()
    missions, mission_racers = daily_missions(chain)
    scenes, records = cut_scenes()
    town = obj("Town", children=[roads(), buildings(), parks(), street_furniture(), parked_cars(), services()])
    made = [
        obj("Terrain", (-TERRAIN_SIZE / 2, 0, -TERRAIN_SIZE / 2), None,
            [{"type": "Terrain", "resolution": RES, "size": v3(TERRAIN_SIZE, TERRAIN_HEIGHT, TERRAIN_SIZE),
              "heightmap": "City"}, {"type": "TerrainCollider"}], layer="Ground"),
        world_edge(), town, traffic(), townsfolk(),
        obj("Quests", children=chain.roots),
        missions,
        # Free roaming starts at the middle crossing, looking down Market Street.
        obj("FreeRoamStart", (0, 0.05, 0), 90),
        scenes,
        obj("SoundManager", comps=[{"type": "AudioSource", "spatial": False},
                                   {"type": "SoundManager", "WoodSound": "impact_wood", "MetalSound": "impact_metal",
                                    "GrassSound": "impact_grass", "BuildingHitSound": "impact_building",
                                    "CarHitSound": "impact_car"}]),
        obj("Music", comps=[{"type": "AudioSource", "clip": "music_city", "loop": True, "playOnAwake": True,
                             "music": True, "spatial": False, "pauseWithTime": False, "volume": 0.5}]),
    ]
    # The terrain goes where the stub had it, before the player; the rest after the managers.
    at = next(i for i, o in enumerate(objs) if o["name"] == "Player")
    objs = objs[:at] + made[:5] + objs[at:] + made[5:]

    # The player eats at the sausage stand.
    player = by_name["Player"]
    for comp in player["components"]:
        if comp["type"] == "GamePlay":
            comp["Eatable"] = "Town/Services/Meal"
    names = [ch["name"] for ch in player.get("children", [])]
    if "Arrow" not in names:
        player["children"].append({"name": "Arrow", "position": v3(0, 2.5, 0), "active": False})
    if "BoneInMouth" not in names:
        player["children"].append(obj("BoneInMouth", (0, 0.55, 0.55), None, [mesh("Bone", size=v3(0.6, 0.6, 0.6))],
                                      active=False))
    if "EatPoint" not in names:
        player["children"].append(obj("EatPoint", (0, 0, 0.9)))

    # The canvas gets the village's cut-scene panel; the briefing's button starts the races.
    canvas = by_name["Canvas"]
    cnames = [ch["name"] for ch in canvas["children"]]
    vc = {ch["name"]: ch for ch in vobjs["Canvas"]["children"]}
    for name in ("CutScenePanel",):
        if name not in cnames:
            at = cnames.index("SettingsPanel") if "SettingsPanel" in cnames else len(cnames)
            canvas["children"].insert(at, copy.deepcopy(vc[name]))
            cnames.insert(at, name)
    if "GetYourReward" not in cnames:
        hint = copy.deepcopy(vc["LegendaryWarning"])
        hint["name"] = "GetYourReward"
        for comp in hint["components"]:
            if comp["type"] == "Text":
                comp["text"] = "Your reward is out: go and fetch it!"
        canvas["children"].insert(cnames.index("LegendaryWarning") + 1, hint)
    for panel in canvas["children"]:
        if panel["name"] != "InstructionPanel":
            continue
        for button in panel["children"]:
            if button["name"] != "OkButton":
                continue
            for comp in button["components"]:
                if comp["type"] == "Button":
                    comp["onClick"] = [{"target": "GameManager", "op": "StartGame"}] + [
                        {"target": path, "op": "StartRacing"} for path in chain.racers + mission_racers]

    qm = next(cmp for cmp in by_name["GameManager"]["components"] if cmp["type"] == "QuestManager")
    qm["Quest"] = chain.table
    qm["CutScenes"] = records
    qm["BoneInMouth"] = ["Player/BoneInMouth"]
    qm["FoodToEat"] = "Quests/Quest14/Lunch"
    qm["PlayerEatPosition"] = "Player/EatPoint"
    qm["GetYourReward"] = "Canvas/GetYourReward"
    qm["FreeMode"] = "FreeRoamStart"
    qm["dialogPnl"] = "Canvas/CutScenePanel"
    qm["dialogueText"] = "Canvas/CutScenePanel/Line"
    # A daily mission replays one of the chain's first six quests (its index is the quest's).
    qm["DailyMissions"] = [
        {"Objective": "Daily mission: beat three stray dogs in the central park.", "TargetName": "Stray dog",
         "EnemyKillInLevel": 3, "MissionReward": 300, "Mission": "DailyMissions/Mission0"},
        {"Objective": "Daily mission: the kittens are out again. Howl them home.", "MissionReward": 200, "Mission": "DailyMissions/Mission1"},
        {"Objective": "Daily mission: howl the pigeons away from the café.", "MissionReward": 200, "Mission": "DailyMissions/Mission2"},
        {"Objective": "Daily mission: race the couriers down Harbour Street.", "MissionReward": 250, "Mission": "DailyMissions/Mission3"},
        {"Objective": "Daily mission: sniff out the butcher's bones on North Street.", "MissionReward": 200, "Mission": "DailyMissions/Mission4"},
        {"Objective": "Daily mission: chase four rats out of the south park.", "TargetName": "Rat",
         "EnemyKillInLevel": 4, "MissionReward": 300, "Mission": "DailyMissions/Mission5"},
    ]
    scene["objects"] = objs
    made = {SCENE: json.dumps(scene, indent=1, ensure_ascii=False) + "\n",
            TERRAIN: json.dumps(terrain(), separators=(",", ":")) + "\n"}
    if "--check" in sys.argv[1:]:
        stale = [p.name for p, text in made.items() if not p.is_file() or p.read_text() != text]
        if stale:
            print("make_city: differs from what tools/make_city.py makes: " + ", ".join(stale))
        return 1 if stale else 0
    for path, text in made.items():
        path.write_text(text)
    print("make_city: wrote %s (%d quests) and %s" % (SCENE.name, len(chain.table), TERRAIN.name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
