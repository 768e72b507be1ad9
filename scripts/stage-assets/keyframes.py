"""Keyframe files in the form the timeline reads through keyframeSource: one CBOR array of
indefinite length holding "QTimelineKeyframes", the format version 1, the value's meta-type
(4115 a three-component vector, 4117 a quaternion) and an indefinite array of keys, each the
frame, the easing type (0, linear) and the components as single-precision floats."""
import struct

VECTOR3D, QUATERNION = 4115, 4117


def encode(kind, frames, values):
    out = bytearray(b"\x9f")
    name = b"QTimelineKeyframes"
    out += bytes([0x60 + len(name)]) + name
    out += b"\x01" + b"\x19" + struct.pack(">H", kind)
    out += b"\x9f"
    for frame, value in zip(frames, values):
        out += b"\xfa" + struct.pack(">f", frame) + b"\x00"
        for c in value:
            out += b"\xfa" + struct.pack(">f", c)
    out += b"\xff\xff"
    return bytes(out)
