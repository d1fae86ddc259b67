#!/usr/bin/env python3
"""Click -> first sound, measured from outside (run by bench/click_latency.sh).

The program plays on the sound server's sink "out"; paplay plays the same file
on a second null sink "ref". Both sinks' monitors are recorded all the time.
Each trial starts paplay of a sample button's file and, at the same instant, a
real click on that button (through the X test extension, sent from here), and
takes the time from then to the first non-silent sample on each monitor.

usage: click_latency.py WINDOW FOLDER TRIALS
  WINDOW: the main screen's X window id; FOLDER: the media folder.
"""

import array
import ctypes
import ctypes.util
import os
import statistics
import subprocess
import sys
import threading
import time

RATE = 44100
CHANNELS = 2
THRESHOLD = 200  # of 32767: above the null sink's silence, below any sample's start
QUIET_MS = 300  # silence that ends a trial

# Where the sample buttons are, in the main screen's pixels: the round
# indicator at the left end of each button, wave1.wav to wave6.wav, then
# midi1.mid and midi2.mid.
BUTTONS = [(93, 150), (214, 151), (364, 150), (93, 171), (214, 172), (364, 171), (500, 151),
           (500, 172)]


class XTest:
    """Real pointer clicks through the X test extension, from this process (a
    new xdotool process a click would add its own start-up to every trial)."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)

    def click(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)


class Monitor(threading.Thread):
    """Records one sink's monitor and remembers when it was last loud."""

    def __init__(self, source):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(
            ["parec", "-d", source, "--raw", "--format=s16le", f"--rate={RATE}",
             f"--channels={CHANNELS}", "--latency-msec=1"],
            stdout=subprocess.PIPE, bufsize=0)
        self.lock = threading.Lock()
        self.armed_at = None
        self.first_loud = None
        self.last_loud = time.monotonic()

    def arm(self, at):
        with self.lock:
            self.armed_at = at
            self.first_loud = None

    def run(self):
        descriptor = self.process.stdout.fileno()
        pending = b""
        while True:
            data = os.read(descriptor, 65536)
            now = time.monotonic()
            if not data:
                return
            data = pending + data
            usable = len(data) - len(data) % (2 * CHANNELS)
            pending = data[usable:]
            samples = array.array("h", data[:usable])
            frames = len(samples) // CHANNELS
            loud = [n // CHANNELS for n, s in enumerate(samples) if abs(s) > THRESHOLD]
            if not loud:
                continue
            with self.lock:
                self.last_loud = now
                if self.armed_at is not None and self.first_loud is None:
                    # The chunk's last frame was recorded about now.
                    at = now - (frames - 1 - loud[0]) / RATE
                    if at >= self.armed_at:
                        self.first_loud = at

    def heard(self):
        with self.lock:
            return self.first_loud

    def quiet_for(self, seconds):
        with self.lock:
            return time.monotonic() - self.last_loud >= seconds


def wait_quiet(monitors, limit=30.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if all(m.quiet_for(QUIET_MS / 1000) for m in monitors):
            return
        time.sleep(0.02)


def render_midi(midi, wave):
    """The MIDI file as fluidsynth renders it with the program's soundfont."""
    fonts = ["/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
             "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/default-GM.sf3"]
    font = next((f for f in fonts if os.path.exists(f)), None)
    if font is None:
        sys.exit("no General MIDI soundfont")
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={midi}", "!", "midiparse", "!",
                    "fluiddec", f"soundfont={font}", "!", "audioconvert", "!", "audioresample",
                    "!", f"audio/x-raw,rate={RATE},channels={CHANNELS}", "!", "wavenc", "!",
                    "filesink", f"location={wave}"], check=True)


def trial(pointer, origin, button, reference, monitors):
    program, ref = monitors
    pointer.move(origin[0] + button[0], origin[1] + button[1])
    time.sleep(0.05)
    start = time.monotonic()
    program.arm(start)
    ref.arm(start)
    player = subprocess.Popen(["paplay", "--device=ref", reference])
    pointer.click()
    deadline = start + 5
    while time.monotonic() < deadline and (program.heard() is None or ref.heard() is None):
        time.sleep(0.002)
    player.wait()
    heard = program.heard()
    heard_ref = ref.heard()
    return (None if heard is None else (heard - start) * 1000,
            None if heard_ref is None else (heard_ref - start) * 1000)


def main():
    window, folder, trials = sys.argv[1], sys.argv[2], int(sys.argv[3])
    files = [os.path.join(folder, f"wave{n}.wav") for n in range(1, 7)]
    files += [os.path.join(folder, f"midi{n}.mid") for n in (1, 2)]
    references = list(files)
    for n in (6, 7):
        references[n] = os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                     f"click-latency-midi{n - 5}.wav")
        render_midi(files[n], references[n])

    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split())
    origin = (int(values["X"]), int(values["Y"]))
    pointer = XTest()
    monitors = (Monitor("out.monitor"), Monitor("ref.monitor"))
    for m in monitors:
        m.start()
    time.sleep(1)
    wait_quiet(monitors)

    for kind, slots in (("WAV", range(0, 6)), ("MIDI", range(6, 8))):
        results = []
        clicked = set()
        for n in range(trials):
            slot = slots[n % len(slots)]
            first = slot not in clicked
            clicked.add(slot)
            program_ms, ref_ms = trial(pointer, origin, BUTTONS[slot], references[slot], monitors)
            results.append((slot, first, program_ms, ref_ms))
            shown = lambda v: "  none" if v is None else f"{v:6.1f}"
            print(f"{kind:4} trial {n + 1:2} {os.path.basename(files[slot]):9}"
                  f"{' (first click)' if first else '              '}"
                  f" program {shown(program_ms)} ms   paplay {shown(ref_ms)} ms", flush=True)
            wait_quiet(monitors)
        heard = [r for r in results if r[2] is not None and r[3] is not None]
        if not heard:
            print(f"{kind}: nothing heard")
            continue
        program_median = statistics.median(r[2] for r in heard)
        ref_median = statistics.median(r[3] for r in heard)
        firsts = [r[2] for r in heard if r[1]]
        print(f"{kind} median of {len(heard)}: program {program_median:.1f} ms, paplay "
              f"{ref_median:.1f} ms, ratio {program_median / ref_median:.2f}; "
              f"first clicks: median {statistics.median(firsts):.1f} ms, worst "
              f"{max(firsts):.1f} ms; all trials: worst {max(r[2] for r in heard):.1f} ms",
              flush=True)

    for m in monitors:
        m.process.terminate()


if __name__ == "__main__":
    main()
