"""Finds and works the app's controls through its accessibility tree (AT-SPI), as a screen
reader does; keys and, where a control offers no action, clicks go in as synthetic input
(xdotool), as a person's would."""

import re
import subprocess
import time

import gi
import pyatspi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


class StepFailed(Exception):
    """What a step expected and did not see."""


def _name(acc):
    try:
        return acc.name or ""
    except Exception:
        return ""


def _role(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ""


def _description(acc):
    try:
        return acc.description or ""
    except Exception:
        return ""


def _showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def extents(acc):
    """(x, y, width, height) on the screen, or None."""
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return None


def text_of(acc):
    """The accessible name, or the text of a text control."""
    try:
        t = acc.queryText()
        text = t.getText(0, t.characterCount)
        if text:
            return text
    except Exception:
        pass
    return _name(acc)


def describe(acc):
    return f"[{_role(acc)}] '{_name(acc)}'"


def _matches(acc, role, name, description):
    if role is not None and _role(acc) != role:
        return False
    if name is not None:
        actual = _name(acc)
        if isinstance(name, re.Pattern):
            if not name.search(actual):
                return False
        elif actual != name:
            return False
    if description is not None and _description(acc) != description:
        return False
    return True


class Ui:
    def __init__(self, pid, log, check=lambda: None):
        self.pid = pid
        self.log = log
        self.check = check  # raises when the app has crashed or hangs: waits end at once
        self.app = None
        width, height = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                       text=True, check=True, timeout=30).stdout.split()
        self.screen = (0, 0, int(width), int(height))
        # A call the app does not answer fails after 10 s instead of D-Bus's 25 s; the
        # watchdog has named the hang by then.
        pyatspi.Registry  # noqa: B018 (initialises the library)
        Atspi.set_timeout(10000, 10000)

    # -- the tree -------------------------------------------------------------------------

    def attach(self, timeout):
        """Waits until the app with our process id is on the accessibility bus."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.check()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.pid and app.childCount:
                        self.app = app
                        return app
                except Exception:
                    pass
            time.sleep(0.25)
        raise StepFailed(f"the app (pid {self.pid}) did not appear on the accessibility bus "
                         f"within {timeout} s")

    def windows(self):
        out = []
        for i in range(self.app.childCount):
            w = self.app.getChildAtIndex(i)
            if w is not None and _showing(w):
                out.append(w)
        return out

    def _walk(self, root):
        """Every showing node under root (hidden subtrees are skipped: nothing in them is on
        screen)."""
        stack = [root]
        while stack:
            acc = stack.pop()
            yield acc
            try:
                count = acc.childCount
            except Exception:
                continue
            children = []
            for i in range(count):
                try:
                    c = acc.getChildAtIndex(i)
                except Exception:
                    c = None
                if c is not None and _showing(c):
                    children.append(c)
            stack.extend(reversed(children))

    def find_all(self, role=None, name=None, description=None, root=None):
        roots = [root] if root is not None else self.windows()
        found = []
        for r in roots:
            for acc in self._walk(r):
                # Under a given root its descendants; else the windows (a dialog) too.
                if (acc is not r or root is None) and _matches(acc, role, name, description):
                    found.append(acc)
        return found

    def query(self, role=None, name=None, description=None, root=None):
        found = self.find_all(role, name, description, root)
        return found[0] if found else None

    def wait_for(self, what, role=None, name=None, description=None, root=None, timeout=15):
        """The first showing node that matches, or StepFailed naming `what`."""
        deadline = time.monotonic() + timeout
        while True:
            self.check()
            for acc in self.find_all(role, name, description, root):
                if self.on_screen(acc):
                    return acc
            if time.monotonic() > deadline:
                raise StepFailed(f"{what}: not on screen after {timeout} s "
                                 f"(looked for role={role!r} name={_pattern(name)!r})")
            time.sleep(0.2)

    def wait_until(self, what, condition, timeout=15):
        deadline = time.monotonic() + timeout
        while True:
            self.check()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise StepFailed(f"{what}: not after {timeout} s")
            time.sleep(0.2)

    def wait_gone(self, what, role=None, name=None, root=None, timeout=15):
        self.wait_until(what, lambda: self.query(role, name, None, root) is None, timeout)

    # -- on screen ------------------------------------------------------------------------

    def on_screen(self, acc, within=None):
        """Showing, with a visible area inside its window and, when given, inside `within`
        (e.g. a scroll area's viewport)."""
        if not _showing(acc):
            return False
        box = extents(acc)
        if box is None or box[2] <= 0 or box[3] <= 0 or _overlap(box, self.screen) == 0:
            return False
        for outer in [w for w in self.windows()] if within is None else [within]:
            o = extents(outer)
            if o and _overlap(box, o) > 0:
                if within is not None:
                    return _overlap(box, o) >= min(box[2] * box[3], o[2] * o[3]) * 0.5
                return True
        return False

    def scroll_into_view(self, acc, area, what, timeout=15):
        """Turns the mouse wheel over the scroll area `area` until `acc` is inside it, as a
        person scrolls to a control below the fold."""
        deadline = time.monotonic() + timeout
        while not self.on_screen(acc, area):
            self.check()
            if time.monotonic() > deadline:
                raise StepFailed(f"{what}: could not scroll it into view within {timeout} s")
            box, view = extents(acc), extents(area)
            if box is None or view is None:
                raise StepFailed(f"{what}: has no place on screen")
            button = "5" if box[1] > view[1] else "4"  # wheel down : wheel up
            xdotool("mousemove", "--sync", str(view[0] + view[2] // 2),
                    str(view[1] + view[3] // 2), "click", "--repeat", "2", "--delay", "60",
                    button)
            time.sleep(0.2)

    def enclosing(self, acc, role):
        """The nearest ancestor with that role."""
        node = acc.parent
        while node is not None:
            if _role(node) == role:
                return node
            node = node.parent
        return None

    # -- acting ---------------------------------------------------------------------------

    def press(self, acc):
        """The control's own action (what a screen reader's activate does); a click at its
        centre when it offers none."""
        try:
            action = acc.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
        except Exception:
            names = []
        for wanted in ("Press", "Toggle"):
            if wanted in names:
                try:
                    action.doAction(names.index(wanted))
                except Exception as error:
                    # A crash while it acted is the news, not the failed call.
                    deadline = time.monotonic() + 2
                    while time.monotonic() < deadline:
                        self.check()
                        time.sleep(0.1)
                    raise StepFailed(f"{describe(acc)}: its {wanted} action failed: {error}")
                return
        self.click(acc)

    def click(self, acc):
        box = extents(acc)
        if box is None:
            raise StepFailed(f"{describe(acc)} has no place on screen to click")
        x, y = box[0] + box[2] // 2, box[1] + box[3] // 2
        self.log(f"    (click at {x},{y} on {describe(acc)})")
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def focus(self, acc):
        try:
            if acc.queryComponent().grabFocus():
                return
        except Exception:
            pass
        self.click(acc)

    def focused(self, acc):
        try:
            return acc.getState().contains(pyatspi.STATE_FOCUSED)
        except Exception:
            return False

    def type_into(self, acc, text):
        """Focuses the field and types, key by key, into the focused window."""
        self.focus(acc)
        self.wait_until(f"{describe(acc)} takes the keyboard", lambda: self.focused(acc), 5)
        type_keys(text)

    def text(self, acc):
        return text_of(acc)


def _pattern(name):
    return name.pattern if isinstance(name, re.Pattern) else name


def _overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(w, 0) * max(h, 0)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def type_keys(text):
    xdotool("type", "--delay", "40", "--", text)


def key(*names):
    xdotool("key", "--delay", "80", *names)
