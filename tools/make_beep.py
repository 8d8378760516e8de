#!/usr/bin/env python3
"""Writes assets/sounds/beep.wav: the scanner's short beep (2.7 kHz, 90 ms, soft edges), 16-bit mono."""
import math
import pathlib
import struct
import wave

RATE = 22050
FREQUENCY = 2700.0
SECONDS = 0.09
EDGE = 0.008  # fade in and out, so the beep does not click

out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds" / "beep.wav"
out.parent.mkdir(parents=True, exist_ok=True)
frames = bytearray()
count = int(RATE * SECONDS)
for i in range(count):
    t = i / RATE
    envelope = min(1.0, t / EDGE, (SECONDS - t) / EDGE)
    frames += struct.pack("<h", int(0.6 * 32767 * envelope * math.sin(2 * math.pi * FREQUENCY * t)))
with wave.open(str(out), "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(bytes(frames))
print(out)
