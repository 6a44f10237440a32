"""Asks the app a question every second over its accessibility connection, which the app
answers on its GUI thread: no answer within the deadline means the window has stopped
responding (and repainting). Also notices when the process is gone."""

import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

ROOT_PATH = "/org/a11y/atspi/accessible/root"


class Watchdog:
    def __init__(self, a11y_address, pid, app_exit, deadline_s=5.0, period_s=1.0):
        self.address = a11y_address
        self.pid = pid
        self.app_exit = app_exit
        self.deadline_s = deadline_s
        self.period_s = period_s
        self.failure = None
        self.slowest_s = 0.0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="watchdog", daemon=True)
        self._bus = None
        self._name = None

    def start(self):
        # Its own connection: the test's AT-SPI calls and these never wait on each other here.
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self._bus = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
        self._name = self._find_app_name()
        self._thread.start()

    def stop(self):
        self._stop.set()
        self._thread.join(timeout=10)

    def _call(self, dest, path, interface, method, args, reply, timeout_ms):
        return self._bus.call_sync(dest, path, interface, method, args,
                                   GLib.VariantType.new(reply) if reply else None,
                                   Gio.DBusCallFlags.NONE, timeout_ms, None)

    def _find_app_name(self):
        names = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListNames", None, "(as)", 5000).unpack()[0]
        for name in names:
            if not name.startswith(":"):
                continue
            try:
                pid = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                 GLib.Variant("(s)", (name,)), "(u)", 5000).unpack()[0]
            except GLib.Error:
                continue
            if pid == self.pid:
                return name
        raise RuntimeError(f"no connection of pid {self.pid} on the accessibility bus")

    def ping(self):
        """Seconds the app took to answer; raises GLib.Error when it did not in time."""
        started = time.monotonic()
        self._call(self._name, ROOT_PATH, "org.freedesktop.DBus.Properties", "Get",
                   GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "ChildCount")), "(v)",
                   int(self.deadline_s * 1000))
        return time.monotonic() - started

    def _run(self):
        while not self._stop.is_set():
            gone = self.app_exit()
            if gone:
                self.failure = f"the app is gone: {gone}"
                return
            try:
                took = self.ping()
                self.slowest_s = max(self.slowest_s, took)
            except GLib.Error as error:
                # A crash also ends the call at once: give the process a moment to be reaped.
                deadline = time.monotonic() + 1.0
                while not self.app_exit() and time.monotonic() < deadline:
                    time.sleep(0.05)
                gone = self.app_exit()
                if gone:
                    self.failure = f"the app is gone: {gone}"
                else:
                    self.failure = (f"the window stopped responding: no answer within "
                                    f"{self.deadline_s:.0f} s ({error.message})")
                return
            self._stop.wait(self.period_s)
