#!/usr/bin/env python3
"""Writes the characters' clips, controllers, materials and prefabs into content/.

Every character is primitives hung on a shared humanoid skeleton (or a chain
for wings and tentacles). Looks are objects of parts with BoneAttachment, so
one skeleton carries several looks. Clips are sine-shaped key sets, sampled
densely enough that linear interpolation reads as smooth motion.

Run from anywhere: python3 tools/gen_characters.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from format_content import format_text  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
GENERATOR = "tools/gen_characters.py"

def write(path, data):
    """Writes one content file, named as this generator's, in the hand-editing layout."""
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if isinstance(data, dict) and "type" in data:
        data = dict([("type", data["type"]), ("generated_by", GENERATOR)] +
                    [(k, v) for k, v in data.items() if k not in ("type", "generated_by")])
    with open(full, "w") as f:
        f.write(format_text(json.dumps(data)))

# ---------------------------------------------------------------- materials
PALETTE = {
    "skin": ("Lit", [0.96, 0.76, 0.60]),
    "hero_shirt": ("Lit", [0.16, 0.55, 0.95]),
    "hero_pants": ("Lit", [0.15, 0.18, 0.30]),
    "hair": ("Lit", [0.30, 0.18, 0.10]),
    "boots": ("Lit", [0.22, 0.14, 0.10]),
    "eye": ("Unlit", [0.05, 0.05, 0.08]),
    "laser_suit": ("Lit", [0.85, 0.88, 0.92]),
    "laser_visor": ("Unlit", [1.0, 0.15, 0.10]),
    "varnok_skin": ("Lit", [0.45, 0.70, 0.30]),
    "varnok_shorts": ("Lit", [0.55, 0.10, 0.12]),
    "enemy_red": ("Lit", [0.85, 0.20, 0.18]),
    "enemy_orange": ("Lit", [0.95, 0.55, 0.12]),
    "enemy_purple": ("Lit", [0.50, 0.25, 0.70]),
    "enemy_dark": ("Lit", [0.20, 0.20, 0.24]),
    "enemy_camo": ("Lit", [0.35, 0.42, 0.25]),
    "metal": ("Lit", [0.55, 0.58, 0.62]),
    "gun_black": ("Lit", [0.12, 0.12, 0.14]),
    "wing_feather": ("Lit", [0.98, 0.97, 0.92]),
    "wing_tip": ("Lit", [0.75, 0.85, 1.0]),
    "tentacle": ("Lit", [0.62, 0.22, 0.58]),
    "tentacle_sucker": ("Lit", [0.95, 0.70, 0.85]),
    "mech_steel": ("Lit", [0.50, 0.55, 0.60]),
    "mech_joint": ("Lit", [0.95, 0.75, 0.15]),
    "glove_white": ("Lit", [0.95, 0.95, 0.97]),
    "syringe_glass": ("Transparent", [0.70, 0.90, 1.0, 0.5]),
    "syringe_fluid": ("Unlit", [0.30, 1.0, 0.45]),
    "helmet": ("Lit", [0.90, 0.18, 0.15]),
    "magnet_red": ("Lit", [0.90, 0.10, 0.12]),
    "glove_red": ("Lit", [0.70, 0.06, 0.08]),
    "enemy_camo_dark": ("Lit", [0.22, 0.28, 0.15]),
    "sniper_lens": ("Unlit", [0.45, 1.0, 0.55]),
}

def mat(name):
    return {"asset": "characters/materials/%s.json" % name}

def write_materials():
    for name, (shader, color) in PALETTE.items():
        data = {"type": "Material", "shader": shader, "color": color}
        if shader == "Lit":
            data["colors"] = {"_RimColor": [1, 1, 1, 0.35]}
        write("characters/materials/%s.json" % name, data)

# ---------------------------------------------------------------- skeleton
# (path from the model, local offset in metres). Chunky proportions read at
# phone size: big head, broad shoulders, short legs.
HUMANOID = [
    ("Hips", [0, 0.92, 0]),
    ("Hips/Spine", [0, 0.12, 0]),
    ("Hips/Spine/Chest", [0, 0.22, 0]),
    ("Hips/Spine/Chest/Neck", [0, 0.26, 0]),
    ("Hips/Spine/Chest/Neck/Head", [0, 0.10, 0]),
    ("Hips/Spine/Chest/UpperArm.L", [-0.26, 0.18, 0]),
    ("Hips/Spine/Chest/UpperArm.L/ForeArm.L", [0, -0.28, 0]),
    ("Hips/Spine/Chest/UpperArm.L/ForeArm.L/Hand.L", [0, -0.26, 0]),
    ("Hips/Spine/Chest/UpperArm.R", [0.26, 0.18, 0]),
    ("Hips/Spine/Chest/UpperArm.R/ForeArm.R", [0, -0.28, 0]),
    ("Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R", [0, -0.26, 0]),
    ("Hips/UpperLeg.L", [-0.12, -0.06, 0]),
    ("Hips/UpperLeg.L/LowerLeg.L", [0, -0.40, 0]),
    ("Hips/UpperLeg.L/LowerLeg.L/Foot.L", [0, -0.40, 0]),
    ("Hips/UpperLeg.R", [0.12, -0.06, 0]),
    ("Hips/UpperLeg.R/LowerLeg.R", [0, -0.40, 0]),
    ("Hips/UpperLeg.R/LowerLeg.R/Foot.R", [0, -0.40, 0]),
]
B = {p.split("/")[-1]: p for p, _ in HUMANOID}

def obj(name, pos=None, rot=None, scale=None, components=None, children=None, active=True, layer=None):
    o = {"name": name}
    t = {}
    if pos is not None: t["position"] = pos
    if rot is not None: t["rotation"] = rot
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if not active: o["active"] = False
    if layer: o["layer"] = layer
    if components: o["components"] = components
    if children: o["children"] = children
    return o

def skeleton(bones, extra=None):
    """Nested bone objects from (path, offset) pairs; extra[path] adds children."""
    extra = extra or {}
    nodes = {}
    roots = []
    for path, off in bones:
        n = obj(path.split("/")[-1], pos=off, children=list(extra.get(path, [])))
        nodes[path] = n
        parent = path.rsplit("/", 1)[0] if "/" in path else None
        (nodes[parent].setdefault("children", []) if parent else roots).append(n)
    for n in nodes.values():
        if not n.get("children"): n.pop("children", None)
    return roots

def renderer(shape, material, **dims):
    # Renderer primitives round boxes by a fixed 0.1 m: small boxes stay sharp.
    dims.pop("rounding", None)
    if shape == "RoundedBox" and min(dims.get("size", [1])) < 0.22:
        shape = "Box"
    fields = {"_primitive": shape, "_materials": [mat(material)]}
    for k, v in dims.items(): fields["_" + k] = v
    return {"type": "MeshRenderer", "fields": fields}

def part(name, bone, shape, material, pos=(0, 0, 0), rot=(0, 0, 0), model="Model", **dims):
    """A primitive of a look, hung on a bone of the model's skeleton."""
    return obj(name, components=[
        renderer(shape, material, **dims),
        {"type": "BoneAttachment", "fields": {"_bone": {"ref": model + "/" + B.get(bone, bone)},
                                               "_offsetPosition": list(pos), "_offsetRotation": list(rot)}}])

def limb_parts(prefix, mat_upper, mat_lower, mat_hand, mat_leg, mat_foot, arm_r=0.065, leg_r=0.08, hand_r=0.075):
    ps = []
    for s in ("L", "R"):
        ps += [part(prefix + "UpperArm." + s, "UpperArm." + s, "Capsule", mat_upper, pos=(0, -0.14, 0), radius=arm_r, height=0.32),
               part(prefix + "ForeArm." + s, "ForeArm." + s, "Capsule", mat_lower, pos=(0, -0.13, 0), radius=arm_r * 0.9, height=0.30),
               part(prefix + "Hand." + s, "Hand." + s, "Sphere", mat_hand, pos=(0, -0.05, 0), radius=hand_r),
               part(prefix + "UpperLeg." + s, "UpperLeg." + s, "Capsule", mat_leg, pos=(0, -0.2, 0), radius=leg_r, height=0.44),
               part(prefix + "LowerLeg." + s, "LowerLeg." + s, "Capsule", mat_leg, pos=(0, -0.2, 0), radius=leg_r * 0.85, height=0.42),
               part(prefix + "Foot." + s, "Foot." + s, "RoundedBox", mat_foot, pos=(0, -0.03, 0.05), size=[0.13, 0.09, 0.24], rounding=0.04)]
    return ps

def head_parts(prefix, hair_mat="hair", skin="skin"):
    return [part(prefix + "Head", "Head", "Sphere", skin, pos=(0, 0.17, 0), radius=0.19),
            part(prefix + "Hair", "Head", "RoundedBox", hair_mat, pos=(0, 0.30, -0.02), size=[0.36, 0.12, 0.36], rounding=0.06),
            part(prefix + "Eye.L", "Head", "Sphere", "eye", pos=(-0.07, 0.19, 0.17), radius=0.03),
            part(prefix + "Eye.R", "Head", "Sphere", "eye", pos=(0.07, 0.19, 0.17), radius=0.03),
            part(prefix + "Neck", "Neck", "Cylinder", skin, pos=(0, 0.04, 0), radius=0.06, height=0.12)]

def anchor(name, bone, pos=(0, 0, 0)):
    """An empty object on a bone, where abilities and effects attach."""
    return (B[bone], obj(name, pos=list(pos)))

# ---------------------------------------------------------------- clips
def rot_keys(length, fn, samples=16):
    return [[round(length * k / samples, 4), [round(v, 3) for v in fn(k / samples)]] for k in range(samples + 1)]

def pos_keys(length, fn, samples=16):
    return [[round(length * k / samples, 4), [round(v, 4) for v in fn(k / samples)]] for k in range(samples + 1)]

def sine(deg, phase=0.0, offset=0.0, freq=1):
    return lambda u: offset + deg * math.sin(2 * math.pi * (freq * u + phase))

def clip(path, length, loop, tracks, events=(), blend=()):
    data = {"type": "AnimationClip", "length": length, "loop": loop, "tracks": tracks}
    if events: data["events"] = [dict(e) for e in events]
    if blend: data["blendShapes"] = list(blend)
    write(path, data)
    return path

def rx(bone, length, fn, extra=None, samples=16):
    """A track turning a bone about x (swing forward/back) with an optional y/z."""
    def f(u):
        e = extra(u) if extra else (0, 0)
        return (fn(u), e[0], e[1])
    return {"bone": B.get(bone, bone), "rotation": rot_keys(length, f, samples)}

def static(bone, euler, length):
    return {"bone": B.get(bone, bone), "rotation": [[0, list(euler)], [length, list(euler)]]}

def hips_bob(length, amp, base=0.92, freq=2):
    return {"bone": "Hips", "position": pos_keys(length, lambda u: (0, base + amp * abs(math.sin(math.pi * freq * u)), 0))}

def humanoid_clips(prefix):
    c = {}
    c["idle"] = clip(prefix + "idle.json", 2.0, True, [
        rx("Spine", 2.0, sine(2)), rx("Chest", 2.0, sine(1.5, 0.1)),
        rx("Head", 2.0, sine(3, 0.3)),
        static("UpperArm.L", [0, 0, -8], 2.0), static("UpperArm.R", [0, 0, 8], 2.0),
        rx("ForeArm.L", 2.0, sine(4, 0.0, -10)), rx("ForeArm.R", 2.0, sine(4, 0.5, -10)),
        {"bone": "Hips", "position": pos_keys(2.0, lambda u: (0, 0.92 + 0.01 * math.sin(2 * math.pi * u), 0))}])
    c["run"] = clip(prefix + "run.json", 0.6, True, [
        rx("UpperLeg.L", 0.6, sine(40)), rx("UpperLeg.R", 0.6, sine(40, 0.5)),
        rx("LowerLeg.L", 0.6, lambda u: 35 + 35 * math.sin(2 * math.pi * (u + 0.75))),
        rx("LowerLeg.R", 0.6, lambda u: 35 + 35 * math.sin(2 * math.pi * (u + 0.25))),
        rx("UpperArm.L", 0.6, sine(45, 0.5)), rx("UpperArm.R", 0.6, sine(45)),
        rx("ForeArm.L", 0.6, sine(10, 0.5, -60)), rx("ForeArm.R", 0.6, sine(10, 0.0, -60)),
        rx("Spine", 0.6, sine(3, 0, 12), lambda u: (8 * math.sin(2 * math.pi * u), 0)),
        hips_bob(0.6, 0.05)])
    return c

# ---------------------------------------------------------------- controllers
def state(name, clip_path=None, **kw):
    s = {"name": name}
    if clip_path: s["clip"] = clip_path
    s.update(kw)
    return s

def blend_state(name, param, motions):
    return {"name": name, "blend": {"parameter": param, "motions": [{"clip": c, "threshold": t} for c, t in motions]}}

def tr(frm, to, duration=0.15, conds=(), exit_time=None, **kw):
    t = {"from": frm, "to": to, "duration": duration}
    if conds: t["conditions"] = [dict(c) for c in conds]
    if exit_time is not None: t["exitTime"] = exit_time
    t.update(kw)
    return t

def cond(param, mode="If", threshold=None):
    c = {"parameter": param, "mode": mode}
    if threshold is not None: c["threshold"] = threshold
    return c

def param(name, ptype, default=None):
    p = {"name": name, "type": ptype}
    if default is not None: p["default"] = default
    return p

def controller(path, params, layers):
    write(path, {"type": "AnimatorController", "parameters": params, "layers": layers})
    return path

UPPER = ["Hips/Spine/Chest"]
ARMS = [B["UpperArm.L"], B["UpperArm.R"]]

# Hero ---------------------------------------------------------------------
def hero_anim():
    c = humanoid_clips("anim/hero/")
    L = 0.7
    death = clip("anim/hero/death.json", 1.2, False, [
        {"bone": "Hips", "position": pos_keys(1.2, lambda u: (0, 0.92 - 0.75 * min(1, u * 1.6), -0.2 * min(1, u * 1.6)))},
        rx("Spine", 1.2, lambda u: -75 * min(1, u * 1.4)),
        rx("Head", 1.2, lambda u: -20 * min(1, u * 1.4)),
        rx("UpperArm.L", 1.2, lambda u: -120 * min(1, u * 1.5)), rx("UpperArm.R", 1.2, lambda u: -110 * min(1, u * 1.5)),
        rx("UpperLeg.L", 1.2, lambda u: 20 * min(1, u * 2)), rx("UpperLeg.R", 1.2, lambda u: 10 * min(1, u * 2))])
    fly = clip("anim/hero/fly.json", 0.8, True, [
        {"bone": "Hips", "position": pos_keys(0.8, lambda u: (0, 1.05 + 0.06 * math.sin(2 * math.pi * u), 0))},
        rx("UpperLeg.L", 0.8, sine(6, 0, 15)), rx("UpperLeg.R", 0.8, sine(6, 0.1, 25)),
        rx("LowerLeg.L", 0.8, sine(6, 0.2, 30)), rx("LowerLeg.R", 0.8, sine(6, 0.3, 40)),
        static("UpperArm.L", [0, 0, -35], 0.8), static("UpperArm.R", [0, 0, 35], 0.8),
        rx("Spine", 0.8, sine(3, 0, 8))])
    hello_tracks = [
        {"bone": B["UpperArm.R"], "rotation": rot_keys(1.2, lambda u: (0, 0, 150 * min(1, 4 * u) * min(1, 4 * (1 - u)) ))},
        {"bone": B["ForeArm.R"], "rotation": rot_keys(1.2, lambda u: (0, 0, 25 * math.sin(2 * math.pi * 3 * u) * min(1, 4 * (1 - u))))},
        rx("Head", 1.2, sine(5, 0, 0, 2))]
    hello = clip("anim/hero/hello.json", 1.2, False, hello_tracks)
    # Hands land at 0.25 and 0.6 of the loop: left jab, right cross.
    punch = clip("anim/hero/punch.json", L, True, [
        rx("UpperArm.L", L, lambda u: -85 * max(0, math.sin(2 * math.pi * u)) - 10),
        rx("ForeArm.L", L, lambda u: -70 + 65 * max(0, math.sin(2 * math.pi * u))),
        rx("UpperArm.R", L, lambda u: -85 * max(0, math.sin(2 * math.pi * (u - 0.35))) - 10),
        rx("ForeArm.R", L, lambda u: -70 + 65 * max(0, math.sin(2 * math.pi * (u - 0.35)))),
        {"bone": B["Chest"], "rotation": rot_keys(L, lambda u: (0, 14 * math.sin(2 * math.pi * (u - 0.05)), 0))}],
        events=[{"time": 0.25 * L, "method": "OnLeftHandPunched"}, {"time": 0.6 * L, "method": "OnRightHandPunched"}])
    laser = clip("anim/hero/laser_pose.json", 1.0, True, [
        static("UpperArm.L", [-85, 0, 10], 1.0), static("UpperArm.R", [-85, 0, -10], 1.0),
        rx("ForeArm.L", 1.0, sine(2, 0, -5)), rx("ForeArm.R", 1.0, sine(2, 0.5, -5)),
        rx("Head", 1.0, sine(1, 0, 5))])
    C = 0.9
    cast = clip("anim/hero/fireball_cast.json", C, True, [
        rx("UpperArm.L", C, lambda u: -60 - 40 * math.sin(2 * math.pi * u)),
        rx("UpperArm.R", C, lambda u: -60 - 40 * math.sin(2 * math.pi * (u + 0.5))),
        rx("ForeArm.L", C, lambda u: -40 + 30 * math.sin(2 * math.pi * u)),
        rx("ForeArm.R", C, lambda u: -40 + 30 * math.sin(2 * math.pi * (u + 0.5))),
        {"bone": B["Chest"], "rotation": rot_keys(C, lambda u: (0, 12 * math.sin(2 * math.pi * u), 0))}],
        events=[{"time": 0.25 * C, "method": "OnLeftHandCasted"}, {"time": 0.75 * C, "method": "OnRightHandCasted"}])
    # Ability poses of the menu hero.
    poses = {}
    poses["tentacles"] = clip("anim/hero/menu_tentacles.json", 2.0, True, [
        static("UpperArm.L", [0, 0, -30], 2.0), static("UpperArm.R", [0, 0, 30], 2.0), rx("Spine", 2.0, sine(4))])
    poses["lasers"] = laser
    poses["varnok"] = clip("anim/hero/menu_varnok.json", 1.6, True, [
        static("UpperArm.L", [-40, 0, -40], 1.6), static("UpperArm.R", [-40, 0, 40], 1.6),
        rx("ForeArm.L", 1.6, sine(5, 0, -100)), rx("ForeArm.R", 1.6, sine(5, 0.5, -100)),
        {"bone": "Hips", "position": pos_keys(1.6, lambda u: (0, 0.88 + 0.02 * math.sin(2 * math.pi * u), 0))}])
    poses["fireball"] = clip("anim/hero/menu_fireball.json", 2.0, True, [
        static("UpperArm.L", [-50, 0, -20], 2.0), static("UpperArm.R", [-50, 0, 20], 2.0),
        rx("ForeArm.L", 2.0, sine(6, 0, -50)), rx("ForeArm.R", 2.0, sine(6, 0.5, -50))])
    poses["wings"] = fly
    poses["mekran"] = poses["tentacles"]

    def rest_pose_layer(name, mask, pose_state, pose_clip, flag=None, extra_states=()):
        states = [state("Rest"), state(pose_state, pose_clip)] + list(extra_states) + [state("Hello", hello)]
        trs = [tr("Hello", "Rest", 0.2, exit_time=1.0)]
        if flag:
            trs += [tr("Rest", pose_state, 0.1, [cond(flag)]), tr(pose_state, "Rest", 0.15, [cond(flag, "IfNot")])]
        return {"name": name, "weight": 0, "mask": mask, "defaultState": "Rest", "states": states, "transitions": trs}

    base = {"name": "Base", "defaultState": "Idle",
            "states": [blend_state("Idle", "Speed", [(c["idle"], 0.0), (c["run"], 1.0)]),
                       state("Fly", fly), state("Death", death), state("Hello", hello)],
            "transitions": [tr("Any", "Death", 0.1, [cond("Death")]), tr("Hello", "Idle", 0.2, exit_time=1.0)]}
    params = [param("Speed", "Float", 0), param("Turn", "Float", 0), param("Punch", "Bool"),
              param("Laser", "Bool"), param("FireballCast", "Bool"), param("Death", "Trigger")]
    controller("anim/hero/hero.controller.json", params, [
        base,
        rest_pose_layer("Melee", UPPER, "Punch", punch, "Punch"),
        rest_pose_layer("Laser", UPPER, "Laser", laser, "Laser"),
        rest_pose_layer("Fireball", UPPER, "Cast", cast, "FireballCast")])
    # The menu hero: base, then one layer per look (tentacles, lasers,
    # Varnok, fireball, wings, mechanical tentacles), each with "Hello".
    menu_layers = [dict(base, transitions=[tr("Hello", "Idle", 0.2, exit_time=1.0)])]
    # The fireball look's greeting sends the fireballs out (FireballsAnimation
    # on the menu model), once per greeting rather than once per pose loop.
    fireball_hello = clip("anim/hero/menu_fireball_hello.json", 1.2, False, hello_tracks,
                          events=[{"time": 0.3, "method": "PlayFireballsAnimation"}])
    for key in ("tentacles", "lasers", "varnok", "fireball", "wings", "mekran"):
        greeting = fireball_hello if key == "fireball" else hello
        menu_layers.append({"name": key.capitalize(), "weight": 0, "defaultState": "Pose",
                            "states": [state("Pose", poses[key]), state("Hello", greeting)],
                            "transitions": [tr("Hello", "Pose", 0.25, exit_time=1.0)]})
    controller("anim/hero/hero_menu.controller.json", params, menu_layers)

# Enemies ------------------------------------------------------------------
ENEMY_PARAMS = [param("Run", "Bool"), param("Attack", "Bool"), param("Burning", "Bool"), param("Stun", "Bool")]

def enemy_common(prefix):
    c = humanoid_clips(prefix)
    c["burning"] = clip(prefix + "burning.json", 0.5, True, [
        rx("UpperArm.L", 0.5, sine(50, 0, -120)), rx("UpperArm.R", 0.5, sine(50, 0.5, -120)),
        rx("ForeArm.L", 0.5, sine(30, 0.2, -40)), rx("ForeArm.R", 0.5, sine(30, 0.7, -40)),
        rx("Head", 0.5, sine(15, 0, 0, 2)), rx("UpperLeg.L", 0.5, sine(30)), rx("UpperLeg.R", 0.5, sine(30, 0.5)),
        hips_bob(0.5, 0.06)])
    c["stunned"] = clip(prefix + "stunned.json", 1.4, True, [
        {"bone": B["Spine"], "rotation": rot_keys(1.4, lambda u: (10, 12 * math.sin(2 * math.pi * u), 8 * math.cos(2 * math.pi * u)))},
        {"bone": B["Head"], "rotation": rot_keys(1.4, lambda u: (15, 20 * math.sin(2 * math.pi * u), 15 * math.cos(2 * math.pi * u)))},
        static("UpperArm.L", [0, 0, -15], 1.4), static("UpperArm.R", [0, 0, 15], 1.4),
        {"bone": "Hips", "position": pos_keys(1.4, lambda u: (0, 0.86, 0))}])
    c["panic"] = clip(prefix + "panic.json", 0.4, True, [
        rx("UpperArm.L", 0.4, sine(40, 0, -150)), rx("UpperArm.R", 0.4, sine(40, 0.5, -150)),
        rx("UpperLeg.L", 0.4, sine(45)), rx("UpperLeg.R", 0.4, sine(45, 0.5)),
        rx("LowerLeg.L", 0.4, sine(30, 0.25, 40)), rx("LowerLeg.R", 0.4, sine(30, 0.75, 40)),
        rx("Head", 0.4, sine(20, 0, 0, 2))])
    return c

def enemy_controller(path, c, attack_state, attack_clip):
    states = [state("Idle", c["idle"]), state("Run", c["run"]), state(attack_state, attack_clip),
              state("Burning", c["burning"]), state("Stunned", c["stunned"]), state("Panic", c["panic"])]
    trs = [tr("Any", "Stunned", 0.1, [cond("Stun")]),
           tr("Any", "Burning", 0.1, [cond("Burning"), cond("Stun", "IfNot")]),
           tr("Stunned", "Idle", 0.2, [cond("Stun", "IfNot")]),
           tr("Burning", "Idle", 0.2, [cond("Burning", "IfNot")]),
           tr("Idle", "Run", 0.12, [cond("Run")]),
           # An enemy that arrives keeps its run flag up (only stopping the
           # mover clears it), so the attack flag alone starts the attack and
           # the run takes over again only once the attack flag is down.
           tr("Idle", attack_state, 0.1, [cond("Attack")]),
           tr("Run", "Idle", 0.12, [cond("Run", "IfNot"), cond("Attack", "IfNot")]),
           tr("Run", attack_state, 0.1, [cond("Attack")]),
           tr(attack_state, "Run", 0.1, [cond("Run"), cond("Attack", "IfNot")]),
           tr(attack_state, "Idle", 0.15, [cond("Attack", "IfNot")])]
    return controller(path, ENEMY_PARAMS, [{"name": "Base", "defaultState": "Idle", "states": states, "transitions": trs}])

def enemy_anim():
    c = enemy_common("anim/enemy/")
    P = 1.0
    punch = clip("anim/enemy/punch.json", P, True, [
        rx("UpperArm.R", P, lambda u: -20 - 80 * max(0, math.sin(2 * math.pi * (u - 0.2)))),
        rx("ForeArm.R", P, lambda u: -80 + 75 * max(0, math.sin(2 * math.pi * (u - 0.2)))),
        static("UpperArm.L", [-30, 0, -10], P), static("ForeArm.L", [-90, 0, 0], P),
        {"bone": B["Chest"], "rotation": rot_keys(P, lambda u: (0, -25 * math.sin(2 * math.pi * (u - 0.2)), 0))},
        rx("UpperLeg.L", P, sine(5, 0, -15)), rx("UpperLeg.R", P, sine(5, 0, 10))],
        events=[{"time": 0.45, "method": "Emmit"}])
    enemy_controller("anim/enemy/puncher.controller.json", c, "Punch", punch)
    # The melee set a disarmed gunner switches to: the same four names.
    enemy_controller("anim/enemy/melee.controller.json", c, "Punch", punch)
    G = 0.6
    # Held at hip height (the arm 45 degrees below level, the gun level in the
    # hand), so level shots meet the hero's body even from the biggest gunner.
    # One shot a pass; the kick comes just after it, so at the shot the muzzle
    # points straight ahead (24 samples put a key on the shot's time).
    kick = lambda u: max(0, math.sin(2 * math.pi * (u - 1 / 6)))
    fire = clip("anim/enemy/gun_fire.json", G, True, [
        static("UpperArm.R", [-45, 0, 0], G), static("UpperArm.L", [-40, 30, 0], G),
        rx("ForeArm.R", G, lambda u: -8 * kick(u), samples=24),
        rx("ForeArm.L", G, lambda u: -30 - 6 * kick(u), samples=24),
        rx("Chest", G, lambda u: -4 * kick(u), samples=24)],
        events=[{"time": 0.1, "method": "Emmit"}])
    enemy_controller("anim/enemy/gunner.controller.json", c, "Fire", fire)
    S = 2.4
    sniper = clip("anim/enemy/sniper_fire.json", S, True, [
        static("UpperArm.R", [-45, 0, 0], S), static("UpperArm.L", [-40, 35, 0], S), static("ForeArm.L", [-35, 0, 0], S),
        rx("Chest", S, lambda u: -10 * max(0, math.sin(math.pi * (u - 0.75) / 0.25)) if u > 0.75 else 0),
        rx("Head", S, lambda u: 8 if 0.3 < u < 0.75 else 0)],
        events=[{"time": 0.3, "method": "Aim"}, {"time": 1.4, "method": "PrepareToShoot"}, {"time": 1.8, "method": "Shoot"}])
    enemy_controller("anim/enemy/sniper.controller.json", c, "Fire", sniper)

# Wings, tentacles, hands --------------------------------------------------
def chain_bones(names, step):
    out, path = [], ""
    for i, n in enumerate(names):
        path = n if not path else path + "/" + n
        out.append((path, [0, 0, 0] if i == 0 else list(step)))
    return out

WING_BONES = {}
for side, sx in (("L", -1), ("R", 1)):
    WING_BONES[side] = [("Wing.%s" % side, [sx * 0.1, 0, 0]),
                        ("Wing.%s/Mid.%s" % (side, side), [sx * 0.45, 0.05, 0]),
                        ("Wing.%s/Mid.%s/Tip.%s" % (side, side, side), [sx * 0.45, 0.02, 0])]

def wings_anim():
    def beat(length, amp, fold):
        tracks = []
        for side, sx in (("L", -1), ("R", 1)):
            tracks.append({"bone": "Wing.%s" % side, "rotation": rot_keys(length, lambda u, sx=sx: (0, sx * 15, -sx * amp * math.sin(2 * math.pi * u)))})
            tracks.append({"bone": "Wing.%s/Mid.%s" % (side, side), "rotation": rot_keys(length, lambda u, sx=sx: (0, 0, -sx * fold * math.sin(2 * math.pi * (u - 0.1))))})
            tracks.append({"bone": "Wing.%s/Mid.%s/Tip.%s" % (side, side, side), "rotation": rot_keys(length, lambda u, sx=sx: (0, 0, -sx * fold * math.sin(2 * math.pi * (u - 0.2))))})
        return tracks
    idle = clip("anim/wings/idle.json", 0.8, True, beat(0.8, 25, 12))
    attack = clip("anim/wings/attack.json", 0.5, True, beat(0.5, 55, 25), events=[{"time": 0.25, "method": "Emmit"}])
    controller("anim/wings/wings.controller.json", [param("Attack", "Bool")], [{
        "name": "Base", "defaultState": "Idle", "states": [state("Idle", idle), state("Attack", attack)],
        "transitions": [tr("Idle", "Attack", 0.1, [cond("Attack")]), tr("Attack", "Idle", 0.2, [cond("Attack", "IfNot")])]}])

TENTACLE = chain_bones(["Seg0", "Seg1", "Seg2", "Seg3", "Seg4", "Seg5"], [0, 0.28, 0])

def tentacle_anim():
    def wave(length, amp, phase_step):
        return [{"bone": p, "rotation": rot_keys(length, lambda u, i=i: (amp * math.sin(2 * math.pi * (u - i * phase_step)), 0,
                                                                         amp * 0.6 * math.cos(2 * math.pi * (u - i * phase_step))))}
                for i, (p, _) in enumerate(TENTACLE)]
    idle = clip("anim/tentacle/idle.json", 2.0, True, wave(2.0, 8, 0.12))
    attack = clip("anim/tentacle/attack.json", 0.6, True, wave(0.6, 18, 0.08))
    controller("anim/tentacle/tentacle.controller.json", [param("Attack", "Bool")], [{
        "name": "Base", "defaultState": "Idle", "states": [state("Idle", idle), state("Attack", attack)],
        "transitions": [tr("Idle", "Attack", 0.15, [cond("Attack")]), tr("Attack", "Idle", 0.3, [cond("Attack", "IfNot")])]}])

HAND_BONES = [("Arm", [0, 0, 0]), ("Arm/Wrist", [0, 0, 0.55]), ("Arm/Wrist/Hand", [0, 0, 0.12])]

def hands_anim():
    # Each hand slides in from the side, does its job, and leaves; the key
    # moment (the hero's transformation) is the Emmit event.
    def slide(length, key):
        # From well outside the menu camera's view and back out again, so a
        # hand at rest is never seen.
        return [{"bone": "Arm", "position": pos_keys(length, lambda u: (2.2 - 2.0 * min(1, u / 0.25) + 2.0 * max(0, (u - 0.75) / 0.25), 1.1, 0.0))},
                {"bone": "Arm/Wrist", "rotation": rot_keys(length, lambda u: (15 * math.sin(math.pi * min(1, u / key)), 0, 0))}]
    for name, key in (("injection", 0.55), ("helmet", 0.6), ("magnet", 0.5)):
        length = 1.6
        c = clip("anim/hands/%s.json" % name, length, False, slide(length, key), events=[{"time": round(key * length, 3), "method": "Emmit"}])
        controller("anim/hands/%s.controller.json" % name, [], [{"name": "Base", "defaultState": "Play", "states": [state("Play", c)]}])

# ---------------------------------------------------------------- prefabs
def animator(controller_path):
    return {"type": "Animator", "fields": {"_controller": {"asset": controller_path}}}

def common_look(model="Model"):
    ps = [part("Torso", "Chest", "RoundedBox", "hero_shirt", pos=(0, 0.02, 0), size=[0.46, 0.42, 0.26], rounding=0.08, model=model),
          part("Belly", "Spine", "RoundedBox", "hero_shirt", pos=(0, 0.02, 0), size=[0.40, 0.22, 0.24], rounding=0.07, model=model),
          part("Pelvis", "Hips", "RoundedBox", "hero_pants", pos=(0, -0.02, 0), size=[0.38, 0.16, 0.24], rounding=0.06, model=model)]
    ps += head_parts("")
    ps += limb_parts("", "hero_shirt", "skin", "skin", "hero_pants", "boots")
    return ps

def hero_prefab():
    extra = {}
    for path, o in [anchor("LasersPosition", "Chest", (0, 0.05, 0.2)), anchor("WingsPosition", "Chest", (0, 0.05, -0.18)),
                    anchor("TentaclesPosition", "Spine", (0, 0.05, -0.15)), anchor("LeftHandAnchor", "Hand.L", (0, -0.08, 0)),
                    anchor("RightHandAnchor", "Hand.R", (0, -0.08, 0))]:
        extra.setdefault(path, []).append(o)
    common = obj("Common", children=common_look())
    laser = obj("LaserMan", active=False, children=[
        part("Torso", "Chest", "RoundedBox", "laser_suit", pos=(0, 0.02, 0), size=[0.48, 0.44, 0.28], rounding=0.06),
        part("ChestLight", "Chest", "Cylinder", "laser_visor", pos=(0, 0.05, 0.14), rot=(90, 0, 0), radius=0.06, height=0.02),
        part("Belly", "Spine", "RoundedBox", "laser_suit", pos=(0, 0.02, 0), size=[0.40, 0.22, 0.25], rounding=0.06),
        part("Pelvis", "Hips", "RoundedBox", "metal", pos=(0, -0.02, 0), size=[0.38, 0.16, 0.25], rounding=0.05),
        part("Helmet", "Head", "Sphere", "laser_suit", pos=(0, 0.18, 0), radius=0.21),
        part("Visor", "Head", "RoundedBox", "laser_visor", pos=(0, 0.19, 0.15), size=[0.30, 0.08, 0.08], rounding=0.03),
        part("Neck", "Neck", "Cylinder", "metal", pos=(0, 0.04, 0), radius=0.07, height=0.12)]
        + limb_parts("", "laser_suit", "laser_suit", "metal", "laser_suit", "metal"))
    # Varnok: blend shape 0 at 100 is the plain build, at 0 the brawler.
    def morph(name, bone, pos, size, morph_size, material):
        return obj(name, components=[
            {"type": "MeshRenderer", "fields": {"_materials": [mat(material)]}},
            {"type": "PrimitiveMorph", "fields": {"_primitive": "RoundedBox", "_size": size, "_morphSize": morph_size, "_rounding": 0.08, "_weight": 100}},
            {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/" + B[bone]}, "_offsetPosition": list(pos)}}])
    varnok = obj("Varnok", active=False, children=[
        morph("Torso", "Chest", (0, 0.04, 0), [0.78, 0.56, 0.40], [0.46, 0.42, 0.26], "varnok_skin"),
        morph("Belly", "Spine", (0, 0.02, 0.02), [0.60, 0.26, 0.36], [0.40, 0.22, 0.24], "varnok_skin"),
        morph("Pelvis", "Hips", (0, -0.02, 0), [0.46, 0.18, 0.30], [0.38, 0.16, 0.24], "varnok_shorts"),
        morph("Fist.L", "Hand.L", (0, -0.06, 0), [0.24, 0.24, 0.24], [0.13, 0.13, 0.13], "varnok_skin"),
        morph("Fist.R", "Hand.R", (0, -0.06, 0), [0.24, 0.24, 0.24], [0.13, 0.13, 0.13], "varnok_skin")]
        + head_parts("", hair_mat="varnok_shorts", skin="varnok_skin")
        + limb_parts("", "varnok_skin", "varnok_skin", "varnok_skin", "varnok_shorts", "boots", arm_r=0.09, leg_r=0.095, hand_r=0.02))
    model = obj("Model", components=[animator("anim/hero/hero.controller.json")],
                children=skeleton(HUMANOID, extra) + [common, laser, varnok,
                          obj("RigTarget", pos=[0, 1.3, 0])])
    model["components"].append({"type": "Rig", "fields": {"_weight": 1}})
    model["children"].append(obj("SpineTwist", components=[{"type": "TwistChainConstraint", "fields": {
        "_weight": 0, "_root": {"ref": "Model/" + B["Spine"]}, "_tip": {"ref": "Model/" + B["Chest"]},
        "_rootTarget": {"ref": "Model/RigTarget"}}}]))
    write("characters/hero.json", {"type": "Prefab", "root": obj("Hero", children=[model])})
    menu = json.loads(json.dumps(model))
    menu["components"][0] = animator("anim/hero/hero_menu.controller.json")
    write("characters/hero_menu.json", {"type": "Prefab", "root": obj("MenuHero", children=[menu])})

ENEMIES = {
    "puncher": dict(shirt="enemy_red", pants="enemy_dark", skin="skin", scale=1.0, controller="anim/enemy/puncher.controller.json"),
    "big_gunner": dict(shirt="enemy_orange", pants="enemy_dark", skin="skin", scale=1.25, controller="anim/enemy/gunner.controller.json"),
    "super_big_gunner": dict(shirt="enemy_purple", pants="enemy_dark", skin="skin", scale=1.5, controller="anim/enemy/gunner.controller.json"),
    "sniper": dict(shirt="enemy_camo", pants="enemy_camo", skin="skin", scale=1.0, controller="anim/enemy/sniper.controller.json"),
}

def weapon(kind):
    """The weapon as its own body on the right hand, thrown away on death."""
    if kind == "puncher":
        return None
    parts = {
        "big_gunner": [("Barrel", "Cylinder", dict(radius=0.05, height=0.6), (0, 0, 0.3), (90, 0, 0), "gun_black"),
                       ("Body", "RoundedBox", dict(size=[0.14, 0.18, 0.36], rounding=0.03), (0, 0, 0), (0, 0, 0), "metal")],
        "super_big_gunner": [("Barrel", "Cylinder", dict(radius=0.08, height=0.8), (0, 0, 0.4), (90, 0, 0), "gun_black"),
                             ("Drum", "Cylinder", dict(radius=0.14, height=0.2), (0, -0.1, 0.05), (0, 0, 90), "metal"),
                             ("Body", "RoundedBox", dict(size=[0.2, 0.22, 0.46], rounding=0.04), (0, 0, 0), (0, 0, 0), "gun_black")],
        "sniper": [("Barrel", "Cylinder", dict(radius=0.025, height=0.9), (0, 0, 0.45), (90, 0, 0), "gun_black"),
                   ("Scope", "Cylinder", dict(radius=0.04, height=0.22), (0, 0.08, 0.1), (90, 0, 0), "metal"),
                   ("Stock", "RoundedBox", dict(size=[0.07, 0.12, 0.3], rounding=0.02), (0, -0.02, -0.18), (0, 0, 0), "enemy_dark")],
    }[kind]
    children = [obj(n, pos=list(p), rot=list(r), components=[renderer(s, m, **d)]) for n, s, d, p, r, m in parts]
    children.append(obj("Muzzle", pos=[0, 0, 0.9 if kind != "big_gunner" else 0.6]))
    # Turned 45 degrees down in the hand: level when the firing pose raises the arm by 45.
    return obj("Gun", pos=[0, -0.08, 0.05], rot=[45, 0, 0], layer="Weapons", children=children, components=[
        {"type": "Rigidbody", "fields": {"_mass": 3, "_isKinematic": True, "_useGravity": False}},
        {"type": "BoxCollider", "fields": {"_size": [0.2, 0.2, 0.8], "_center": [0, 0, 0.25]}}])

# What sets each kind apart at a glance, beyond its colour, size and gun:
# the puncher's boxing gloves, the gunner's pack, the super big gunner's
# helmet and shoulder pads, the sniper's wide hat and glinting goggles.
# Looks only: no collider, so fights play the same.
EXTRAS = {
    "puncher": [("Glove.L", "Hand.L", "Sphere", "glove_red", (0, -0.06, 0.02), (0, 0, 0), dict(radius=0.13)),
                ("Glove.R", "Hand.R", "Sphere", "glove_red", (0, -0.06, 0.02), (0, 0, 0), dict(radius=0.13))],
    "big_gunner": [("Pack", "Chest", "RoundedBox", "metal", (0, 0.02, -0.22), (0, 0, 0),
                    dict(size=[0.36, 0.4, 0.18], rounding=0.05))],
    "super_big_gunner": [("Helmet", "Head", "Sphere", "gun_black", (0, 0.22, -0.01), (0, 0, 0), dict(radius=0.2)),
                         ("Pad.L", "UpperArm.L", "RoundedBox", "gun_black", (0, 0.0, 0), (0, 0, 0),
                          dict(size=[0.2, 0.12, 0.22], rounding=0.04)),
                         ("Pad.R", "UpperArm.R", "RoundedBox", "gun_black", (0, 0.0, 0), (0, 0, 0),
                          dict(size=[0.2, 0.12, 0.22], rounding=0.04))],
    "sniper": [("Brim", "Head", "Cylinder", "enemy_camo_dark", (0, 0.3, 0), (0, 0, 0), dict(radius=0.3, height=0.03)),
               ("Goggles", "Head", "RoundedBox", "sniper_lens", (0, 0.2, 0.16), (0, 0, 0),
                dict(size=[0.26, 0.06, 0.05], rounding=0.02))],
}

def enemy_look(e, model):
    ps = [part("Torso", "Chest", "RoundedBox", e["shirt"], pos=(0, 0.02, 0), size=[0.5, 0.44, 0.3], rounding=0.08, model=model),
          part("Belly", "Spine", "RoundedBox", e["shirt"], pos=(0, 0.02, 0), size=[0.44, 0.24, 0.28], rounding=0.07, model=model),
          part("Pelvis", "Hips", "RoundedBox", e["pants"], pos=(0, -0.02, 0), size=[0.4, 0.16, 0.26], rounding=0.06, model=model),
          part("Head", "Head", "Sphere", e["skin"], pos=(0, 0.17, 0), radius=0.18, model=model),
          part("Cap", "Head", "Cylinder", e["pants"], pos=(0, 0.31, 0), radius=0.17, height=0.08, model=model),
          part("Brow", "Head", "RoundedBox", "eye", pos=(0, 0.24, 0.16), size=[0.22, 0.03, 0.03], rounding=0.01, rot=(0, 0, 0), model=model),
          part("Eye.L", "Head", "Sphere", "eye", pos=(-0.06, 0.19, 0.16), radius=0.028, model=model),
          part("Eye.R", "Head", "Sphere", "eye", pos=(0.06, 0.19, 0.16), radius=0.028, model=model)]
    for s in ("L", "R"):
        ps += [part("UpperArm." + s, "UpperArm." + s, "Capsule", e["shirt"], pos=(0, -0.14, 0), radius=0.075, height=0.32, model=model),
               part("ForeArm." + s, "ForeArm." + s, "Capsule", e["skin"], pos=(0, -0.13, 0), radius=0.068, height=0.30, model=model),
               part("Fist." + s, "Hand." + s, "Sphere", e["skin"], pos=(0, -0.05, 0), radius=0.085, model=model),
               part("UpperLeg." + s, "UpperLeg." + s, "Capsule", e["pants"], pos=(0, -0.2, 0), radius=0.085, height=0.44, model=model),
               part("LowerLeg." + s, "LowerLeg." + s, "Capsule", e["pants"], pos=(0, -0.2, 0), radius=0.075, height=0.42, model=model),
               part("Foot." + s, "Foot." + s, "RoundedBox", "boots", pos=(0, -0.03, 0.05), size=[0.14, 0.09, 0.25], rounding=0.04, model=model)]
    for name, bone, shape, m, pos, rot, dims in EXTRAS.get(e["kind"], []):
        ps.append(part(name, bone, shape, m, pos=pos, rot=rot, model=model, **dims))
    return ps

RAGDOLL_BODIES = {  # bone: (collider, dims, mass)
    "Hips": ("BoxCollider", {"_size": [0.38, 0.2, 0.25]}, 3.0),
    "Chest": ("BoxCollider", {"_size": [0.48, 0.45, 0.28], "_center": [0, 0.05, 0]}, 3.0),
    "Head": ("SphereCollider", {"_radius": 0.18, "_center": [0, 0.17, 0]}, 1.0),
    "UpperArm.L": ("CapsuleCollider", {"_radius": 0.07, "_height": 0.32, "_center": [0, -0.14, 0]}, 1.0),
    "ForeArm.L": ("CapsuleCollider", {"_radius": 0.07, "_height": 0.36, "_center": [0, -0.16, 0]}, 1.0),
    "UpperArm.R": ("CapsuleCollider", {"_radius": 0.07, "_height": 0.32, "_center": [0, -0.14, 0]}, 1.0),
    "ForeArm.R": ("CapsuleCollider", {"_radius": 0.07, "_height": 0.36, "_center": [0, -0.16, 0]}, 1.0),
    "UpperLeg.L": ("CapsuleCollider", {"_radius": 0.085, "_height": 0.44, "_center": [0, -0.2, 0]}, 1.5),
    "LowerLeg.L": ("CapsuleCollider", {"_radius": 0.075, "_height": 0.46, "_center": [0, -0.22, 0]}, 1.5),
    "UpperLeg.R": ("CapsuleCollider", {"_radius": 0.085, "_height": 0.44, "_center": [0, -0.2, 0]}, 1.5),
    "LowerLeg.R": ("CapsuleCollider", {"_radius": 0.075, "_height": 0.46, "_center": [0, -0.22, 0]}, 1.5),
}

def ragdoll(e):
    """The enemy's twin: the same look on bones that are bodies joined by
    character joints; inactive until the enemy goes limp."""
    body_parent = {}
    for path, _ in HUMANOID:
        name = path.split("/")[-1]
        if name not in RAGDOLL_BODIES: continue
        up = path.rsplit("/", 1)[0] if "/" in path else None
        while up and up.split("/")[-1] not in RAGDOLL_BODIES:
            up = up.rsplit("/", 1)[0] if "/" in up else None
        body_parent[path] = up
    looks = {}
    for p in enemy_look(e, "Ragdoll"):
        bone = p["components"][1]["fields"]["_bone"]["ref"][len("Ragdoll/"):]
        looks.setdefault(bone, []).append(p)
    roots = skeleton(HUMANOID)
    def walk(node, path):
        comps = []
        name = node["name"]
        if path in body_parent:
            col, dims, mass = RAGDOLL_BODIES[name]
            comps = [{"type": "Rigidbody", "fields": {"_mass": mass, "_drag": 0.1, "_angularDrag": 0.5}},
                     {"type": col, "fields": dims}]
            if body_parent[path]:
                comps.append({"type": "CharacterJoint", "fields": {"_connectedBody": {"ref": "Ragdoll/" + body_parent[path]},
                                                                   "_lowTwistLimit": -30, "_highTwistLimit": 30,
                                                                   "_swing1Limit": 40, "_swing2Limit": 30}})
        if comps: node["components"] = comps
        node["layer"] = "Ragdoll"
        for p in looks.get(path, []):
            # On a ragdoll the parts ride their bodies directly.
            f = p["components"][1]["fields"]
            node.setdefault("children", []).append(obj(p["name"], pos=f["_offsetPosition"], rot=f["_offsetRotation"],
                                                       components=[p["components"][0]], layer="Ragdoll"))
        for ch in node.get("children", []):
            if ch["name"] in B: walk(ch, path + "/" + ch["name"])
    for r in roots: walk(r, r["name"])
    return obj("Ragdoll", active=False, layer="Ragdoll", children=roots)

def enemy_prefabs():
    for kind, e in ENEMIES.items():
        e = dict(e, kind=kind)
        extra = {}
        g = weapon(kind)
        if g: extra.setdefault(B["Hand.R"], []).append(g)
        extra.setdefault(B["Hand.R"], []).append(obj("PunchPoint", pos=[0, -0.1, 0.05]))
        model = obj("Model", components=[animator(e["controller"])],
                    children=skeleton(HUMANOID, extra) + [obj("Look", children=enemy_look(e, "Model"))])
        s = e["scale"]
        root = obj(kind.replace("_", " ").title().replace(" ", ""), scale=[s, s, s], layer="Enemy",
                   children=[model, ragdoll(e)])
        write("characters/%s.json" % kind, {"type": "Prefab", "root": root})

def wings_prefab():
    bones = []
    for side in ("L", "R"):
        bones += WING_BONES[side]
    parts = []
    for side, sx in (("L", -1), ("R", 1)):
        for seg, (length, width, m) in zip(["Wing.%s" % side, "Wing.%s/Mid.%s" % (side, side), "Wing.%s/Mid.%s/Tip.%s" % (side, side, side)],
                                           [(0.5, 0.35, "wing_feather"), (0.5, 0.3, "wing_feather"), (0.45, 0.22, "wing_tip")]):
            parts.append(obj(seg.split("/")[-1] + "Feathers", components=[
                renderer("RoundedBox", m, size=[length, 0.04, width], rounding=0.02),
                {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/" + seg}, "_offsetPosition": [sx * length / 2, 0, -0.05],
                                                      "_offsetRotation": [0, 0, sx * -8]}}]))
    model = obj("Model", components=[animator("anim/wings/wings.controller.json")],
                children=skeleton(bones) + [obj("Feathers", children=parts)])
    write("characters/wings.json", {"type": "Prefab", "root": obj("Wings", children=[model])})

def tentacle_prefab(name, mechanical):
    segs = []
    for i, (path, _) in enumerate(TENTACLE):
        r = 0.11 - i * 0.013
        if mechanical:
            segs.append(obj("Plate%d" % i, components=[renderer("Cylinder", "mech_steel", radius=r, height=0.22),
                                                       {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/" + path}, "_offsetPosition": [0, 0.14, 0]}}]))
            segs.append(obj("Joint%d" % i, components=[renderer("Sphere", "mech_joint", radius=r * 0.9),
                                                       {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/" + path}}}]))
        else:
            segs.append(obj("Flesh%d" % i, components=[renderer("Capsule", "tentacle", radius=r, height=0.36),
                                                       {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/" + path}, "_offsetPosition": [0, 0.14, 0]}}]))
            segs.append(obj("Sucker%d" % i, components=[renderer("Sphere", "tentacle_sucker", radius=r * 0.35),
                                                        {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/" + path}, "_offsetPosition": [0, 0.14, r * 0.85]}}]))
    tip = TENTACLE[-1][0]
    end = "Model/%s/TentacleEnd" % tip
    # The grip: what the end curls into while it holds something (hidden until then).
    def grip_part(n, shape, m, p, r, **d):
        return obj(n, components=[renderer(shape, m, **d), {"type": "BoneAttachment", "fields": {
            "_bone": {"ref": end}, "_offsetPosition": list(p), "_offsetRotation": list(r)}}])
    if mechanical:
        grip = [grip_part("Palm", "Cylinder", "mech_joint", (0, 0, 0), (0, 0, 0), radius=0.09, height=0.08)] + \
               [grip_part("Claw%d" % k, "Box", "mech_steel", (0.07 * math.cos(a), 0.08, 0.07 * math.sin(a)),
                          (-28 * math.sin(a), 0, 28 * math.cos(a)), size=[0.04, 0.2, 0.04])
                for k, a in enumerate([0, 2 * math.pi / 3, 4 * math.pi / 3])]
    else:
        grip = [grip_part("Curl%d" % k, "Capsule", "tentacle", (0.06 * math.cos(a), 0.04, 0.06 * math.sin(a)),
                          (-35 * math.sin(a), 0, 35 * math.cos(a)), radius=0.035, height=0.18)
                for k, a in enumerate([0, math.pi / 2, math.pi, 3 * math.pi / 2])]
    extra = {tip: [obj("TentacleEnd", pos=[0, 0.2, 0])]}
    model = obj("Model", components=[animator("anim/tentacle/tentacle.controller.json")],
                children=skeleton(TENTACLE, extra) + [obj("Look", children=segs), obj("Grip", children=grip)])
    rig = obj("Rig", components=[{"type": "Rig", "fields": {"_weight": 0}}], children=[
        obj("ChainIK", components=[{"type": "ChainIKConstraint", "fields": {
            "_root": {"ref": "Model/Seg0"}, "_tip": {"ref": "Model/" + tip}, "_target": {"ref": "RigTargetStart/RiggingTarget"}}}])])
    # The rig target rests on its start point: heading home is a move to its parent's origin.
    root = obj(name, children=[model, rig, obj("RigTargetStart", pos=[0, 1.5, 0.3], children=[obj("RiggingTarget")]),
                               obj("ThrowPreparePoint", pos=[0, 2.2, -0.6]), obj("ThrowedPoint", pos=[0, 1.2, 2.0])])
    write("characters/%s.json" % name.lower(), {"type": "Prefab", "root": root})

def hand_prefab(name, tool):
    bones = HAND_BONES
    parts = [obj("Sleeve", components=[renderer("Capsule", "hero_shirt", radius=0.08, height=0.6),
                                       {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/Arm"}, "_offsetPosition": [0, 0, 0.28], "_offsetRotation": [90, 0, 0]}}]),
             obj("Glove", components=[renderer("Sphere", "glove_white", radius=0.1),
                                      {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/Arm/Wrist/Hand"}}}])]
    parts += [obj(n, components=[renderer(s, m, **d), {"type": "BoneAttachment", "fields": {"_bone": {"ref": "Model/Arm/Wrist/Hand"}, "_offsetPosition": list(p), "_offsetRotation": list(r)}}])
              for n, s, m, d, p, r in tool]
    model = obj("Model", components=[animator("anim/hands/%s.controller.json" % name)], children=skeleton(bones) + [obj("Look", children=parts)])
    write("characters/%s_hand.json" % name, {"type": "Prefab", "root": obj(name.capitalize() + "Hand", active=False, children=[model])})

def hands_prefabs():
    hand_prefab("injection", [("Barrel", "Cylinder", "syringe_glass", dict(radius=0.035, height=0.28), (0, 0, 0.18), (90, 0, 0)),
                              ("Fluid", "Cylinder", "syringe_fluid", dict(radius=0.028, height=0.2), (0, 0, 0.17), (90, 0, 0)),
                              ("Needle", "Cylinder", "metal", dict(radius=0.006, height=0.12), (0, 0, 0.38), (90, 0, 0))])
    hand_prefab("helmet", [("Helmet", "Sphere", "helmet", dict(radius=0.2), (0, 0.15, 0.1), (0, 0, 0)),
                           ("Visor", "RoundedBox", "laser_visor", dict(size=[0.3, 0.08, 0.08], rounding=0.03), (0, 0.15, 0.28), (0, 0, 0))])
    hand_prefab("magnet", [("Left", "RoundedBox", "magnet_red", dict(size=[0.07, 0.07, 0.26], rounding=0.02), (-0.1, 0, 0.2), (0, 0, 0)),
                           ("Right", "RoundedBox", "magnet_red", dict(size=[0.07, 0.07, 0.26], rounding=0.02), (0.1, 0, 0.2), (0, 0, 0)),
                           ("Bridge", "RoundedBox", "magnet_red", dict(size=[0.27, 0.07, 0.07], rounding=0.02), (0, 0, 0.07), (0, 0, 0)),
                           ("TipL", "Box", "metal", dict(size=[0.07, 0.07, 0.05]), (-0.1, 0, 0.35), (0, 0, 0)),
                           ("TipR", "Box", "metal", dict(size=[0.07, 0.07, 0.05]), (0.1, 0, 0.35), (0, 0, 0))])

def main():
    write_materials()
    hero_anim()
    enemy_anim()
    wings_anim()
    tentacle_anim()
    hands_anim()
    hero_prefab()
    enemy_prefabs()
    wings_prefab()
    tentacle_prefab("Tentacle", False)
    tentacle_prefab("MechanicalTentacle", True)
    hands_prefabs()

if __name__ == "__main__":
    main()
