#!/usr/bin/env python3
"""Makes the game's low-poly models, content/models/NAME.gltf, from shapes and motions written here.

    tools/make_models.py            writes every model
    tools/make_models.py --check    exits with 1 when a committed file differs from what this makes

Animals are rigs of rigid parts (hips, head, legs, tail...) with node animations named after the
states of the animator controllers that play them (content/animators/*.json, their lengths too)
and after the common set: idle, walk, run, attack, hurt, death, jump, swim. Buildings, trees,
props and items are still models. Files are glTF 2.0 with the buffer embedded, facing +z in
glTF's own right-handed space (+x is the model's left), feet at the origin.

Python 3 with its standard library only; the same run always writes the same bytes.
"""
import base64
import json
import math
import struct
import sys
from pathlib import Path

import models_city
import models_village

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
MODELS = CONTENT / "models"

COMMON_CLIPS = {"idle": 2.0, "walk": 1.0, "run": 0.6, "attack": 0.6, "hurt": 0.4, "death": 1.5,
                "jump": 0.7, "swim": 1.0}


def r6(x):
    return float(round(x, 5)) + 0.0


# ---------------------------------------------------------------- shapes (flat-shaded triangles)

class Shape:
    def __init__(self):
        self.pos, self.nrm = [], []

    def tri(self, a, b, c):
        ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        vx, vy, vz = c[0] - a[0], c[1] - a[1], c[2] - a[2]
        n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
        ln = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
        n = (n[0] / ln, n[1] / ln, n[2] / ln)
        for p in (a, b, c):
            self.pos.append(p)
            self.nrm.append(n)

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def add(self, other):
        self.pos += other.pos
        self.nrm += other.nrm
        return self


def box(sx, sy, sz, c=(0, 0, 0), top=1.0, shift=(0, 0)):
    """A box centred on c; `top` narrows the upper face (tapered), `shift` moves it in x, z."""
    s = Shape()
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    tx, tz = hx * top, hz * top
    b = [(c[0] - hx, c[1] - hy, c[2] - hz), (c[0] + hx, c[1] - hy, c[2] - hz),
         (c[0] + hx, c[1] - hy, c[2] + hz), (c[0] - hx, c[1] - hy, c[2] + hz)]
    t = [(c[0] + shift[0] - tx, c[1] + hy, c[2] + shift[1] - tz), (c[0] + shift[0] + tx, c[1] + hy, c[2] + shift[1] - tz),
         (c[0] + shift[0] + tx, c[1] + hy, c[2] + shift[1] + tz), (c[0] + shift[0] - tx, c[1] + hy, c[2] + shift[1] + tz)]
    s.quad(b[0], b[1], b[2], b[3])
    s.quad(t[3], t[2], t[1], t[0])
    for i in range(4):
        j = (i + 1) % 4
        s.quad(b[j], b[i], t[i], t[j])
    return s


def ball(rx, ry, rz, c=(0, 0, 0), rings=4, segments=6):
    s = Shape()

    def p(i, j):
        phi = math.pi * i / rings - math.pi / 2
        th = 2 * math.pi * j / segments
        return (c[0] + rx * math.cos(phi) * math.cos(th), c[1] + ry * math.sin(phi), c[2] + rz * math.cos(phi) * math.sin(th))

    for i in range(rings):
        for j in range(segments):
            a, b, cc, d = p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j)
            if i == 0:
                s.tri(a, cc, d)
            elif i == rings - 1:
                s.tri(a, b, d)
            else:
                s.tri(a, b, cc)
                s.tri(a, cc, d)
    return s


def column(r0, r1, h, c=(0, 0, 0), segments=6, axis="y"):
    """A tapered cylinder from c along +axis (cone when r1 is 0), capped."""
    s = Shape()

    def at(r, a, y):
        u, v = r * math.cos(a), r * math.sin(a)
        if axis == "y":
            return (c[0] + u, c[1] + y, c[2] + v)
        if axis == "z":
            return (c[0] + u, c[1] + v, c[2] + y)
        return (c[0] + y, c[1] + u, c[2] + v)

    for j in range(segments):
        a0, a1 = 2 * math.pi * j / segments, 2 * math.pi * (j + 1) / segments
        b0, b1, t0, t1 = at(r0, a0, 0), at(r0, a1, 0), at(r1, a0, h), at(r1, a1, h)
        if r1 > 0:
            s.quad(b0, t0, t1, b1)
            s.tri(at(0, 0, h), t1, t0)
        else:
            s.tri(b0, t0, b1)
        s.tri(at(0, 0, 0), b0, b1)
    return s


def prism(sx, sy, sz, c=(0, 0, 0)):
    """A roof: a triangular prism along z, ridge at the top."""
    s = Shape()
    hx, hz = sx / 2, sz / 2
    l0, r0, t0 = (c[0] - hx, c[1], c[2] - hz), (c[0] + hx, c[1], c[2] - hz), (c[0], c[1] + sy, c[2] - hz)
    l1, r1, t1 = (c[0] - hx, c[1], c[2] + hz), (c[0] + hx, c[1], c[2] + hz), (c[0], c[1] + sy, c[2] + hz)
    s.tri(l0, t0, r0)
    s.tri(l1, r1, t1)
    s.quad(l0, l1, t1, t0)
    s.quad(r0, t0, t1, r1)
    s.quad(l0, r0, r1, l1)
    return s


# ---------------------------------------------------------------- glTF writing

class Model:
    def __init__(self, name):
        self.name = name
        self.nodes = []  # dicts: name, t, children, shape, colour
        self.anims = []
        self.index = {}

    def node(self, name, parent=None, t=(0, 0, 0), shape=None, colour=(1, 1, 1)):
        self.index[name] = len(self.nodes)
        self.nodes.append({"name": name, "t": t, "children": [], "shape": shape, "colour": colour})
        if parent is not None:
            self.nodes[self.index[parent]]["children"].append(self.index[name])
        return name

    def rest(self, name):
        return self.nodes[self.index[name]]["t"]

    def write(self):
        blob = bytearray()
        views, accessors, meshes = [], [], []

        def put(values, fmt, count, kind, minmax=False, target=None):
            while len(blob) % 4:
                blob.append(0)
            start = len(blob)
            blob.extend(struct.pack("<%d%s" % (len(values), fmt), *values))
            view = {"buffer": 0, "byteOffset": start, "byteLength": len(blob) - start}
            if target:
                view["target"] = target
            views.append(view)
            acc = {"bufferView": len(views) - 1, "componentType": 5126 if fmt == "f" else 5125,
                   "count": count, "type": kind}
            if minmax:
                width = {"VEC3": 3, "VEC4": 4, "SCALAR": 1}[kind]
                acc["min"] = [min(values[i::width]) for i in range(width)]
                acc["max"] = [max(values[i::width]) for i in range(width)]
            accessors.append(acc)
            return len(accessors) - 1

        nodes = []
        for n in self.nodes:
            out = {"name": n["name"]}
            if any(n["t"]):
                out["translation"] = [r6(v) for v in n["t"]]
            if n["children"]:
                out["children"] = n["children"]
            if n["shape"] is not None:
                shape = n["shape"]
                pos = [r6(v) for p in shape.pos for v in p]
                nrm = [r6(v) for p in shape.nrm for v in p]
                col = [r6(v) for _ in shape.pos for v in n["colour"]]
                count = len(shape.pos)
                prim = {"attributes": {"POSITION": put(pos, "f", count, "VEC3", True, 34962),
                                       "NORMAL": put(nrm, "f", count, "VEC3", False, 34962),
                                       "COLOR_0": put(col, "f", count, "VEC3", False, 34962)}}
                meshes.append({"name": n["name"], "primitives": [prim]})
                out["mesh"] = len(meshes) - 1
            nodes.append(out)
        animations = []
        for name, channels in self.anims:
            samplers, chans = [], []
            for node, path, times, values in channels:
                width = 4 if path == "rotation" else 3
                inp = put([r6(t) for t in times], "f", len(times), "SCALAR", True)
                outp = put([r6(v) for val in values for v in val], "f", len(times), "VEC4" if width == 4 else "VEC3")
                samplers.append({"input": inp, "output": outp, "interpolation": "LINEAR"})
                chans.append({"sampler": len(samplers) - 1, "target": {"node": self.index[node], "path": path}})
            animations.append({"name": name, "samplers": samplers, "channels": chans})
        gltf = {"asset": {"version": "2.0", "generator": "tools/make_models.py"},
                "scene": 0, "scenes": [{"name": self.name, "nodes": [0]}], "nodes": nodes, "meshes": meshes}
        if animations:
            gltf["animations"] = animations
        gltf["accessors"] = accessors
        gltf["bufferViews"] = views
        gltf["buffers"] = [{"byteLength": len(blob),
                            "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}]
        return json.dumps(gltf, indent=1) + "\n"


def quat(ex=0.0, ey=0.0, ez=0.0):
    """Degrees about x, then y, then z (applied in that order), as glTF's x, y, z, w."""
    def axis(a, v):
        h = math.radians(a) / 2
        return (v[0] * math.sin(h), v[1] * math.sin(h), v[2] * math.sin(h), math.cos(h))

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)

    return mul(axis(ez, (0, 0, 1)), mul(axis(ey, (0, 1, 0)), axis(ex, (1, 0, 0))))


# ---------------------------------------------------------------- animals

def quadruped(name, size, colour, accent, kind="dog"):
    """A four-legged animal about `size` times a dog (shoulder 0.9 m), facing +z."""
    m = Model(name)
    k = size
    leg = 0.42 * k
    hip_y = leg + 0.2 * k
    m.node("Root")
    if kind == "sheep":
        torso = ball(0.3 * k, 0.26 * k, 0.52 * k, segments=8)
    elif kind == "bear":
        torso = ball(0.34 * k, 0.3 * k, 0.55 * k, segments=8)
    elif kind == "badger":
        torso = box(0.46 * k, 0.3 * k, 0.95 * k, top=0.75)
    else:
        torso = box(0.36 * k, 0.34 * k, 1.0 * k, top=0.8).add(box(0.34 * k, 0.1 * k, 0.3 * k, (0, 0.2 * k, 0.3 * k), top=0.6))
    m.node("Hips", "Root", (0, hip_y, 0), torso, colour)
    head_t = (0, 0.24 * k, 0.5 * k)
    if kind in ("sheep", "goat"):
        head = box(0.24 * k, 0.26 * k, 0.3 * k, (0, 0, 0.08 * k), top=0.8)
    elif kind == "bear":
        head = ball(0.22 * k, 0.2 * k, 0.22 * k, (0, 0, 0.08 * k))
    else:
        head = box(0.3 * k, 0.28 * k, 0.3 * k, (0, 0, 0.06 * k), top=0.85)
    m.node("Head", "Hips", head_t, head, accent if kind == "sheep" else colour)
    snout_len = {"wolf": 0.26, "dog": 0.2, "bear": 0.14, "badger": 0.22}.get(kind, 0.16) * k
    m.node("Snout", "Head", (0, -0.04 * k, 0.22 * k),
           box(0.15 * k, 0.13 * k, snout_len, (0, 0, snout_len / 2), top=0.8), accent)
    m.node("Nose", "Snout", (0, 0.02 * k, snout_len), box(0.06 * k, 0.05 * k, 0.04 * k), (0.08, 0.06, 0.06))
    if kind == "bear":
        ear = ball(0.06 * k, 0.06 * k, 0.03 * k)
    elif kind in ("sheep", "goat"):
        ear = box(0.14 * k, 0.04 * k, 0.06 * k)
    else:
        ear = column(0.06 * k, 0.0, (0.2 if kind == "wolf" else 0.14) * k, segments=4)
    for side, sx in (("L", 1), ("R", -1)):
        off = 0.16 * k if kind in ("sheep", "goat") else 0.09 * k
        m.node("Ear" + side, "Head", (sx * off, 0.13 * k, 0.02 * k), ear, accent if kind != "sheep" else colour)
        m.node("Eye" + side, "Head", (sx * 0.09 * k, 0.05 * k, 0.2 * k), box(0.04 * k, 0.04 * k, 0.02 * k), (0.05, 0.04, 0.04))
    if kind == "goat":
        for side, sx in (("L", 1), ("R", -1)):
            m.node("Horn" + side, "Head", (sx * 0.07 * k, 0.14 * k, -0.02 * k),
                   column(0.04 * k, 0.0, 0.24 * k, segments=4), (0.75, 0.7, 0.6))
    if kind == "badger":
        m.node("Stripe", "Head", (0, 0.14 * k, 0.05 * k), box(0.08 * k, 0.02 * k, 0.3 * k), (0.95, 0.95, 0.92))
    tail_len = {"wolf": 0.45, "dog": 0.38, "bear": 0.1, "sheep": 0.14, "goat": 0.12, "badger": 0.16}.get(kind, 0.3) * k
    tail_r = {"wolf": 0.07, "bear": 0.07, "sheep": 0.07}.get(kind, 0.045) * k
    # Pointing back (-z): a positive turn about x lifts it.
    m.node("Tail", "Hips", (0, 0.1 * k, -0.48 * k), column(tail_r, tail_r * 0.4, -tail_len, axis="z", segments=5), colour)
    legw = {"bear": 0.17, "badger": 0.12, "sheep": 0.1}.get(kind, 0.11) * k
    for leg_name, x, z in (("LegFL", 1, 1), ("LegFR", -1, 1), ("LegBL", 1, -1), ("LegBR", -1, -1)):
        shape = box(legw, hip_y, legw, (0, -hip_y / 2, 0), top=1.15)
        shape.add(box(legw * 1.15, 0.06 * k, legw * 1.4, (0, -hip_y + 0.03 * k, 0.02 * k)))
        m.node(leg_name, "Hips", (x * 0.13 * k, -0.02 * k, z * 0.36 * k), shape, accent if kind != "bear" else colour)
    return m


def keys(length, n, f):
    """n + 1 keys over `length` seconds of f(phase 0..1)."""
    times = [length * i / n for i in range(n + 1)]
    return times, [f(i / n) for i in range(n + 1)]


def animate(m, name, motion, length):
    """Adds clip `name` of a motion kind to a quadruped."""
    k = m.rest("Hips")[1] / (0.62)  # the animal's size against a dog's hips
    hips = m.rest("Hips")
    head = m.rest("Head")
    sin, cos, tau = math.sin, math.cos, 2 * math.pi
    ch = []

    def rot(node, f, n=8):
        t, v = keys(length, n, lambda p: quat(*f(p)))
        ch.append((node, "rotation", t, v))

    def move(node, f, n=8):
        base = m.rest(node)
        t, v = keys(length, n, lambda p: tuple(b + d for b, d in zip(base, f(p))))
        ch.append((node, "translation", t, v))

    legs = ("LegFL", "LegFR", "LegBL", "LegBR")
    if motion == "idle":
        move("Hips", lambda p: (0, 0.012 * k * sin(tau * p), 0))
        rot("Head", lambda p: (4 * sin(tau * p), 6 * sin(tau * p / 1), 0))
        rot("Tail", lambda p: (25, 20 * sin(tau * p * 2), 0))
    elif motion in ("walk", "run", "swim"):
        amp = {"walk": 26, "run": 48, "swim": 38}[motion]
        phase = {"walk": (0, 0.5, 0.5, 0), "run": (0, 0.1, 0.5, 0.6), "swim": (0, 0.5, 0.5, 0)}[motion]
        for leg, ph in zip(legs, phase):
            rot(leg, lambda p, ph=ph: (amp * sin(tau * (p + ph)), 0, 0), 12)
        bob = {"walk": 0.025, "run": 0.07, "swim": 0.01}[motion] * k
        sink = -0.45 * hips[1] if motion == "swim" else 0
        move("Hips", lambda p: (0, sink + bob * abs(sin(tau * p)), 0), 12)
        if motion == "run":
            rot("Hips", lambda p: (6 * sin(tau * p), 0, 0), 12)
        rot("Head", lambda p: (-20 if motion == "swim" else 4 * sin(2 * tau * p), 0, 0), 12)
        rot("Tail", lambda p: (35 if motion != "walk" else 20, 15 * sin(tau * p), 0), 12)
    elif motion in ("attack", "lunge"):
        reach = 0.14 * k if motion == "attack" else 0.3 * k

        def thrust(p):
            return sin(math.pi * min(1, p / 0.6)) if p < 0.6 else 0

        move("Head", lambda p: (0, -0.05 * k * thrust(p), reach * thrust(p)))
        rot("Head", lambda p: (18 * thrust(p), 0, 0))
        rot("Hips", lambda p: (8 * thrust(p), 0, 0))
        if motion == "lunge":
            move("Hips", lambda p: (0, 0.12 * k * thrust(p), 0.35 * k * thrust(p)))
            for leg in legs[:2]:
                rot(leg, lambda p: (-50 * thrust(p), 0, 0))
        rot("Snout", lambda p: (-10 * thrust(p), 0, 0))
    elif motion == "hurt":
        def hit(p):
            return sin(math.pi * p)

        move("Hips", lambda p: (0, 0, -0.12 * k * hit(p)))
        rot("Hips", lambda p: (-12 * hit(p), 0, 6 * hit(p)))
        rot("Head", lambda p: (-25 * hit(p), 10 * hit(p), 0))
    elif motion == "death":
        def fall(p):
            return min(1, p / 0.6) ** 2

        move("Hips", lambda p: (0, -(hips[1] - 0.2 * k) * fall(p), 0))
        rot("Hips", lambda p: (0, 0, 88 * fall(p)))
        rot("Head", lambda p: (25 * fall(p), 0, 0))
        for i, leg in enumerate(legs):
            rot(leg, lambda p, i=i: ((-20 if i < 2 else 20) * fall(p), 0, 0))
    elif motion == "jump":
        move("Hips", lambda p: (0, 0.7 * k * sin(math.pi * p), 0.1 * k * sin(math.pi * p)))
        rot("Hips", lambda p: (-15 * cos(math.pi * p), 0, 0))
        for i, leg in enumerate(legs):
            rot(leg, lambda p, i=i: ((-60 if i < 2 else 50) * sin(math.pi * p), 0, 0))
        rot("Tail", lambda p: (40, 0, 0))
    elif motion == "howl":
        def up(p):
            return min(1, p / 0.25) if p < 0.85 else (1 - p) / 0.15

        rot("Head", lambda p: (-50 * up(p), 0, 0))
        rot("Hips", lambda p: (-12 * up(p), 0, 0))
        rot("Snout", lambda p: (-8 * up(p), 0, 0))
    elif motion == "eat":
        rot("Head", lambda p: (48 + 8 * sin(2 * tau * p), 0, 0))
        rot("Hips", lambda p: (8, 0, 0))
        rot("Tail", lambda p: (20, 25 * sin(tau * p), 0))
    elif motion == "sit":
        def down(p):
            return min(1, p / 0.3)

        rot("Hips", lambda p: (-30 * down(p), 0, 0))
        move("Hips", lambda p: (0, -0.14 * k * down(p), -0.1 * k * down(p)))
        for leg in legs[:2]:
            rot(leg, lambda p: (30 * down(p), 0, 0))
        for leg in legs[2:]:
            rot(leg, lambda p: (-60 * down(p), 0, 0))
        rot("Head", lambda p: (20 * down(p), 0, 0))
    elif motion == "wag":
        rot("Tail", lambda p: (45, 40 * sin(3 * tau * p), 0), 24)
        rot("Hips", lambda p: (0, 5 * sin(3 * tau * p), 0), 24)
        rot("Head", lambda p: (-10, 0, 8 * sin(tau * p)))
    elif motion == "cast":
        def rear(p):
            return sin(math.pi * p)

        rot("Hips", lambda p: (-30 * rear(p), 0, 0))
        move("Hips", lambda p: (0, 0.15 * k * rear(p), 0))
        for leg in legs[:2]:
            rot(leg, lambda p: (-70 * rear(p), 0, 0))
        rot("Head", lambda p: (-30 * rear(p), 0, 0))
    m.anims.append((name, ch))


MOTIONS = {"idle": "idle", "walk": "walk", "run": "run", "move": "run", "swim": "swim", "attack": "attack",
           "bite": "attack", "bite1": "attack", "bite2": "attack", "bite3": "lunge", "lunge": "lunge",
           "hurt": "hurt", "hit": "hurt", "death": "death", "die": "death", "jump": "jump", "howl": "howl",
           "eat": "eat", "sit": "sit", "wag": "wag", "cast": "cast"}


def animator_states(name):
    """(state, length) of an animator controller of the content, in file order."""
    d = json.loads((CONTENT / "animators" / (name + ".json")).read_text())
    out = []
    for layer in d.get("layers", [d]):
        for s in layer.get("states", []):
            out.append((s["name"], float(s.get("length", 1.0))))
    return out


def animal(name, size, colour, accent, kind, animators):
    m = quadruped(name, size, colour, accent, kind)
    clips = dict(COMMON_CLIPS)
    for a in animators:
        for state, length in animator_states(a):
            clips[state] = length
    for clip, length in clips.items():
        animate(m, clip, MOTIONS.get(clip.lower(), "idle"), length)
    return m


# ---------------------------------------------------------------- people

def person(name, shirt, trousers, skin=(0.9, 0.72, 0.58), hat_colour=(0.88, 0.76, 0.44)):
    """A villager about 1.75 m tall, facing +z: legs and arms swing from hips and shoulders."""
    m = Model(name)
    m.node("Root")
    m.node("Hips", "Root", (0, 0.9, 0), box(0.34, 0.18, 0.2), trousers)
    m.node("Chest", "Hips", (0, 0.09, 0), box(0.38, 0.5, 0.22, (0, 0.25, 0), top=1.1), shirt)
    m.node("Head", "Chest", (0, 0.52, 0), box(0.2, 0.24, 0.22, (0, 0.14, 0), top=0.9), skin)
    m.node("Nose", "Head", (0, 0.12, 0.11), box(0.04, 0.05, 0.05, (0, 0, 0.02)), (0.82, 0.6, 0.48))
    for side, sx in (("L", 1), ("R", -1)):
        m.node("Eye" + side, "Head", (sx * 0.05, 0.17, 0.11), box(0.03, 0.03, 0.01), (0.1, 0.08, 0.06))
    m.node("Hat", "Head", (0, 0.26, 0), column(0.22, 0.21, 0.03, segments=8).add(
        column(0.12, 0.1, 0.12, (0, 0.03, 0), segments=8)), hat_colour)
    for side, sx in (("L", 1), ("R", -1)):
        arm = box(0.09, 0.56, 0.09, (0, -0.28, 0), top=1.1)
        m.node("Arm" + side, "Chest", (sx * 0.24, 0.46, 0), arm, shirt)
        m.node("Hand" + side, "Arm" + side, (0, -0.58, 0), box(0.08, 0.09, 0.08), skin)
        leg = box(0.13, 0.86, 0.14, (0, -0.43, 0), top=1.1).add(box(0.13, 0.06, 0.24, (0, -0.87, 0.04)))
        m.node("Leg" + side, "Hips", (sx * 0.1, -0.04, 0), leg, trousers)
    return m


def animate_person(m, name, motion, length):
    sin, tau = math.sin, 2 * math.pi
    ch = []

    def rot(node, f, n=8):
        t, v = keys(length, n, lambda p: quat(*f(p)))
        ch.append((node, "rotation", t, v))

    def move(node, f, n=8):
        base = m.rest(node)
        t, v = keys(length, n, lambda p: tuple(b + d for b, d in zip(base, f(p))))
        ch.append((node, "translation", t, v))

    if motion in ("walk", "run", "swim"):
        amp = {"walk": 28, "run": 50, "swim": 40}[motion]
        for side, ph in (("L", 0), ("R", 0.5)):
            rot("Leg" + side, lambda p, ph=ph: (amp * sin(tau * (p + ph)), 0, 0), 12)
            rot("Arm" + side, lambda p, ph=ph: (-amp * 0.8 * sin(tau * (p + ph)), 0, 0), 12)
        bob = {"walk": 0.03, "run": 0.06, "swim": 0.0}[motion]
        move("Hips", lambda p: (0, (-0.7 if motion == "swim" else 0) + bob * abs(sin(tau * p)), 0), 12)
        if motion == "run":
            rot("Chest", lambda p: (12, 0, 0))
    elif motion in ("attack", "lunge"):
        rot("ArmR", lambda p: (-120 * sin(math.pi * p), 0, 0))
        rot("Chest", lambda p: (10 * sin(math.pi * p), -15 * sin(math.pi * p), 0))
    elif motion == "hurt":
        rot("Chest", lambda p: (-15 * sin(math.pi * p), 0, 0))
        rot("Head", lambda p: (-20 * sin(math.pi * p), 0, 0))
    elif motion == "death":
        def fall(p):
            return min(1, p / 0.6) ** 2

        rot("Hips", lambda p: (-85 * fall(p), 0, 0))
        move("Hips", lambda p: (0, -0.78 * fall(p), -0.2 * fall(p)))
    elif motion == "jump":
        move("Hips", lambda p: (0, 0.45 * sin(math.pi * p), 0))
        for side in ("L", "R"):
            rot("Leg" + side, lambda p: (-35 * sin(math.pi * p), 0, 0))
            rot("Arm" + side, lambda p: (-150 * sin(math.pi * p), 0, 0))
    elif motion == "talk":
        rot("ArmR", lambda p: (-50 - 20 * sin(2 * tau * p), 0, -15))
        rot("Head", lambda p: (5 * sin(3 * tau * p), 10 * sin(tau * p), 0), 12)
    else:  # idle
        rot("Chest", lambda p: (2 * sin(tau * p), 0, 0))
        rot("Head", lambda p: (0, 12 * sin(tau * p), 0))
        for side, sx in (("L", 1), ("R", -1)):
            rot("Arm" + side, lambda p, sx=sx: (3 * sin(tau * p), 0, sx * 4))
    m.anims.append((name, ch))


def villager(name, shirt, trousers, animators, **kw):
    m = person(name, shirt, trousers, **kw)
    clips = dict(COMMON_CLIPS)
    for a in animators:
        for state, length in animator_states(a):
            clips[state] = length
    for clip, length in clips.items():
        animate_person(m, clip, clip.lower() if clip.lower() in ("walk", "run", "swim", "attack", "hurt", "death",
                                                                 "jump", "talk") else "idle", length)
    return m


# ---------------------------------------------------------------- buildings, trees, props, items

def still(name, parts):
    m = Model(name)
    m.node("Root")
    for i, (part, shape, colour) in enumerate(parts):
        m.node(part, "Root", (0, 0, 0), shape, colour)
    return m


def house():
    wall, roof, wood, glass = (0.8, 0.72, 0.6), (0.62, 0.25, 0.18), (0.42, 0.27, 0.16), (0.55, 0.7, 0.8)
    parts = [("Walls", box(6, 3.2, 5, (0, 1.6, 0)), wall),
             ("Roof", prism(6.8, 2.2, 5.8, (0, 3.2, 0)), roof),
             ("Chimney", box(0.6, 1.4, 0.6, (1.8, 4.3, -1.0)), (0.5, 0.45, 0.42)),
             ("Door", box(1.1, 2.0, 0.1, (0, 1.0, 2.52)), wood)]
    win = Shape()
    for x in (-1.9, 1.9):
        win.add(box(1.0, 0.9, 0.08, (x, 1.9, 2.52)))
    for z in (-1.2, 1.2):
        win.add(box(0.08, 0.9, 1.0, (3.02, 1.9, z))).add(box(0.08, 0.9, 1.0, (-3.02, 1.9, z)))
    parts.append(("Windows", win, glass))
    return still("House", parts)


def tree():
    crown = column(1.45, 0.0, 2.8, (0, 1.6, 0), segments=7)
    crown.add(column(1.15, 0.0, 2.4, (0, 3.0, 0), segments=7)).add(column(0.8, 0.0, 2.0, (0, 4.3, 0), segments=7))
    return still("Tree", [("Trunk", column(0.22, 0.17, 2.2, segments=6), (0.42, 0.3, 0.2)),
                          ("Crown", crown, (0.2, 0.42, 0.2))])


def oak():
    crown = ball(2.4, 1.9, 2.4, (0, 4.6, 0), rings=5, segments=8).add(ball(1.5, 1.3, 1.5, (1.3, 5.6, 0.6), rings=4))
    return still("Oak", [("Trunk", column(0.45, 0.3, 3.6, segments=7), (0.38, 0.27, 0.18)),
                         ("Crown", crown, (0.25, 0.45, 0.18))])


def fence_post():
    return still("FencePost", [("Post", box(0.15, 1.0, 0.15, (0, 0.5, 0), top=0.8), (0.55, 0.4, 0.26))])


def fence_rail():
    # One metre along x; scaled to the rail's length where it is placed.
    return still("FenceRail", [("Rails", box(1, 0.1, 0.08, (0, 0.75, 0)).add(box(1, 0.08, 0.06, (0, 0.4, 0))),
                                (0.55, 0.4, 0.26))])


def garden_wall():
    stones = Shape()
    for i in range(5):
        stones.add(box(0.5, 0.5, 2.0, (0, -1.75 + i * 0.02, -4 + i * 2.0), top=0.95))
    return still("GardenWall", [("Wall", box(0.5, 4, 10, top=0.9), (0.6, 0.58, 0.55)),
                                ("Footing", stones, (0.45, 0.44, 0.42))])


def raft():
    logs = Shape()
    for i in range(6):
        logs.add(column(0.5, 0.5, 6, (-3, 0, -2.5 + i * 1.0), segments=6, axis="x"))
    return still("Raft", [("Logs", logs, (0.55, 0.4, 0.25)),
                          ("Ties", box(0.3, 1.1, 6.2, (-2.2, 0, 0)).add(box(0.3, 1.1, 6.2, (2.2, 0, 0))), (0.35, 0.25, 0.15))])


def trough():
    return still("WaterTrough", [("Trough", box(1.5, 0.6, 0.6, (0, 0.3, 0), top=1.1), (0.5, 0.38, 0.24)),
                                 ("Water", box(1.35, 0.04, 0.45, (0, 0.55, 0)), (0.3, 0.55, 0.85))])


def meal():
    return still("Meal", [("Bowl", column(0.3, 0.26, 0.15, (0, -0.2, 0), segments=8), (0.75, 0.2, 0.18)),
                          ("Food", ball(0.24, 0.1, 0.24, (0, -0.04, 0), rings=3, segments=8), (0.6, 0.4, 0.2))])


def bone():
    b = column(0.05, 0.05, 0.5, (-0.25, 0.1, 0), segments=5, axis="x")
    for x in (-0.27, 0.27):
        for z in (-0.05, 0.05):
            b.add(ball(0.07, 0.07, 0.07, (x, 0.1, z), rings=3, segments=5))
    return still("Bone", [("Bone", b, (0.94, 0.92, 0.85)),
                          ("Mound", ball(0.6, 0.15, 0.6, rings=3, segments=8), (0.45, 0.33, 0.22))])


def straw_hat():
    return still("StrawHat", [("Brim", column(0.45, 0.42, 0.04, segments=10), (0.9, 0.78, 0.45)),
                              ("Crown", column(0.22, 0.18, 0.2, (0, 0.04, 0), segments=10), (0.85, 0.72, 0.4)),
                              ("Band", column(0.225, 0.22, 0.05, (0, 0.05, 0), segments=10), (0.7, 0.2, 0.15))])


def hat(name, colour, band):
    # Worn on a dog's head: sized for it, sitting at the origin.
    return still(name, [("Brim", column(0.2, 0.19, 0.02, segments=8), colour),
                        ("Crown", column(0.12, 0.1, 0.14, (0, 0.02, 0), segments=8), colour),
                        ("Band", column(0.122, 0.118, 0.03, (0, 0.03, 0), segments=8), band)])


def pond():
    # Ten metres across, the water a hand above the ground at the object's origin.
    water = column(5.2, 5.2, 0.02, (0, 0, 0), segments=12)
    rim = Shape()
    for i in range(16):
        a = 2 * math.pi * i / 16
        rim.add(ball(0.55, 0.25, 0.4, (5.3 * math.cos(a), 0.02, 5.3 * math.sin(a)), rings=3, segments=5))
    return still("Pond", [("Water", water, (0.25, 0.5, 0.8)), ("Rim", rim, (0.55, 0.53, 0.5))])


def haystack():
    # Two metres wide, two high and five long, standing on the ground.
    hay = box(2.0, 1.3, 5.0, (0, 0.65, 0), top=0.85).add(prism(1.7, 0.7, 4.6, (0, 1.3, 0)))
    straws = Shape()
    for i in range(5):
        straws.add(box(0.05, 0.05, 0.5, (-0.7 + i * 0.35, 1.1 + (i % 2) * 0.2, 2.45)))
    return still("Haystack", [("Hay", hay, (0.86, 0.73, 0.34)), ("Straws", straws, (0.95, 0.85, 0.45))])


def cabbage():
    leaves = ball(0.3, 0.24, 0.3, (0, 0.22, 0), rings=4, segments=7)
    leaves.add(ball(0.2, 0.18, 0.2, (0, 0.32, 0), rings=3, segments=6))
    return still("Cabbage", [("Leaves", leaves, (0.45, 0.7, 0.3))])


def glasses():
    g = box(0.09, 0.06, 0.015, (0.06, 0, 0)).add(box(0.09, 0.06, 0.015, (-0.06, 0, 0))).add(box(0.04, 0.012, 0.01))
    return still("Glasses", [("Lenses", g, (0.08, 0.08, 0.1))])


def models():
    out = [
        animal("Dog", 1.0, (0.76, 0.53, 0.31), (0.47, 0.31, 0.18), "dog", ["Dog", "Hound"]),
        animal("Wolf", 1.05, (0.5, 0.5, 0.52), (0.3, 0.3, 0.33), "wolf", ["Wolf"]),
        animal("Bear", 1.8, (0.35, 0.22, 0.12), (0.22, 0.14, 0.08), "bear", ["Wolf"]),
        animal("Badger", 0.65, (0.35, 0.35, 0.35), (0.9, 0.9, 0.9), "badger", ["Hound"]),
        animal("Sheep", 0.95, (0.95, 0.95, 0.92), (0.2, 0.2, 0.2), "sheep", ["Creature"]),
        animal("Cat", 0.5, (0.85, 0.55, 0.3), (0.95, 0.9, 0.85), "cat", []),
        animal("Goat", 0.95, (0.85, 0.82, 0.75), (0.45, 0.4, 0.35), "goat", ["Creature"]),
        villager("Farmer", (0.35, 0.5, 0.7), (0.4, 0.32, 0.22), ["Farmer"]),
        house(), tree(), cabbage(), pond(), haystack(), oak(), fence_post(), fence_rail(), garden_wall(), raft(), trough(), meal(), bone(),
        straw_hat(), hat("Hat", (0.25, 0.3, 0.6), (0.9, 0.8, 0.3)), glasses(),
    ]
    out += models_city.models(sys.modules[__name__])
    out += models_village.models(sys.modules[__name__])
    return {m.name: m.write() for m in out}


def main():
    check = "--check" in sys.argv[1:]
    made = models()
    stale = []
    MODELS.mkdir(exist_ok=True)
    for name, text in sorted(made.items()):
        path = MODELS / (name + ".gltf")
        if check:
            if not path.is_file() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if check:
        if stale:
            print("make_models: differs from what tools/make_models.py makes: " + ", ".join(stale))
        return 1 if stale else 0
    print("make_models: wrote %d models to %s" % (len(made), MODELS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
