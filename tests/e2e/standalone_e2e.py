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
OTHER_PRESET_NAME = "Other Breeze"

# Two Standalone windows side by side, each in its own column of the screen: the first one where
# everything is played, the second one holding its own save of a preset meanwhile.
SCREEN = (1600, 1200)
COLUMN_WIDTH = SCREEN[0] // 2
WINDOW_MARGIN = 20

# The framework's own title bar, drawn above the window's content: the close button is its
# rightmost square.
TITLE_BAR_HEIGHT = 26
WINDOW_BORDER = 1
CLOSE_CLICK_SECONDS = 20


class Session(PanelWindow):
    def __init__(self, standalone, screen, home, column=0, others=()):
        env = dict(os.environ, DISPLAY=screen.name, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        super().__init__(screen, env)
        self.column = column
        self.others = {other.window for other in others}
        self.log = open(os.path.join(home, f"standalone-{column + 1}.log"), "w")
        self.app = subprocess.Popen([standalone], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for("the Kelvane window", self.find_window)
        # Into its own column, so that neither window covers the other.
        self.xdotool("windowmove", self.window, column * COLUMN_WIDTH + WINDOW_MARGIN, WINDOW_MARGIN)

    def find_window(self):
        if self.app.poll() is not None:
            raise Failure(f"the Standalone exited early with code {self.app.returncode}")
        ids = [i for i in self.search("--name", "^Kelvane$") if i not in self.others]
        return ids[0] if ids else None

    def choose_from_preset_menu(self, row_offset):
        """Opens the preset menu and clicks the row that starts row_offset px below its border. The menu
        is looked for in this session's column only: the other's dialog has the same background."""
        self.click(PRESET_SELECTOR)
        left, height = self.column * COLUMN_WIDTH, self.screen.size()[1]
        menu = wait_for("the preset menu",
                        lambda: self.screen.box_of_colour(MENU_BACKGROUND, left, 0, COLUMN_WIDTH, height))
        x, y = menu[0] + menu[2] // 2, menu[1] + MENU_BORDER + row_offset + MENU_ROW // 2
        self.xdotool("mousemove", x, y)
        time.sleep(0.2)
        self.xdotool("click", 1)
        time.sleep(STEP_PAUSE)

    def save_dialog(self):
        """This process's Save Preset dialog while it is on screen. --all: without it xdotool takes a
        window that meets any one of the conditions, such as this process's main window."""
        ids = self.search("--all", "--onlyvisible", "--pid", str(self.app.pid), "--name", "^Save Preset$")
        return ids[0] if ids else None

    def confirm_save_dialog(self):
        """Gives the keyboard back to this session's waiting dialog and presses Return in it."""
        dialog = wait_for("the second window's Save Preset dialog", self.save_dialog)
        self.xdotool("windowfocus", dialog)
        time.sleep(STEP_PAUSE)
        self.xdotool("key", "Return")
        wait_for("the second window's dialog to close", lambda: self.save_dialog() is None)

    def close_window(self):
        x, y, w, _ = self.window_geometry()
        self.xdotool("mousemove", x + w - WINDOW_BORDER - TITLE_BAR_HEIGHT * 6 // 10,
                     y + WINDOW_BORDER + TITLE_BAR_HEIGHT // 2)
        time.sleep(0.1)
        self.xdotool("click", 1)
        try:
            self.app.wait(timeout=CLOSE_CLICK_SECONDS)
        except subprocess.TimeoutExpired:
            # On a loaded machine a synthetic click now and then goes nowhere; a second one is what
            # a user would do. A close button that never works still fails below.
            if self.window_still_shown():
                print(f"Standalone {self.column + 1}: clicking its close button again", file=sys.stderr)
                self.xdotool("click", 1)
        try:
            self.app.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f"Standalone {self.column + 1} did not quit after its close button: {self.why_still_running()}")
        if self.app.returncode != 0:
            raise Failure(f"the Standalone quit with code {self.app.returncode}")

    def window_still_shown(self):
        return bool(self.search("--onlyvisible", "--pid", str(self.app.pid)))

    def why_still_running(self):
        """Tells a lost click (the window still shows) from a quit that hangs (where every thread
        stands then)."""
        if self.window_still_shown():
            return "its window is still on screen"
        stacks = subprocess.run(["gdb", "-batch", "-p", str(self.app.pid), "-ex", "thread apply all bt 12"],
                                capture_output=True, text=True, timeout=WAIT_SECONDS).stdout
        return "its window is gone, and its threads stand at:\n" + "\n".join(
            line for line in stacks.splitlines() if line.startswith(("Thread", "#")))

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


def presets_in(home):
    path = os.path.join(home, ".config", "OstrelleKelvane", "userPresets.xml")
    if not os.path.exists(path):
        return []
    return [p.get("name") for p in ET.parse(path).getroot().findall("Preset")]


def play(standalone, home, screen):
    session = Session(standalone, screen, home)
    other = None
    try:
        session.wait_for_panel(SMALL)

        # A second window of the unit (another host, the same user) starts saving a preset and
        # holds its dialog open while the first window saves its own.
        other = Session(standalone, screen, home, column=1, others=(session,))
        other.wait_for_panel(SMALL)
        other.click(OPEN_BUTTON)
        other.choose_from_preset_menu(SAVE_ROW_OFFSET)
        wait_for("the second window's Save Preset dialog", other.save_dialog)
        time.sleep(1.0)
        other.type(OTHER_PRESET_NAME)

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
        wait_for("the first window's preset in the file", lambda: presets_in(home) == [USER_PRESET_NAME])

        # The second window's save, read before the first one's, keeps it.
        other.confirm_save_dialog()
        wait_for("both presets in the file", lambda: len(presets_in(home)) == 2)
        other.close_window()

        session.click(SIZE_LABEL)
        session.wait_for_panel(LARGE)
        session.close_window()
    finally:
        session.finish()
        if other is not None:
            other.finish()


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
    expect(failures, "user presets, the first window's first", [p.get("name") for p in presets],
           [USER_PRESET_NAME, OTHER_PRESET_NAME])
    if len(presets) == 2:
        saved = presets[0].attrib
        expect(failures, "saved speed, mode, on", (saved.get("speed"), saved.get("mode"), saved.get("enabled")),
               ("79", "1", "1"))
        expect(failures, "saved vent", float(saved.get("vent", "nan")), 0.5)
        expect(failures, "saved duct near 0.47", abs(float(saved.get("shape", "nan")) - 0.47) < 1e-6, True)
        # The second window never moved a control: its preset holds the defaults.
        other = presets[1].attrib
        expect(failures, "second window's preset", tuple(other.get(k) for k in ("speed", "mode", "enabled")),
               ("0", "0", "1"))
        expect(failures, "second window's vent and duct", (float(other.get("vent")), float(other.get("shape"))),
               (1.0, 0.0))
    return failures


def main():
    if len(sys.argv) != 2:
        print("usage: standalone_e2e.py PATH_TO_STANDALONE", file=sys.stderr)
        return 2

    standalone = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp(prefix="kelvane-e2e-home-")
    screen = None
    try:
        screen = VirtualDisplay(SCREEN)
        play(standalone, home, screen)
        failures = check(home)
    except Failure as failure:
        failures = [str(failure)]
    finally:
        if screen is not None:
            screen.close()

    if failures:
        for number in (1, 2):
            log = os.path.join(home, f"standalone-{number}.log")
            if os.path.exists(log):
                print(f"--- Standalone {number} output ---\n" + open(log).read(), file=sys.stderr)
        for failure in failures:
            print("FAILED: " + failure, file=sys.stderr)
    else:
        print("Standalone played end to end: factory preset, fan, mode, tooltips, typed vent, saved preset beside a"
              " second window's save, Large, close")

    shutil.rmtree(home, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
