"""A private desktop for one run of the real program: its own home and XDG folders, D-Bus
session (with a secret service and the accessibility bus), X server (Xvfb, or the DISPLAY
given), window manager (openbox), and the local server on a free port with the sample library.
Nothing is shared with the user's session or with tests running beside it."""

import glob
import json
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import time


class DesktopError(Exception):
    pass


def _wait_for(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise DesktopError(f"{what} within {timeout} s")
        time.sleep(0.1)


def _allow_core():
    # As large as this account may: raising the hard limit needs privileges.
    _, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


def _stop(process, timeout=5):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout)


class Desktop:
    def __init__(self, build_dir, out_dir, screen="1280x800", display=None):
        self.build_dir = build_dir
        self.out_dir = out_dir
        self.screen = screen
        self.shared_display = display  # watch the run on a real display instead of Xvfb
        # Short and in /tmp: the buses' socket paths must stay under the 108-byte limit.
        self.root = tempfile.mkdtemp(prefix="torv-journey-")
        self.env = {}
        self.processes = []  # (name, Popen), stopped in reverse order
        self.app = None
        self.app_stderr_path = os.path.join(out_dir, "app-stderr.log")
        self.server_log_path = os.path.join(out_dir, "server.log")
        self.server_url = None

    # -- start ----------------------------------------------------------------------------

    def start(self):
        self._private_environment()
        self._session_bus()
        self._secret_service()
        self._x_server()
        self._window_manager()
        self._accessibility_bus()
        self._server()

    def _private_environment(self):
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700)
        keep = ("PATH", "LANG", "LC_ALL", "TZ", "USER", "LOGNAME")
        env = {k: v for k, v in os.environ.items() if k in keep}
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": env.get("LANG", "C.UTF-8"),
        })
        self.env = env

    def _spawn(self, name, args, **kwargs):
        log = open(os.path.join(self.out_dir, f"{name}.log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        process = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append((name, process))
        return process

    def _session_bus(self):
        read, write = os.pipe()
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", f"--print-address={write}"],
                    pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise DesktopError("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _secret_service(self):
        # The app keeps its session in the keychain; an unlocked throw-away one, as a desktop
        # session has. Without gnome-keyring the app uses its file store.
        if not shutil.which("gnome-keyring-daemon"):
            return
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"],
                       input=b"journey", env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)

    def _x_server(self):
        if self.shared_display:
            self.env["DISPLAY"] = self.shared_display
            return
        read, write = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0",
                             f"{self.screen}x24", "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise DesktopError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"

    def _window_manager(self):
        if self.shared_display:
            return  # a real display has its own window manager
        started = os.path.join(self.root, "openbox-started")
        self._spawn("openbox", ["openbox", "--sm-disable", "--startup", f"touch {started}"])
        _wait_for("openbox did not start", lambda: os.path.exists(started), 20)

    def _accessibility_bus(self):
        # Asking for its address starts at-spi-bus-launcher on the session bus; the app
        # connects to it when it starts, so it must be there first.
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0 or "unix:" not in result.stdout:
            raise DesktopError("the accessibility bus (at-spi-bus-launcher) did not start: "
                               + result.stderr.strip())
        self.a11y_address = result.stdout.split('"')[1]

    def _server(self):
        data = os.path.join(self.root, "server")
        os.makedirs(data)
        self.server_dir = data
        log = open(self.server_log_path, "wb")
        process = subprocess.Popen(
            [os.path.join(self.build_dir, "bin", "torvane-backend"), "--data-dir", data,
             "--port", "0", "--seed", "sample"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.processes.append(("server", process))
        info = os.path.join(data, "server.json")
        _wait_for("the local server did not write server.json",
                  lambda: os.path.exists(info) or process.poll() is not None, 30)
        if process.poll() is not None:
            raise DesktopError("the local server stopped at start; see " + self.server_log_path)
        with open(info) as f:
            self.server_url = json.load(f)["url"]

    def start_app(self):
        """The host program as a user starts it, against the private server."""
        env = dict(self.env)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # A development build (no key built in) reads the server's address from here.
            "TORV_LOCAL_SERVER_DIR": self.server_dir,
        })
        env.update(self.voice_env)
        self.app_stderr = open(self.app_stderr_path, "ab")
        # It runs in a folder of its own where a crash leaves its core (when the system writes
        # cores to the working folder), for the report's backtrace.
        self.app_cwd = os.path.join(self.root, "app")
        os.makedirs(self.app_cwd)
        self.app = subprocess.Popen([self.app_binary()], env=env, cwd=self.app_cwd,
                                    stdin=subprocess.DEVNULL, stdout=self.app_stderr,
                                    stderr=self.app_stderr, preexec_fn=_allow_core)
        return self.app

    @property
    def voice_env(self):
        """The speech recognizer from the user's cache (scripts/fetch-voice-model; the private
        home has none) and a spoken "next" made with espeak-ng, which the program hears instead
        of a microphone. Empty when either is missing: the voice step then says so."""
        if hasattr(self, "_voice_env"):
            return self._voice_env
        self._voice_env = {}
        cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
                             "torvane", "voice")
        cli = os.path.join(cache, "bin", "whisper-cli")
        model = os.path.join(cache, "models", "ggml-tiny.bin")
        wav = os.path.join(self.out_dir, "voice-next.wav")
        if os.path.exists(cli) and os.path.exists(model) and shutil.which("espeak-ng"):
            subprocess.run(["espeak-ng", "-w", wav, "next"], check=True, timeout=30)
            self._voice_env = {"TORV_WHISPER_CLI": cli, "TORV_WHISPER_MODEL": model,
                               "TORV_VOICE_INPUT_FILE": wav}
        return self._voice_env

    def app_binary(self):
        return os.path.join(self.build_dir, "bin", "torvane-ai")

    def crash_backtrace(self):
        """The crashed app's backtrace from its core, when there is one and gdb."""
        cores = glob.glob(os.path.join(getattr(self, "app_cwd", self.root), "core*"))
        if not cores or not shutil.which("gdb"):
            return ""
        result = subprocess.run(
            ["gdb", "-batch", "-nx", "-ex", "bt 40", self.app_binary(), cores[0]],
            capture_output=True, text=True, timeout=120)
        lines = []
        for line in result.stdout.splitlines():
            # gdb shows the crashing frame once on loading the core and again in the trace.
            if (line.startswith("#") or "signal" in line) and line not in lines:
                lines.append(line)
        return "\n".join(lines)

    # -- while running --------------------------------------------------------------------

    def app_exit(self):
        """None while the app runs, else how it ended."""
        if self.app is None:
            return None
        code = self.app.poll()
        if code is None:
            return None
        if code < 0:
            try:
                return f"killed by signal {signal.Signals(-code).name}"
            except ValueError:
                return f"killed by signal {-code}"
        return f"exited with code {code}"

    def screenshot(self, path):
        try:
            subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", path],
                           env=self.env, timeout=30, check=True, capture_output=True)
            return True
        except Exception:
            return False

    def region_brightness(self, path, box):
        """Mean brightness 0…1 of a region of a screenshot."""
        x, y, w, h = box
        out = subprocess.run(
            ["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
             "-format", "%[fx:mean]", "info:"], capture_output=True, text=True, timeout=30)
        return float(out.stdout.strip())

    def app_stderr_text(self, limit=200):
        try:
            with open(self.app_stderr_path, errors="replace") as f:
                lines = f.readlines()
        except OSError:
            return ""
        return "".join(lines[-limit:])

    # -- stop -----------------------------------------------------------------------------

    def stop(self):
        if self.app is not None:
            _stop(self.app)
        for _, process in reversed(self.processes):
            _stop(process)
        shutil.rmtree(self.root, ignore_errors=True)
