#!/usr/bin/python3
"""The journey: the real torvane-ai, started as a user starts it, on a real X server with a
window manager, against the real local server, worked from outside the process through its
accessibility tree as a person (or a screen reader) would. It fails when the app crashes,
when its window stops answering for 5 s, or when a step's expected result is not on screen;
then it keeps a screenshot of every step so far and prints the app's stderr.

    /usr/bin/python3 tests/journey/journey.py --build-dir build
        [--display :0]     watch it on a real display (and its window manager) instead of a
                           private Xvfb; keys and clicks go there, so keep your hands off
        [--skip NAME,...]  leave steps out (e.g. theme), to reach the ones after a known crash
        [--keep-going]     report a failed expectation and go on (crashes and hangs still stop)
"""

import argparse
import os
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # nothing written into the source tree

from desktop import Desktop  # noqa: E402


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--out", help="screenshots and logs (default: BUILD/journey)")
    parser.add_argument("--display", help="use this X display instead of a private Xvfb")
    parser.add_argument("--screen", default="1280x800", help="the private Xvfb's size")
    parser.add_argument("--skip", default="", help="comma-separated step names to leave out")
    parser.add_argument("--keep-going", action="store_true")
    parser.add_argument("--keep-shots", action="store_true",
                        help="keep the screenshots when the journey passes too")
    return parser.parse_args()


def main():
    args = parse_args()
    build = os.path.abspath(args.build_dir)
    out = os.path.abspath(args.out or os.path.join(build, "journey"))
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    skip = {s for s in args.skip.split(",") if s}
    report = open(os.path.join(out, "journey.log"), "w")

    def log(text):
        print(text, flush=True)
        report.write(text + "\n")
        report.flush()

    desktop = Desktop(build, out, screen=args.screen, display=args.display)
    started = time.monotonic()
    j = None
    failures = []  # (number, name, title, message)
    shots = []
    taken, name, title = 0, "set-up", "the private desktop, the server and the app start"
    try:
        desktop.start()
        # The accessibility client connects to the private session's bus and display.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = desktop.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = desktop.env["DISPLAY"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import atspi_ui
        import steps
        from watchdog import Watchdog

        app = desktop.start_app()
        j = steps.Journey(desktop, out, log, keep_going=args.keep_going)
        j.started = started
        log(f"journey: server {desktop.server_url}, display {desktop.env['DISPLAY']}, "
            f"app pid {app.pid}, e-mail {j.email}")
        j.ui = atspi_ui.Ui(app.pid, log, check=j.check_alive)
        j.ui.attach(60)
        j.watchdog = Watchdog(desktop.a11y_address, app.pid, desktop.app_exit)
        j.watchdog.start()

        queue = list(steps.FIRST_STEPS)
        while queue:
            name, title, run = queue.pop(0)
            if name == "start-teardown" and j.steps_total:
                # The guide's length is known once it is open: one step each, then the rest.
                queue = steps.teardown_steps(j.steps_total) + queue
            if name in skip or (name.startswith("step-") and "steps" in skip):
                log(f"  -- {name}: skipped")
                continue
            taken += 1
            step_started = time.monotonic()
            log(f"  {taken:02d} {name}: {title}")
            quiet_before = len(j.extra_failures)
            try:
                run(j)
                j.check_alive()
                verdict = "ok" if len(j.extra_failures) == quiet_before else "went on, failed"
                log(f"     {verdict} ({time.monotonic() - step_started:.1f} s)")
            except atspi_ui.StepFailed as failure:
                j.idle(1.5)  # a crash or hang behind a missed expectation is the news
                failures.append((taken, name, title, str(failure)))
                log(f"     FAILED: {failure}")
                if not args.keep_going:
                    break
            finally:
                shot = os.path.join(out, f"{taken:02d}-{name}.png")
                if desktop.screenshot(shot):
                    shots.append(shot)
    except Exception as failure:  # noqa: BLE001 (the report names whatever stopped it)
        message = str(failure) if type(failure).__name__ == "AppFailed" else (
            f"{type(failure).__name__}: {failure}")
        failures.append((taken, name, title, message))
        log(f"     FAILED: {message}")
        if type(failure).__name__ != "AppFailed":
            traceback.print_exc()
    finally:
        if j is not None and j.watchdog is not None:
            j.watchdog.stop()
        elapsed = time.monotonic() - started
        stderr_text = desktop.app_stderr_text()
        backtrace = desktop.crash_backtrace() if failures else ""
        desktop.stop()

    if j is not None:
        failures += [(0, n, "inside its step", m) for n, m in j.extra_failures]
    slowest = j.watchdog.slowest_s if j is not None and j.watchdog is not None else 0
    log(f"journey: {taken} steps in {elapsed:.0f} s; the slowest answer to the watchdog took "
        f"{slowest:.3f} s")
    if not failures:
        if not args.keep_shots:
            for shot in shots:
                os.remove(shot)
        log("journey: passed")
        return 0
    log("journey: FAILED")
    for number, failed, what, message in failures:
        log(f"  step {number:02d} {failed} ({what}): {message}")
    log(f"  screenshots of every step so far: {out}/NN-<step>.png")
    if backtrace:
        log("  the crash's backtrace:")
        for line in backtrace.splitlines():
            log("    " + line)
    log("  the app's stderr (last 200 lines):")
    for line in stderr_text.splitlines():
        log("    | " + line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
