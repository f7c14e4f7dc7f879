#!/usr/bin/env python3
"""Plays the Standalone as a user would, with real pointer and key events on a virtual display,
then checks what the plug-in state and the per-user files hold.

Usage: standalone_e2e.py PATH_TO_STANDALONE

The run gets its own display (Xvfb) and its own HOME, so it never touches the user's files, and
every process it starts is ended on every path.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import (FAN, FAN_DRAG_PX, LARGE, MED_BUTTON, OPEN_BUTTON, PRESET_SELECTOR, SIZE_LABEL, SMALL,  # noqa: E402
                      STEP_PAUSE, TOOLTIPS_OPTION, VENT_VALUE_LINE, WAIT_SECONDS, Failure, PanelWindow,
                      VirtualDisplay, stop, wait_for)

# The preset menu: its own window in near-black, rows of 26 px inside a 2 px border, separators
# 2 px high. With only the factory presets: three presets, a separator, then "Save current preset...".
MENU_BACKGROUND = (0x0A, 0x0E, 0x14)
MENU_BORDER, MENU_ROW, MENU_SEPARATOR = 2, 26, 2
ICE_BLAST_ROW = 1
SAVE_ROW_OFFSET = 3 * MENU_ROW + MENU_SEPARATOR
USER_PRESET_NAME = "My Breeze"

# The framework's own title bar, drawn above the window's content: the close button is its
# rightmost square.
TITLE_BAR_HEIGHT = 26
WINDOW_BORDER = 1


class Session(PanelWindow):
    def __init__(self, standalone, screen, home):
        env = dict(os.environ, DISPLAY=screen.name, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        super().__init__(screen, env)
        self.log = open(os.path.join(home, "standalone.log"), "w")
        self.app = subprocess.Popen([standalone], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for("the Kelvane window", self.find_window)

    def find_window(self):
        if self.app.poll() is not None:
            raise Failure(f"the Standalone exited early with code {self.app.returncode}")
        ids = self.search("--name", "^Kelvane$")
        return ids[0] if ids else None

    def choose_from_preset_menu(self, row_offset):
        """Opens the preset menu and clicks the row that starts row_offset px below its border."""
        self.click(PRESET_SELECTOR)
        width, height = self.screen.size()
        menu = wait_for("the preset menu", lambda: self.screen.box_of_colour(MENU_BACKGROUND, 0, 0, width, height))
        x, y = menu[0] + menu[2] // 2, menu[1] + MENU_BORDER + row_offset + MENU_ROW // 2
        self.xdotool("mousemove", x, y)
        time.sleep(0.2)
        self.xdotool("click", 1)
        time.sleep(STEP_PAUSE)

    def close_window(self):
        x, y, w, _ = self.window_geometry()
        self.xdotool("mousemove", x + w - WINDOW_BORDER - TITLE_BAR_HEIGHT * 6 // 10,
                     y + WINDOW_BORDER + TITLE_BAR_HEIGHT // 2)
        self.xdotool("click", 1)
        try:
            self.app.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the Standalone did not quit after its close button")
        if self.app.returncode != 0:
            raise Failure(f"the Standalone quit with code {self.app.returncode}")

    def finish(self):
        stop(self.app)
        self.log.close()


def juce_base64_decode(text):
    """The framework's own base64: 'size.' then six bits a character, least significant first."""
    size, encoded = text.split(".", 1)
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    bits = 0
    for i, c in enumerate(encoded):
        bits |= alphabet.index(c) << (6 * i)
    size = int(size)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def saved_plugin_state(home):
    settings = os.path.join(home, ".config", "Kelvane.settings")
    if not os.path.exists(settings):
        raise Failure("the Standalone left no settings file")
    value = ET.parse(settings).getroot().find("VALUE[@name='filterState']")
    if value is None:
        raise Failure("the settings file holds no plug-in state")
    blob = juce_base64_decode(value.get("val"))
    magic, length = struct.unpack("<II", blob[:8])
    if magic != 0x21324356:
        raise Failure("the plug-in state is not wrapped XML")
    root = ET.fromstring(blob[8:8 + length].decode("utf-8").rstrip("\0"))
    params = {p.get("id"): float(p.get("value")) for p in root.findall("PARAM")}
    return root, params


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def expect(failures, what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: {actual!r}, expected {expected!r}")


def play(standalone, home, screen):
    session = Session(standalone, screen, home)
    try:
        session.wait_for_panel(SMALL)

        # ICE BLAST: speed 99, LOW, vent 1, duct 0.47.
        session.click(OPEN_BUTTON)
        session.choose_from_preset_menu(ICE_BLAST_ROW * MENU_ROW)
        session.click(OPEN_BUTTON)

        # Down 34 px: 19.8 steps below 99, so 79; then MED.
        session.drag(FAN, FAN_DRAG_PX)
        session.click(MED_BUTTON)

        session.click(OPEN_BUTTON)
        session.click(TOOLTIPS_OPTION)

        # The readout's value line: the double-click's presses set the mix, then typing replaces it.
        session.click(VENT_VALUE_LINE, count=2)
        session.type_and_return("50")

        # "Save current preset..." asks for a name; Return saves.
        session.choose_from_preset_menu(SAVE_ROW_OFFSET)
        time.sleep(1.0)
        session.type_and_return(USER_PRESET_NAME)

        session.click(SIZE_LABEL)
        session.wait_for_panel(LARGE)
        session.close_window()
    finally:
        session.finish()


def check(home):
    failures = []
    root, params = saved_plugin_state(home)
    expect(failures, "speed after ICE BLAST and a 34 px drag down", params.get("speed"), 79.0)
    expect(failures, "mode after MED", params.get("mode"), 1.0)
    expect(failures, "vent typed as 50", params.get("vent"), 0.5)
    expect(failures, "duct from ICE BLAST near 0.47", abs(params.get("shape", 0.0) - 0.47) < 1e-6, True)
    expect(failures, "enabled", params.get("enabled"), 1.0)
    expect(failures, "auto-gain", root.get("dangerAutoGain"), "0")

    folder = os.path.join(home, ".config", "OstrelleKelvane")
    expect(failures, "scale.txt", read_file(os.path.join(folder, "scale.txt")), b"1")
    expect(failures, "tooltips.txt", read_file(os.path.join(folder, "tooltips.txt")), b"1")

    presets_file = os.path.join(folder, "userPresets.xml")
    if not os.path.exists(presets_file):
        failures.append("no userPresets.xml after saving a preset")
        return failures
    presets = ET.parse(presets_file).getroot().findall("Preset")
    expect(failures, "user presets", len(presets), 1)
    if presets:
        saved = presets[0].attrib
        expect(failures, "saved name", saved.get("name"), USER_PRESET_NAME)
        expect(failures, "saved speed, mode, on", (saved.get("speed"), saved.get("mode"), saved.get("enabled")),
               ("79", "1", "1"))
        expect(failures, "saved vent", float(saved.get("vent", "nan")), 0.5)
        expect(failures, "saved duct near 0.47", abs(float(saved.get("shape", "nan")) - 0.47) < 1e-6, True)
    return failures


def main():
    if len(sys.argv) != 2:
        print("usage: standalone_e2e.py PATH_TO_STANDALONE", file=sys.stderr)
        return 2

    standalone = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp(prefix="kelvane-e2e-home-")
    screen = None
    try:
        screen = VirtualDisplay()
        play(standalone, home, screen)
        failures = check(home)
    except Failure as failure:
        failures = [str(failure)]
    finally:
        if screen is not None:
            screen.close()

    if failures:
        log = os.path.join(home, "standalone.log")
        if os.path.exists(log):
            print("--- Standalone output ---\n" + open(log).read(), file=sys.stderr)
        for failure in failures:
            print("FAILED: " + failure, file=sys.stderr)
    else:
        print("Standalone played end to end: factory preset, fan, mode, tooltips, typed vent, saved preset, Large, close")

    shutil.rmtree(home, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
