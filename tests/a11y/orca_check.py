"""Plays the real game from the keyboard alone while Orca listens, and checks
at each step what Orca says (its debug file's "SPEECH OUTPUT" lines): the
selection window to a game, a clue's answer and reply, a refused click, a
team key, undo and redo, a daily double and a team key refused on it, the
end of a round and the next one, the final to its scores.

Run by run_orca.sh inside its own X server, accessibility bus and speech
set-up as orca_check.py PROGRAM ORCA_LOG PROGRAM_LOG DOCUMENTS. Prints what
Orca said and exits 1 at the first phrase that does not come."""
import os
import re
import subprocess
import sys
import time

# Every wait ends as soon as its phrase is there; the limits are for a
# machine loaded with other tests (and for the sanitizer build).
LONG = 60
STEP = 25
# A click on the TV within three whole seconds of the last is refused.
RULE = 3.6

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{", re.S)
STARTED = time.time()

SET_NAME = "OrcaCheck"
TITLES = ["Planets", "Rivers", "Metals", "Birds", "Trees", "Seas"]


def answer(column, row):
    return "The %s clue number %d" % (TITLES[column], row + 1)


def question(column, row):
    return "What is %s %d?" % (TITLES[column].lower(), row + 1)


def write_set(folder):
    """A full first round (so that the fixed draw finds its cells), a
    second round of two categories and a final."""
    lines = ["[Round1]", "Description=Heard by a screen reader", "Timer=20"]
    lines += ["Category%d=%s" % (c, t) for c, t in enumerate(TITLES)]
    for c in range(6):
        lines.append("[Round1Category%d]" % c)
        for r in range(5):
            lines += ["Answer%d=%s" % (r, answer(c, r)), "Question%d=%s" % (r, question(c, r))]
    lines += ["[Round2]", "Category0=Mountains", "Category1=Lakes"]
    for c in range(2):
        lines.append("[Round2Category%d]" % c)
        for r in range(5):
            lines += ["Answer%d=Round two clue %d" % (r, r + 1), "Question%d=What is %d?" % (r, r + 1)]
    lines += ["[Final]", "Category=Famous Bridges",
              "Answer=This red bridge spans the Golden Gate strait",
              "Question=What is the Golden Gate Bridge?"]
    path = os.path.join(folder, SET_NAME + ".TQ2")
    with open(path, "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")
    return path


class Orca:
    """What Orca has said so far, read from its debug file."""

    def __init__(self, log):
        self.log = log
        self.heard = 0  # phrases already matched

    def phrases(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [" ".join(p.split()) for p in SPOKEN.findall(text)]

    def wait(self, *wanted, seconds=STEP):
        """Waits until a phrase after the last one matched, or it and the
        next (Orca says an object's context as a phrase of its own), holds
        every text of `wanted`; returns it."""
        heard = self.wait_any([wanted], seconds)[1]
        if heard is None:
            fail("Orca did not say %s" % " / ".join(repr(w) for w in wanted))
        return heard

    def wait_any(self, choices, seconds):
        """As wait(), for the first of several phrases (each a tuple of
        texts): its index and the phrase, or (-1, None)."""
        end = time.time() + seconds
        while time.time() < end:
            said = self.phrases()
            for span in (1, 2):
                for i in range(self.heard, len(said) - span + 1):
                    heard = " ".join(said[i:i + span])
                    for n, wanted in enumerate(choices):
                        if all(w in heard for w in wanted):
                            self.heard = i + span
                            print("  heard: %s" % heard)
                            return n, heard
            time.sleep(0.1)
        return -1, None

    def mark(self):
        self.heard = len(self.phrases())


orca = None


def fail(text):
    print("FAIL: %s (after %.0f s)" % (text, time.time() - STARTED))
    if orca:
        print("--- Orca said, last first:")
        for phrase in reversed(orca.phrases()[-25:]):
            print("  " + phrase)
    sys.exit(1)


def key(name, wait=0.4):
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(wait)


def click_tv(*wanted):
    """Space on the TV once the 3-second rule allows it, until Orca says
    `wanted`: a key that arrives late on a loaded machine may still meet
    the rule, which says so, and is pressed again."""
    end = time.time() + STEP
    while time.time() < end:
        time.sleep(RULE)
        key("space")
        found, heard = orca.wait_any([wanted, ("Too soon: wait three seconds",)], end - time.time())
        if found == 0:
            return heard
    fail("Orca did not say %s" % " / ".join(repr(w) for w in wanted))


def wait_for_orca():
    end = time.time() + LONG
    while time.time() < end:
        if any("Screen reader on" in p for p in orca.phrases()):
            return
        time.sleep(0.2)
    fail("Orca did not start")


def main():
    global orca
    program, log, program_log, documents = sys.argv[1:5]
    orca = Orca(log)
    wait_for_orca()
    set_path = write_set(documents)
    with open(program_log, "w") as out:
        game = subprocess.Popen([program, set_path], stdout=out, stderr=subprocess.STDOUT)
    try:
        play()
        print("--- Orca said:")
        for phrase in orca.phrases():
            print("  " + phrase)
        print("ok")
    finally:
        game.kill()
        game.wait()


def play():
    print("The selection window")
    orca.wait("Select the question set to use frame", seconds=LONG)
    orca.wait("%s.TQ2: Heard by a screen reader" % SET_NAME)
    key("Tab")
    orca.wait("Keep score for: combo box")
    orca.wait("Three teams")
    key("Down")
    orca.wait("Four teams")
    key("Up")
    orca.wait("Three teams")
    key("Tab")
    orca.wait("Start Game push button")
    key("Return")
    orca.wait("Please wait until all sounds playing have stopped")
    key("Return")
    orca.wait("unable to initialize the sound device", seconds=LONG)
    key("Escape")  # Cancel: the game plays without sound

    print("The board and one clue")
    orca.wait("Round 1 begins", seconds=LONG)
    key("Down")
    orca.wait("$100 push button", "Planets")
    key("Return")
    orca.wait(answer(0, 0))
    key("space")
    orca.wait("Too soon: wait three seconds")
    click_tv(question(0, 0))
    click_tv("$100 push button grayed", "Planets")

    print("A score, undone and done again")
    key("1")
    orca.wait("Team 1, $ 100")
    key("ctrl+z")
    orca.wait("Undone: Team 1 plus $ 100, now $ 0")
    key("ctrl+y")
    orca.wait("Redone: Team 1 plus $ 100, now $ 100")

    print("A daily double")
    key("Right")
    orca.wait("$100 push button", "Rivers")
    key("Return")
    orca.wait("Daily Double!")
    key("2")
    orca.wait("Not while the TV is shown")
    click_tv(answer(1, 0))
    click_tv(question(1, 0))
    click_tv("$100 push button grayed", "Rivers")
    key("2")
    orca.wait("Team 2, $ 100")

    print("The next round, then the final")
    key("shift+ctrl+alt+n")
    orca.wait("Round 2 begins; the ring is on $200, Lakes")
    key("shift+ctrl+alt+n")
    orca.wait("The final round has begun: Final Trivolo")
    click_tv("Famous Bridges")
    click_tv("This red bridge spans the Golden Gate strait")
    click_tv("What is the Golden Gate Bridge?")
    click_tv("push button grayed")  # the board again, the ring on an empty cell
    key("1")
    orca.wait("Team 1, $ 200")
    print("The scores, and home again")
    key("Return")  # on the empty board: the game goes on, to its end
    orca.wait("Scores")
    orca.wait("Team 1", "$ 200")
    key("Return")
    orca.wait("Select the question set to use frame", seconds=LONG)


if __name__ == "__main__":
    main()
