"""A virtual display and the Kelvane panel on it, played with real pointer and key events
(xdotool, through the XTEST extension): what the window tests share, whichever program shows the
panel (the Standalone, or a plug-in host)."""

import os
import select
import struct
import subprocess
import time
import zlib

from Xlib import X
from Xlib import display as xdisplay

WAIT_SECONDS = 90  # generous: CI machines are shared and slow
STEP_PAUSE = 0.4   # lets the window catch up between gestures

SCREEN = (1280, 1024)  # room for one Large window with its host around it

SMALL = (560, 420)
LARGE = (700, 525)

# The page behind the unit, one flat colour per theme.
LIGHT_BACKGROUND = (0xE9, 0xED, 0xF2)
RETRO_BACKGROUND = (0xD8, 0xD0, 0xC0)

# Points of the Small window (component coordinates), from the layout the unit tests work out by
# hand: the fan's display, the centres of the MED and HIGH buttons, OPEN, the VENT value line, the
# Small/Large label, and with the service panel open the preset selector and the Tooltips option.
FAN = (300, 150)
MED_BUTTON = (236.81, 207.34)
HIGH_BUTTON = (350.65, 207.34)
OPEN_BUTTON = (81.56, 134.39)
VENT_VALUE_LINE = (489.44, 350)
SIZE_LABEL = (534, 413)
PRESET_SELECTOR = (425.78, 109.39)
TOOLTIPS_OPTION = (425.78, 131.34)
FAN_DRAG_PX = 34  # 34 / 170 of the range 0..99: 19.8 steps

# Window-manager atoms that JUCE looks up without creating them (a window would then be refused);
# the display has no window manager to create them.
JUCE_ATOMS = ("WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN")


class Failure(Exception):
    pass


def wait_for(what, probe, seconds=WAIT_SECONDS, pause=0.2):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(pause)
    raise Failure(f"timed out after {seconds} s waiting for {what}")


def read_line(fd):
    """Reads up to a newline. The server writes its display number and the newline separately, and
    dies when the pipe is closed between the two."""
    text = b""
    deadline = time.monotonic() + WAIT_SECONDS
    while not text.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 64) if ready else b""
        if not chunk:
            break
        text += chunk
    return text.decode().strip()


def stop(process):
    """Asks first, so that the process can tidy up (a display server removes its socket); kills
    what does not go."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=30)


def write_png(path, width, height, bgrx):
    """Writes 32-bit blue, green, red, unused pixels (as the X server gives them) as an RGB PNG."""
    rows = b"".join(b"\0" + bytes(c for i in range(0, width * 4, 4) for c in (line[i + 2], line[i + 1], line[i]))
                    for line in (bgrx[r * width * 4:(r + 1) * width * 4] for r in range(height)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


class VirtualDisplay:
    def __init__(self, size=SCREEN):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = read_line(read_end)
        os.close(read_end)
        if not number:
            stop(self.process)
            raise Failure("Xvfb did not report a display")
        self.name = ":" + number
        self.connection = xdisplay.Display(self.name)
        # -noreset keeps the atoms after this connection ends.
        for atom in JUCE_ATOMS:
            self.connection.intern_atom(atom)
        self.connection.sync()

    def pixels(self, x, y, w, h):
        image = self.connection.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return image.data  # 32 bits per pixel: blue, green, red, unused

    def size(self):
        geometry = self.connection.screen().root.get_geometry()
        return geometry.width, geometry.height

    def screenshot(self, path, x, y, w, h):
        write_png(path, w, h, self.pixels(x, y, w, h))

    def box_of_colour(self, colour, x, y, w, h):
        """The bounding box, in screen coordinates, of the pixels of one colour in an area."""
        data = self.pixels(x, y, w, h)
        pattern = bytes([colour[2], colour[1], colour[0]])
        xs, ys = [], []
        for row in range(h):
            line = data[row * w * 4:(row + 1) * w * 4]
            found = [i // 4 for i in range(0, len(line), 4) if line[i:i + 3] == pattern]
            if found:
                xs += (found[0], found[-1])
                ys.append(row)
        if not xs:
            return None
        return x + min(xs), y + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def close(self):
        try:
            self.connection.close()
        except Exception:
            pass
        stop(self.process)


class PanelWindow:
    """A top-level window on the display that shows the panel somewhere inside it."""

    def __init__(self, screen, env, page_colour=LIGHT_BACKGROUND, scale=1):
        self.screen = screen
        self.env = env
        self.page_colour = page_colour
        self.scale = scale  # screen pixels per pixel of the unit: points are in the unit's pixels
        self.window = None
        self.origin = None

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def search(self, *args):
        result = subprocess.run(["xdotool", "search", *args], env=self.env, capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        return result.stdout.split()

    def window_geometry(self):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", self.window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def panel_bounds(self):
        """Where the panel is on screen: the box of its page colour inside the window."""
        x, y, w, h = self.window_geometry()
        return self.screen.box_of_colour(self.page_colour, x, y, w, h)

    def wait_for_panel(self, size):
        def probe():
            bounds = self.panel_bounds()
            return bounds if bounds and bounds[2:] == size else None

        bounds = wait_for(f"the panel at {size[0]} x {size[1]}", probe)
        self.origin = bounds[:2]
        return bounds

    def at(self, point):
        return round(self.origin[0] + point[0] * self.scale), round(self.origin[1] + point[1] * self.scale)

    def click(self, point, count=1):
        x, y = self.at(point)
        self.xdotool("mousemove", x, y)
        time.sleep(0.1)
        self.xdotool("click", "--repeat", count, "--delay", 80, 1)
        time.sleep(STEP_PAUSE)

    def drag(self, start, dy, steps=6):
        x, y = self.at(start)
        dy *= self.scale
        self.xdotool("mousemove", x, y)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            time.sleep(0.05)
            self.xdotool("mousemove", x, y + round(dy * i / steps))
        self.xdotool("mouseup", 1)
        time.sleep(STEP_PAUSE)

    def type(self, text):
        self.xdotool("type", "--delay", 60, text)

    def type_and_return(self, text):
        self.type(text)
        self.xdotool("key", "Return")
        time.sleep(STEP_PAUSE)

    def screenshot(self, path):
        x, y, w, h = self.window_geometry()
        self.screen.screenshot(path, x, y, w, h)
