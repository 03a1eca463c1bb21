"""Reads the running game through the accessibility bus (AT-SPI), as a
screen reader would, while a clue is played with the keyboard alone.

Run by run_atspi.sh inside its own D-Bus session and X server as
atspi_check.py PROGRAM LOG: starts the game once it listens, prints what it
finds at each step and exits 1 at the first thing that is not so."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP = "PryxTriv"
SELECT_TITLE = "Select the question set to use"
BOARD_TITLE = "PRYX(tm) Trivolo!"
DAILY_DOUBLE = "Daily Double!"
# Each step's limit: a loaded machine shares its cores with the other tests,
# and every wait ends as soon as the thing is there.
LONG = 45

STARTED = time.time()
focus_changes = []
other_events = []


def on_focus(event):
    """What takes the accessible focus, as a screen reader presents it: the
    TV's texts arrive as new objects inside the TV."""
    try:
        if event.detail1:
            focus_changes.append((event.source.parent.description, event.source.name))
    except Exception:
        pass


def pump(seconds):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)


def fail(text):
    print("FAIL: %s (after %.0f s)" % (text, time.time() - STARTED))
    describe_board()
    sys.exit(1)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def wait_for(what, find, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        pump(0.2)
        app = application()
        found = find(app) if app is not None else None
        if found:
            return found
    fail("no " + what)


def press_until(name, what, find, seconds=15, settle=1.0):
    """Presses the key, again after each settle seconds, until find() gives
    something: a TV click within three seconds of the last is refused, and a
    loaded machine may take the first press late."""
    end = time.time() + seconds
    while time.time() < end:
        focus_board()
        key(name)
        waited = time.time() + settle
        while time.time() < waited:
            pump(0.25)
            app = application()
            found = find(app) if app is not None else None
            if found:
                return found
    fail("no " + what)


def focus_board():
    """Gives the board the keyboard: there is no window manager under Xvfb."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + BOARD_TITLE.replace("(", "\\(")
                            .replace(")", "\\)") + "$"], capture_output=True, text=True)
    for window in found.stdout.split():
        try:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=5)
        except subprocess.TimeoutExpired:
            pass  # pressed anyway, and pressed again if it did not arrive


def frame_named(title):
    def find(app):
        for child in app:
            if child is not None and child.getRole() == pyatspi.ROLE_FRAME and child.name == title:
                return child
        return None
    return find


def describe_board():
    """What the board looks like to the bus, for a failure's report."""
    try:
        app = application()
        frame = frame_named(BOARD_TITLE)(app) if app is not None else None
        if frame is None:
            return
        for node in walk(frame):
            if node.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PUSH_BUTTON) and (
                    node.description == "TV" or node.name == "$100"):
                states = [pyatspi.stateToString(st) for st in node.getState().getStates()]
                print("  %s %r %r: %s" % (node.getRoleName(), node.name, node.description, " ".join(states)))
        print("  events: %d focus changes, %d others" % (len(focus_changes), len(other_events)))
    except Exception as error:
        print("  (the board could not be read: %s)" % error)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def buttons(frame):
    return [n for n in walk(frame) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]


def tv_of(frame):
    for node in walk(frame):
        if node.getRole() == pyatspi.ROLE_FILLER and node.description == "TV" and showing(node) and node.name:
            return node
    return None


def main():
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # Focus and window events too, as a screen reader listens to them.
    pyatspi.Registry.registerEventListener(lambda e: other_events.append(e.type), "object", "focus", "window")
    pump(0.5)
    with open(sys.argv[2], "w") as log:
        game = subprocess.Popen([sys.argv[1]], stdout=log, stderr=subprocess.STDOUT)
    try:
        check()
    finally:
        game.kill()
        game.wait()


def check():
    select = wait_for("selection window", frame_named(SELECT_TITLE), LONG)
    print("frame: " + select.name)
    key("Return")  # Start Game on the first set

    # The message about sounds still playing comes first: answered with Enter.
    def board_or_message(app):
        for child in app:
            if child is None:
                continue
            if child.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                print("message: " + child.name)
                key("Return")
                return None
        return frame_named(BOARD_TITLE)(app)

    board = wait_for("board window", board_or_message, LONG)
    print("frame: " + board.name)

    def cells_ready(app):
        frame = frame_named(BOARD_TITLE)(app)
        if frame is None:
            return None
        cells = [b for b in buttons(frame) if b.name.startswith("$") and b.description]
        return cells if len(cells) >= 5 and any(c.name == "$100" for c in cells) else None

    cells = wait_for("cells with their categories", cells_ready, LONG)
    first = next(c for c in cells if c.name == "$100")
    print("button: %s, %s" % (first.name, first.description))
    titles = [b for b in buttons(board) if not b.name.startswith("$")]
    if not titles:
        fail("no category buttons")
    print("button: " + titles[0].name.replace("\n", " "))

    # Keys are refused while the board still plays its opening, so each is
    # pressed again until the board shows it took it.
    def ringed_cell(app):
        frame = frame_named(BOARD_TITLE)(app)
        if frame is None:
            return None
        for b in buttons(frame):
            if b.name.startswith("$") and b.getState().contains(pyatspi.STATE_FOCUSED):
                return b
        return None

    ringed = press_until("Down", "ring on a cell", ringed_cell, LONG)  # the ring appears on the first cell
    print("focused: %s, %s" % (ringed.name, ringed.description))
    tv = press_until("Return", "answer on the TV", lambda app: tv_of(frame_named(BOARD_TITLE)(app)), LONG,
                     settle=4.0)  # choose it
    def changed_from(text):
        return lambda app: (lambda t: t if t and t.name.replace("\n", " ") != text else None)(
            tv_of(frame_named(BOARD_TITLE)(app)))

    # The cell may hide a daily double (two in thirty): its picture first.
    if tv.name == DAILY_DOUBLE:
        print("tv: " + DAILY_DOUBLE)
        pump(3.2)
        tv = press_until("space", "answer after the daily double", changed_from(DAILY_DOUBLE), LONG)
    answer = tv.name.replace("\n", " ")
    print("tv: " + answer)
    pump(3.2)
    tv = press_until("space", "reply on the TV", changed_from(answer), LONG)
    reply = tv.name.replace("\n", " ")
    print("tv: " + reply)
    if reply == answer:
        fail("the TV's text did not change")
    pump(3.2)

    def back_to_the_board(app):
        frame = frame_named(BOARD_TITLE)(app)
        return frame if frame is not None and tv_of(frame) is None else None

    press_until("space", "board after the reply", back_to_the_board, LONG)
    chosen = [b for b in buttons(frame_named(BOARD_TITLE)(application())) if b.description == ringed.description
              and b.name == "$100"]
    if not chosen or chosen[0].getState().contains(pyatspi.STATE_ENABLED):
        fail("the played cell is not reported unavailable")
    print("button: $100 unavailable")
    announced = [n for tv, n in focus_changes if tv == "TV" and n in (answer, reply)]
    if len(announced) < 2:
        fail("the TV's new texts did not take the focus (%d focus changes seen)" % len(focus_changes))
    print("announced: %d TV texts" % len(announced))
    print("ok")


if __name__ == "__main__":
    main()
