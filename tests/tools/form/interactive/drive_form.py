#!/usr/bin/env python3
"""Drives tarvex-form --interactive in a real terminal: a shell in a tmux pane of its own
server starts the form, the steps of a case send keys with tmux send-keys, and the screen read
with tmux capture-pane must show what each step expects. Exits 77 (skipped) without tmux.

A case file holds one step a line (# starts a comment):
  run ARGS...          starts tarvex-form --interactive ARGS... from the shell, in the case's
                       folder; $EXAMPLES names the examples folder
  term NAME            the runs that follow see TERM=NAME (the pane's terminal stays screen)
  keys NAME...         tmux key names (Tab, BTab, BSpace, Left, End, C-c, F1, Escape, ...)
  type TEXT            the text as typed characters (the rest of the line)
  paste TEXT           the text as the terminal pastes it (tmux paste-buffer)
  see TEXT             some screen line contains TEXT
  match REGEX          some screen line matches the regular expression (re.search)
  notsee TEXT          no screen line contains TEXT
  caret TEXT           the cursor's line, with "|" put in at the cursor, contains TEXT
  background COLOUR TEXT  the first screen line that contains TEXT shows it on the background
                       COLOUR (0 to 7 as in the terminal's 8 colours, or "default")
  reversed TEXT        the first screen line that contains TEXT shows it reversed (a selection);
                       with a part of TEXT in [ ], only that part
  plain TEXT           ... and not reversed
  signal NAME          sends the signal (TERM, INT) to the running tarvex-form
  file NAME            the program has made the file NAME in $HOME (a handler's mark)
  resize COLUMNS ROWS  resizes the terminal
  shell [TEXT | ...]   the form has ended: the shell's prompt is back on a screen that the form
                       left clean (but for lines with each TEXT, written after it), and the
                       terminal's modes are as before
  status N             tarvex-form's exit status (after shell)
Each see, notsee and caret waits until it holds, up to a few seconds, so that no step depends
on how fast the machine is.
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
WAIT_SECONDS = 5.0
PANE_SECONDS = 60
PROMPT = "tvx$ "


class Pane:
    def __init__(self, socket, columns, rows, workdir, home, examples):
        self.socket = socket
        self.tmux(["-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(rows),
                   "-c", workdir, "env", "-i", "PATH=" + os.path.join(home, "bin") + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   "HOME=" + home, "TERM=screen", "LANG=C.UTF-8", "PS1=" + PROMPT, "EXAMPLES=" + examples,
                   # The shell ends by itself, and its server with it, should this driver be
                   # killed before it closes them.
                   "timeout", "--foreground", str(PANE_SECONDS),
                   "bash", "--norc", "--noprofile", "-i"])
        self.tmux(["set-option", "-g", "status", "off"])
        self.tmux(["resize-window", "-x", str(columns), "-y", str(rows)], check=False)

    def tmux(self, args, check=True):
        result = subprocess.run(["tmux", "-L", self.socket] + args, capture_output=True,
                                text=True, timeout=10)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def screen(self, joined=False):
        args = ["capture-pane", "-p"] + (["-J"] if joined else [])
        return [line.rstrip() for line in self.tmux(args).split("\n")]

    def cursor(self):
        x, y = self.tmux(["display-message", "-p", "#{cursor_x} #{cursor_y}"]).split()
        return int(x), int(y)

    def shell_pid(self):
        return int(self.tmux(["display-message", "-p", "#{pane_pid}"]).strip())

    def send_keys(self, names):
        self.tmux(["send-keys"] + names)

    def send_text(self, text):
        self.tmux(["send-keys", "-l", text])

    def close(self):
        try:
            socket = self.tmux(["display-message", "-p", "#{socket_path}"]).strip()
        except (RuntimeError, subprocess.TimeoutExpired):
            socket = ""
        self.tmux(["kill-server"], check=False)
        # The server leaves its socket file behind.
        if socket.endswith(self.socket) and os.path.exists(socket):
            os.unlink(socket)


def caret_line(pane):
    x, y = pane.cursor()
    lines = pane.screen()
    line = lines[y] if y < len(lines) else ""
    line = line.ljust(x)
    # The cursor's column counts terminal cells; the box-drawing characters take one each.
    return line[:x] + "|" + line[x:]


def coloured_lines(pane):
    """The screen as lines of (character, background colour, reversed) from capture-pane -e."""
    lines = []
    for raw in pane.tmux(["capture-pane", "-p", "-e"]).split("\n"):
        cells, background, reverse, at = [], "default", False, 0
        while at < len(raw):
            if raw[at] == "\x1b":
                end = raw.find("m", at)
                if end < 0:
                    break
                codes = [int(c) if c.isdigit() else -1 for c in raw[at + 2:end].split(";")]
                i = 0
                while i < len(codes):
                    code = codes[i]
                    if code in (38, 48):  # an extended colour: 5;N or 2;R;G;B
                        skip = 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
                        if code == 48:
                            background = "extended"
                        i += skip + 1
                        continue
                    if code in (0, -1):
                        background, reverse = "default", False
                    elif code == 49:
                        background = "default"
                    elif 40 <= code <= 47:
                        background = str(code - 40)
                    elif code == 7:
                        reverse = True
                    elif code == 27:
                        reverse = False
                    i += 1
                at = end + 1
            else:
                cells.append((raw[at], background, reverse))
                at += 1
        lines.append(cells)
    return lines


def cells_of(pane, text):
    """The cells of the first screen line that shows text, where it shows it; None when none."""
    for cells in coloured_lines(pane):
        line = "".join(c[0] for c in cells)
        at = line.find(text)
        if at >= 0:
            return cells[at:at + len(text)]
    return None


def has_background(pane, text, colour):
    cells = cells_of(pane, text)
    return cells is not None and all(c[1] == colour for c in cells)


def is_reversed(pane, text, reversed_):
    # "[...]" marks the part of the text to look at; the rest only finds the place.
    before, bracket, rest = text.partition("[")
    inner, _, after = rest.partition("]")
    if not bracket:
        before, inner, after = "", text, ""
    cells = cells_of(pane, before + inner + after)
    if cells is None:
        return False
    return all(c[2] == reversed_ for c in cells[len(before):len(before) + len(inner)])


def wait_until(check, describe, pane):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        if check():
            return
        if time.monotonic() > deadline:
            screen = "\n".join(pane.screen())
            raise AssertionError("%s\n--- screen ---\n%s\n--- caret line ---\n%s"
                                 % (describe, screen, caret_line(pane)))
        time.sleep(0.05)


def form_pid(pane):
    """The tarvex-form that the pane's shell runs: a descendant of the pane's first process."""
    table = subprocess.run(["ps", "-e", "-o", "pid=,ppid=,comm="], capture_output=True,
                           text=True).stdout.split("\n")
    children = {}
    for line in table:
        fields = line.split()
        if len(fields) == 3:
            children.setdefault(int(fields[1]), []).append((int(fields[0]), fields[2]))
    waiting = [pane.shell_pid()]
    while waiting:
        for pid, command in children.get(waiting.pop(), []):
            if command == "tarvex-form":
                return pid
            waiting.append(pid)
    return None


def run_case(program, case_path, examples):
    workdir = os.path.dirname(os.path.abspath(case_path))
    name = os.path.splitext(os.path.basename(case_path))[0]
    columns, rows = 80, 24
    steps = []
    with open(case_path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            word, _, rest = line.strip().partition(" ")
            if word == "size":
                columns, rows = (int(v) for v in rest.split())
            else:
                steps.append((number, word, rest))
    term = None
    home = tempfile.mkdtemp(prefix="tarvex-form-")
    # The shell finds the program by its name alone, so the typed command is as long wherever
    # the build tree lies: a long path would wrap a narrow terminal's screen differently.
    bindir = os.path.join(home, "bin")
    os.mkdir(bindir)
    os.symlink(os.path.abspath(program), os.path.join(bindir, "tarvex-form"))
    pane = Pane("tarvex-%s-%d" % (name, os.getpid()), columns, rows, workdir, home, examples)
    try:
        wait_until(lambda: any(l.startswith(PROMPT.rstrip()) for l in pane.screen()),
                   "the shell's prompt", pane)
        pane.send_text("stty -g > ~/tty-before; clear")
        pane.send_keys(["Enter"])
        wait_until(lambda: pane.screen()[0] == PROMPT.rstrip(), "a clear screen", pane)
        for number, word, rest in steps:
            where = "%s:%d: %s %s" % (case_path, number, word, rest)
            if word == "run":
                command = "tarvex-form --interactive %s" % rest
                if term is not None:
                    command = "TERM=%s %s" % (shlex.quote(term), command)
                pane.send_text(command)
                pane.send_keys(["Enter"])
                wait_until(lambda: any("tarvex-form:" in l or "too small" in l
                                       for l in pane.screen()),
                           where + ": the form comes up", pane)
            elif word == "term":
                term = rest
            elif word == "keys":
                pane.send_keys(rest.split())
            elif word == "type":
                pane.send_text(rest)
            elif word == "paste":
                pane.tmux(["set-buffer", "--", rest])
                pane.tmux(["paste-buffer"])
            elif word == "see":
                wait_until(lambda: any(rest in l for l in pane.screen()), where, pane)
            elif word == "match":
                pattern = re.compile(rest)
                wait_until(lambda: any(pattern.search(l) for l in pane.screen()), where, pane)
            elif word == "background":
                colour, _, text = rest.partition(" ")
                wait_until(lambda: has_background(pane, text, colour), where, pane)
            elif word in ("reversed", "plain"):
                wait_until(lambda: is_reversed(pane, rest, word == "reversed"), where, pane)
            elif word == "notsee":
                time.sleep(0.2)
                wait_until(lambda: not any(rest in l for l in pane.screen()), where, pane)
            elif word == "caret":
                wait_until(lambda: rest in caret_line(pane), where, pane)
            elif word == "file":
                path = os.path.join(home, rest)
                wait_until(lambda: os.path.exists(path), where, pane)
            elif word == "signal":
                pid = form_pid(pane)
                if pid is None:
                    raise AssertionError(where + ": no tarvex-form runs")
                os.kill(pid, getattr(signal, "SIG" + rest))
            elif word == "resize":
                cols, lines = rest.split()
                pane.tmux(["resize-window", "-x", cols, "-y", lines])
            elif word == "shell":
                def prompt_is_back():
                    lines = [l for l in pane.screen() if l]
                    return bool(lines) and lines[-1] == PROMPT.rstrip()
                wait_until(prompt_is_back, where + ": the form has ended", pane)
                pane.send_text("echo \"status $?\"; stty -g | cmp -s - ~/tty-before && "
                               "echo tty restored")
                pane.send_keys(["Enter"])
                wait_until(lambda: "tty restored" in pane.screen(), where +
                           ": the terminal's modes are as before", pane)
                screen = [l for l in pane.screen(joined=True) if l]
                # Only the shell's own lines are left (its report of a signal among them): the
                # form's screen has gone.
                written = [t.strip() for t in rest.split("|") if t.strip()]
                leftovers = [l for l in screen if not (l.startswith(PROMPT.rstrip())
                             or l.startswith("status ") or l in ("tty restored", "Terminated")
                             or any(t in l for t in written))]
                for text in written:
                    if not any(text in l for l in screen):
                        raise AssertionError(where + ": %r is not on the terminal" % text)
                if leftovers:
                    raise AssertionError(where + ": the form left lines behind: %r" % leftovers)
            elif word == "status":
                wait_until(lambda: ("status " + rest) in pane.screen(), where, pane)
            else:
                raise AssertionError(where + ": unknown step")
    finally:
        # A form still running after a failed step (one in an endless handler only sets a flag
        # on the hangup) must not outlive the case.
        try:
            left = form_pid(pane)
        except (RuntimeError, subprocess.SubprocessError, ValueError):
            left = None  # the pane has gone already
        if left is not None:
            try:
                os.kill(left, signal.SIGKILL)
            except ProcessLookupError:
                pass
        pane.close()
        shutil.rmtree(home, ignore_errors=True)


def main():
    if len(sys.argv) != 4:
        print("usage: drive_form.py TARVEX_FORM CASE EXAMPLES_DIR", file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("skipped: tmux is not installed (Debian: apt-get install tmux)")
        return SKIP
    program, case_path, examples = sys.argv[1:]
    try:
        run_case(os.path.abspath(program), case_path, os.path.abspath(examples))
    except AssertionError as e:
        print("FAILED " + str(e))
        return 1
    print("passed " + case_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
