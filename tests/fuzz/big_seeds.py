#!/usr/bin/env python3
"""Writes one seed a little over 1 MiB into each target's seed folder (the first argument), so
that the fuzzer meets inputs at the size where the loaders' memory bounds start to count."""
import struct
import sys
from pathlib import Path

SIZE = (1 << 20) + 64 * 1024


def repeated(head: str, unit: str, tail: str) -> bytes:
    count = SIZE // len(unit) + 1
    return (head + unit * count + tail).encode()


def bitmap() -> bytes:
    width, height = 640, 560
    row = bytes((x * 7 + y) & 0xFF for y in range(1) for x in range(width * 3))
    pixels = b"".join(row[y % 3:] + row[:y % 3] for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def mesh() -> bytes:
    vertices = 40000
    lines = ["xof 0303txt 0032", "Frame Big {", " FrameTransformMatrix {",
             "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;", " }", " Mesh Grid {",
             f"  {vertices};"]
    lines += [f"  {v % 200 * 0.5:.1f};{v // 200 * 0.5:.1f};{(v % 7) * 0.25:.2f};" + ("," if v + 1 < vertices else ";")
              for v in range(vertices)]
    faces = vertices - 2
    lines.append(f"  {faces};")
    lines += [f"  3;{f},{f + 1},{f + 2};" + ("," if f + 1 < faces else ";") for f in range(faces)]
    lines += ["  SkinWeights {", '   "Big";', "   3;", "   0,1,2;", "   1.0,0.5,0.25;",
              "   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;", "  }", " }", "}",
              "AnimationSet Turn {", " Animation {", "  {Big}", "  AnimationKey {", "   0;", "   2;",
              "   0;4;0.9,0.1,0.2,0.3;;,", "   4800;4;0.8,0.3,0.2,0.1;;;", "  }", " }", "}"]
    return ("\n".join(lines) + "\n").encode()


def main() -> None:
    root = Path(sys.argv[1])
    item = '<Equipment id="rope" quantity="2"><CustomName value="Rope\tcoil"/><Spell id="sleep"/></Equipment>'
    character = repeated('<?xml version="1.0" encoding="UTF-8"?>\n<CharacterSheet><Inventory>', item,
                         "</Inventory></CharacterSheet>\n")
    seeds = {
        "character/big_character.xml": character,
        "xml/big_character.xml": character,
        "settings/big_settings.xml": repeated(
            '<Settings><Controls><ActionMappings>',
            '<ActionMap name="accept" key1="Return" scan1="28" key2="NumpadEnter" scan2="156"/>',
            "</ActionMappings></Controls></Settings>\n"),
        "catalogue/big_equipment.xml": repeated(
            '<Equipment id="rope"><Name value="Rope"/>', '<Description text="Fifty feet of hemp."/>',
            "</Equipment>\n"),
        "entity/big_entities.xml": repeated(
            "<entities>", '<basic_cube><ParameterDataGroup><Vector3Parameter name="p" x="1.0" y="2.0" z="3.0"/>'
            '</ParameterDataGroup></basic_cube>', "</entities>\n"),
        "effect/big_effect.fx": repeated("float4x4 World;\n", "float scale%d = 1.0; // padding\n" % 7,
                                         "technique T { pass P { } }\n"),
        "picture/big_picture.bmp": bitmap(),
        "mesh/big_mesh.x": mesh(),
    }
    for name, data in seeds.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


if __name__ == "__main__":
    main()
