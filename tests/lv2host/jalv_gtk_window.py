#!/usr/bin/env python3
"""The LV2 window in a GTK host: jalv.gtk3 shows Kelvane's own window (an X11 window embedded in
GTK, below the host's menu) on a virtual display, with the plug-in running on a dummy JACK server.
Real pointer events play it; jalv's dump of the messages from the plug-in tells what reached the
host. It runs twice: on a plain desktop, and with GDK_SCALE=2 as on a desktop at 200 %, where GTK
gives the window an area twice the size it asks for and the unit must fill it, drawn at that scale.

Usage: jalv_gtk_window.py LV2_FOLDER PLUGIN_URI [SCREENSHOT_FOLDER]

The run gets its own display (Xvfb), its own JACK server and its own HOME, and every process it
starts is ended on every path. Screenshots of the host's window go to SCREENSHOT_FOLDER.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import (FAN, FAN_DRAG_PX, HIGH_BUTTON, LARGE, RETRO_BACKGROUND, SCREEN, SIZE_LABEL, SMALL,  # noqa: E402
                      Failure, PanelWindow, VirtualDisplay, stop, wait_for)

# Values the host sets when it starts the plug-in (jalv names a parameter by the last part of its
# URI): the Retro theme, which shows as the page's colour, and a speed to drag from.
HOST_THEME_RETRO = "kelvane_theme=2"
HOST_SPEED = 50
# 34 px down: 19.8 steps below 50, so 30.
DRAGGED_SPEED = 30.0
HIGH = 2.0
CLICK_ATTEMPTS = 3  # the embedded window takes its first events only once GTK has settled it


class Jack:
    def __init__(self, env, log_path):
        self.log = open(log_path, "w")
        self.process = subprocess.Popen(["jackd", "--no-realtime", "-S", "--name", env["JACK_DEFAULT_SERVER"], "-d", "dummy",
                                         "-r", "48000", "-p", "256"], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for("the JACK server", lambda: self.running() and subprocess.run(
            ["jack_lsp"], env=env, capture_output=True).returncode == 0, seconds=30)

    def running(self):
        if self.process.poll() is not None:
            raise Failure(f"jackd exited with code {self.process.returncode}")
        return True

    def close(self):
        stop(self.process)
        self.log.close()


class JalvWindow(PanelWindow):
    """jalv.gtk3 with the plug-in, its window on the display and its dump in a log file."""

    def __init__(self, screen, env, uri, log_path, scale):
        super().__init__(screen, env, RETRO_BACKGROUND, scale)
        self.log_path = log_path
        self.log = open(log_path, "w")
        # Line-buffered, so that the dump can be read while the host runs.
        self.process = subprocess.Popen(["stdbuf", "-oL", "jalv.gtk3", "--dump", "--jack-name", "kelvane-gtk",
                                         "--control", HOST_THEME_RETRO, "--control", f"kelvane_speed={HOST_SPEED}", uri],
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for("jalv's window", self.find_window)

    def find_window(self):
        if self.process.poll() is not None:
            raise Failure(f"jalv.gtk3 exited early with code {self.process.returncode}")
        ids = self.search("--name", "^Kelvane$")
        return ids[0] if ids else None

    def reported(self):
        """The last value of each parameter in jalv's dump of the plug-in's messages to the host."""
        with open(self.log_path) as f:
            blocks = f.read().split("## ")
        values = {}
        for block in blocks:
            if block.startswith("Plugin => UI"):
                for name, value in re.findall(r'patch:property <[^>]*:(\w+)>\s*;\s*patch:value "([^"]+)"', block):
                    values[name] = float(value)
        return values

    def wait_for_report(self, name, value, seconds=5):
        try:
            return wait_for(f"jalv to report {name} = {value}", lambda: self.reported().get(name) == value, seconds=seconds)
        except Failure:
            return False

    def host_and_panel(self, size):
        """The host window's geometry once the panel inside it has the given size."""
        px, py, pw, ph = self.wait_for_panel(size)
        return self.window_geometry(), (px, py, pw, ph)

    def close(self):
        stop(self.process)
        self.log.close()


def check_layout(failures, what, host, panel, size):
    """The panel fills the host window's width, right below the host's menu."""
    hx, hy, hw, hh = host
    px, py, pw, ph = panel
    menu = py - hy
    if (pw, ph) != size or px != hx or hw != pw or menu <= 0 or hh != ph + menu:
        failures.append(f"{what}: host window {hw} x {hh} at ({hx}, {hy}), panel {pw} x {ph} at ({px}, {py})")
    else:
        print(f"{what}: host window {hw} x {hh}, panel {pw} x {ph} below a {menu} px menu")


def scaled(size, scale):
    return size[0] * scale, size[1] * scale


def play(window, screenshots):
    failures = []
    scale = window.scale
    suffix = "" if scale == 1 else f"-at-{scale}x"
    small, large = scaled(SMALL, scale), scaled(LARGE, scale)
    check_layout(failures, f"Small{suffix}", *window.host_and_panel(small), small)
    window.screenshot(os.path.join(screenshots, f"jalv-gtk-small-retro{suffix}.png"))

    for _ in range(CLICK_ATTEMPTS):
        window.click(HIGH_BUTTON)
        if window.wait_for_report("mode", HIGH):
            break
    else:
        failures.append(f"a click on HIGH never reached jalv: it reports {window.reported()}")

    window.drag(FAN, FAN_DRAG_PX)
    if not window.wait_for_report("speed", DRAGGED_SPEED):
        failures.append(f"the fan dragged from {HOST_SPEED} to {DRAGGED_SPEED} did not reach jalv: it reports {window.reported()}")

    window.click(SIZE_LABEL)
    check_layout(failures, f"Large{suffix}", *window.host_and_panel(large), large)
    time.sleep(0.5)
    window.screenshot(os.path.join(screenshots, f"jalv-gtk-large-retro{suffix}.png"))
    return failures


def session(env, uri, home, screenshots, scale):
    """One host on its own display and JACK server, the desktop at the given scale."""
    # A home of its own: the first session leaves the window's size preference at Large.
    home = os.path.join(home, f"at-{scale}x")
    os.makedirs(home)
    env = dict(env, HOME=home)
    if scale != 1:
        env["GDK_SCALE"] = str(scale)
    screen = jack = window = None
    try:
        screen = VirtualDisplay((SCREEN[0] * scale, SCREEN[1] * scale))
        env["DISPLAY"] = screen.name
        jack = Jack(env, os.path.join(home, "jackd.log"))
        window = JalvWindow(screen, env, uri, os.path.join(home, "jalv.log"), scale)
        return play(window, screenshots)
    except Failure as failure:
        return [f"at {scale}x: {failure}"]
    finally:
        for part in (window, jack, screen):
            if part is not None:
                part.close()


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: jalv_gtk_window.py LV2_FOLDER PLUGIN_URI [SCREENSHOT_FOLDER]", file=sys.stderr)
        return 2

    lv2_folder, uri = os.path.abspath(sys.argv[1]), sys.argv[2]
    home = tempfile.mkdtemp(prefix="kelvane-jalv-gtk-home-")
    screenshots = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else home
    os.makedirs(screenshots, exist_ok=True)
    env = dict(os.environ, HOME=home, LV2_PATH=lv2_folder, JACK_DEFAULT_SERVER=f"kelvane-gtk-{os.getpid()}",
               JACK_NO_START_SERVER="1", JACK_NO_AUDIO_RESERVATION="1")
    for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
        env.pop(variable, None)

    failures = []
    for scale in (1, 2):
        failures += session(env, uri, home, screenshots, scale)

    if failures:
        for scale in (1, 2):
            log = os.path.join(home, f"at-{scale}x", "jalv.log")
            if os.path.exists(log):
                print(f"--- jalv.gtk3 output at {scale}x ---\n" + open(log).read(), file=sys.stderr)
        for failure in failures:
            print("FAILED: " + failure, file=sys.stderr)
    else:
        print(f"jalv.gtk3 hosted the window at 100 % and 200 %: Retro from the host, HIGH and the fan reached jalv, "
              f"Small to Large; screenshots in {screenshots}")

    shutil.rmtree(home, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
