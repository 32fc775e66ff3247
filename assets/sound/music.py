"""The game's music and sound effects, synthesised from scratch.

Everything is rendered with numpy at 44.1 kHz; WAV files are written with the
wave module, MP3 files are encoded with lame.  Random noise uses fixed seeds.
Loops (the music, the foam, water and dryer sounds) are rendered into a
circular buffer so that the end runs into the start without a click.
"""
import io
import os
import subprocess
import tempfile
import wave

import numpy as np

SR = 44100


# ---- building blocks ----------------------------------------------------------------

def env_adsr(n, a, d, s, r, sr=SR):
    """Attack/decay/sustain/release envelope of n samples (times in seconds)."""
    t = np.arange(n) / sr
    e = np.ones(n) * s
    na, nd, nr = int(a * sr), int(d * sr), int(r * sr)
    if na:
        e[:na] = np.linspace(0, 1, na, endpoint=False)
    if nd:
        e[na:na + nd] = np.linspace(1, s, min(nd, max(0, n - na)), endpoint=False)[:len(e[na:na + nd])]
    if nr and n > nr:
        e[n - nr:] *= np.linspace(1, 0, nr)
    return e


def bell(freq, dur, bright=0.5):
    """A soft music-box tone: a few partials with exponential decays."""
    n = int(dur * SR)
    t = np.arange(n) / SR
    y = np.sin(2 * np.pi * freq * t) * np.exp(-t * 3.0)
    y += bright * 0.5 * np.sin(2 * np.pi * freq * 2 * t) * np.exp(-t * 6.0)
    y += bright * 0.25 * np.sin(2 * np.pi * freq * 3.01 * t) * np.exp(-t * 9.0)
    y += 0.12 * np.sin(2 * np.pi * freq * 4.2 * t) * np.exp(-t * 20.0)
    att = np.minimum(1, t / 0.004)
    return y * att


def pluck(freq, dur):
    n = int(dur * SR)
    t = np.arange(n) / SR
    y = np.sin(2 * np.pi * freq * t) + 0.3 * np.sin(2 * np.pi * 2 * freq * t) * np.exp(-t * 4)
    return y * np.exp(-t * 2.2) * np.minimum(1, t / 0.01)


def pad(freqs, dur):
    n = int(dur * SR)
    t = np.arange(n) / SR
    y = np.zeros(n)
    for f in freqs:
        for det in (-0.6, 0.6):
            y += np.sin(2 * np.pi * (f + det) * t) + 0.2 * np.sin(2 * np.pi * 2 * (f + det) * t)
    return y * env_adsr(n, 0.4, 0.3, 0.8, 0.6) / (2 * len(freqs))


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def add(buf, y, at, gain=1.0, circular=False):
    i = int(at * SR)
    if circular:
        idx = (np.arange(len(y)) + i) % len(buf)
        np.add.at(buf, idx, y * gain)
    else:
        end = min(len(buf), i + len(y))
        buf[i:end] += y[:end - i] * gain


def shaped_noise(n, seed, lo, hi, tilt=0.0):
    """Circular band-limited noise (FFT shaped, so it loops seamlessly)."""
    rng = np.random.RandomState(seed)
    spectrum = np.fft.rfft(rng.randn(n))
    f = np.fft.rfftfreq(n, 1.0 / SR)
    gain = ((f >= lo) & (f <= hi)).astype(float)
    gain = np.convolve(gain, np.ones(64) / 64, mode="same")
    gain *= (np.maximum(f, 1) / 1000.0) ** tilt
    y = np.fft.irfft(spectrum * gain, n)
    return y / (np.max(np.abs(y)) + 1e-9)


def normalise(y, peak=0.8):
    m = np.max(np.abs(y))
    return y * (peak / m) if m > 0 else y


# ---- file encoders -----------------------------------------------------------------

def wav_bytes(y, channels=1):
    y = np.clip(y, -1, 1)
    pcm = (y * 32767).astype("<i2")
    if channels == 2:
        pcm = pcm.reshape(-1)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())
    return out.getvalue()


def mp3_bytes(y, channels=1, bitrate=128):
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.wav"), os.path.join(d, "out.mp3")
        with open(src, "wb") as f:
            f.write(wav_bytes(y, channels))
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(bitrate), src, dst], check=True)
        with open(dst, "rb") as f:
            return f.read()


# ---- the background music ------------------------------------------------------------

BPM = 96.0
BEAT = 60.0 / BPM
BARS = 16

# F major: I - vi - IV - V, twice per eight bars (chord roots as MIDI notes).
CHORDS = [(53, (65, 69, 72)), (50, (62, 65, 69)), (46, (58, 62, 65)), (48, (60, 64, 67))]
# Eight bars of melody, (beat in bar, MIDI note, beats); played, then varied.
MELODY_A = [
    [(0, 77, 1), (1, 76, 0.5), (1.5, 74, 0.5), (2, 72, 1.5), (3.5, 69, 0.5)],
    [(0, 74, 1.5), (1.5, 72, 0.5), (2, 69, 1), (3, 72, 1)],
    [(0, 70, 1), (1, 72, 0.5), (1.5, 74, 0.5), (2, 77, 1.5), (3.5, 74, 0.5)],
    [(0, 72, 2), (2, 76, 1), (3, 79, 1)],
    [(0, 81, 1), (1, 79, 0.5), (1.5, 77, 0.5), (2, 76, 1), (3, 77, 1)],
    [(0, 74, 1), (1, 72, 1), (2, 69, 1.5), (3.5, 72, 0.5)],
    [(0, 70, 1), (1, 74, 1), (2, 77, 1), (3, 74, 1)],
    [(0, 76, 1.5), (1.5, 74, 0.5), (2, 72, 2)],
]
MELODY_B = [
    [(0, 72, 0.5), (0.5, 77, 0.5), (1, 81, 1), (2, 79, 0.5), (2.5, 77, 0.5), (3, 76, 1)],
    [(0, 77, 1), (1, 74, 1), (2, 74, 0.5), (2.5, 76, 0.5), (3, 77, 1)],
    [(0, 79, 1.5), (1.5, 77, 0.5), (2, 74, 1), (3, 70, 1)],
    [(0, 72, 1), (1, 74, 0.5), (1.5, 76, 0.5), (2, 79, 2)],
    [(0, 81, 0.5), (0.5, 79, 0.5), (1, 77, 1), (2, 81, 1), (3, 84, 1)],
    [(0, 81, 1.5), (1.5, 77, 0.5), (2, 74, 2)],
    [(0, 74, 1), (1, 77, 1), (2, 76, 1), (3, 74, 1)],
    [(0, 77, 3), (3, 72, 1)],
]


def bgm():
    bar = 4 * BEAT
    n = int(round(BARS * bar * SR))
    left, right = np.zeros(n), np.zeros(n)
    for b in range(BARS):
        root, triad = CHORDS[b % 4]
        t0 = b * bar
        p = pad([midi(m) for m in triad], bar * 1.05)
        add(left, p, t0, 0.16, True)
        add(right, p, t0, 0.16, True)
        for beat in range(4):  # plucked bass on beats 1 and 3, broken chord between
            if beat % 2 == 0:
                y = pluck(midi(root - 12 if beat == 0 else root - 5), 1.2)
                add(left, y, t0 + beat * BEAT, 0.22, True)
                add(right, y, t0 + beat * BEAT, 0.22, True)
            arp = bell(midi(triad[(beat + b) % 3]), 0.9, 0.2)
            add(left, arp, t0 + (beat + 0.5) * BEAT, 0.07, True)
            add(right, arp, t0 + (beat + 0.5) * BEAT, 0.11, True)
        phrase = (MELODY_A if b < 8 else MELODY_B)[b % 8]
        for at, m, d in phrase:
            y = bell(midi(m), max(1.2, d * BEAT + 0.8), 0.6)
            add(left, y, t0 + at * BEAT, 0.26, True)
            add(right, y, t0 + at * BEAT, 0.22, True)
            echo = bell(midi(m + 12), 0.6, 0.3)  # a quiet sparkle an octave up, half a beat later
            add(right if (b % 2) else left, echo, t0 + (at + 0.5) * BEAT, 0.03, True)
    st = np.stack([left, right], axis=1)
    st = normalise(st, 0.7)
    return mp3_bytes(st, channels=2, bitrate=128)


# ---- effects ------------------------------------------------------------------------

def click():
    n = int(0.07 * SR)
    t = np.arange(n) / SR
    f = 1500 - 700 * t / t[-1]
    y = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t * 70)
    y += 0.3 * shaped_noise(n, 1, 2000, 8000) * np.exp(-t * 200)
    return wav_bytes(normalise(y, 0.6))


def select():
    n = int(0.18 * SR)
    t = np.arange(n) / SR
    f = 520 + 480 * (t / t[-1]) ** 0.7
    ph = 2 * np.pi * np.cumsum(f) / SR
    y = (np.sin(ph) + 0.3 * np.sin(2 * ph)) * np.exp(-t * 14) * np.minimum(1, t / 0.005)
    return wav_bytes(normalise(y, 0.55))


def finish():
    n = int(1.3 * SR)
    y = np.zeros(n)
    for i, m in enumerate((84, 88, 91, 96)):
        add(y, bell(midi(m), 1.0, 0.7), i * 0.09, 1.0 - 0.1 * i)
    return wav_bytes(normalise(y, 0.6))


def photo():
    n = int(0.32 * SR)
    t = np.arange(n) / SR
    y = np.zeros(n)
    for at, g, lo, hi in ((0.0, 1.0, 1500, 9000), (0.11, 0.8, 800, 6000)):
        i = int(at * SR)
        m = n - i
        tt = t[:m]
        burst = shaped_noise(m, 7 + i, lo, hi) * np.exp(-tt * 90)
        burst += 0.5 * np.sin(2 * np.pi * 2200 * tt) * np.exp(-tt * 160)
        y[i:] += g * burst
    return wav_bytes(normalise(y, 0.7))


def foam():
    """Foam being worked in: soft rustle and many small bubbles popping (2 s loop)."""
    n = 2 * SR
    y = 0.25 * shaped_noise(n, 11, 1500, 7000, tilt=-0.5)
    rng = np.random.RandomState(12)
    for _ in range(90):
        f0 = rng.uniform(900, 3200)
        d = rng.uniform(0.015, 0.05)
        m = int(d * SR)
        t = np.arange(m) / SR
        chirp = np.sin(2 * np.pi * np.cumsum(f0 * (1 + 1.5 * t / d)) / SR) * np.exp(-t * (4 / d))
        add(y, chirp, rng.uniform(0, 2.0), rng.uniform(0.2, 0.6), circular=True)
    return mp3_bytes(normalise(y, 0.5))


def water():
    """Running water (2 s loop): band noise with a slow gurgle."""
    n = 2 * SR
    t = np.arange(n) / SR
    y = shaped_noise(n, 21, 300, 9000, tilt=-0.3)
    hiss = shaped_noise(n, 22, 3000, 12000)
    wob = 0.75 + 0.25 * np.sin(2 * np.pi * 3 * t) * np.sin(2 * np.pi * 0.5 * t)
    y = y * wob + 0.3 * hiss
    return mp3_bytes(normalise(y, 0.5))


def dryer():
    """Hair-dryer hum: motor harmonics on 120 Hz plus rushing air.  Two seconds
    hold a whole number of periods of every component, so the loop is exact."""
    n = 2 * SR
    t = np.arange(n) / SR
    hum = sum(a * np.sin(2 * np.pi * 120 * k * t) for k, a in ((1, 1.0), (2, 0.5), (3, 0.3), (5, 0.15), (8, 0.08)))
    air = shaped_noise(n, 31, 200, 6000, tilt=-0.4)
    whine = 0.05 * np.sin(2 * np.pi * 1800 * t)
    y = 0.35 * hum / 2.0 + 0.8 * air + whine
    return wav_bytes(normalise(y, 0.5))


def pay():
    """A bright chime: a rising glockenspiel run with a shimmer on top."""
    n = int(1.6 * SR)
    y = np.zeros(n)
    for i, m in enumerate((79, 84, 88, 91, 96, 100)):
        add(y, bell(midi(m), 1.2, 0.9), i * 0.06, 0.9)
    rng = np.random.RandomState(41)
    for i in range(14):
        add(y, bell(midi(96 + rng.randint(0, 12)), 0.4, 0.2), 0.35 + i * 0.045, 0.12)
    return mp3_bytes(normalise(y, 0.65))


SOUNDS = [
    ("music/bgm.mp3", bgm), ("music/click.wav", click), ("music/select.wav", select),
    ("music/finish.wav", finish), ("music/photo.wav", photo), ("music/paomo.mp3", foam),
    ("music/shui.mp3", water), ("music/chuifengji.wav", dryer), ("music/pay.mp3", pay),
]


def _one(path, fn):
    return [("file", path, fn())]


def jobs():
    return [(_one, p, f) for p, f in SOUNDS]
