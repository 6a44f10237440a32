"""The journey's steps, in order (FIRST_STEPS, with one step per guide step put in by
teardown_steps), and what each expects to see. Each step acts as a person would and then checks
that its result is on screen; its name is what --skip takes and what a failure report and its
screenshot are called. Imported once the private desktop's buses are in the environment."""

import os
import re
import time
import uuid

import pyatspi

from atspi_ui import StepFailed, extents, key, text_of, type_keys, xdotool

IDLE_ON_GUIDE_S = 15
IDLE_AFTER_COACH_S = 15
IDLE_IN_STUDIO_S = 45
MIN_JOURNEY_S = 180


class AppFailed(Exception):
    """The app crashed or stopped responding: nothing after this can run."""


class Journey:
    def __init__(self, desktop, out_dir, log, keep_going=False):
        self.keep_going = keep_going
        self.desktop = desktop
        self.out_dir = out_dir
        self.log = log
        self.email = f"journey-{uuid.uuid4().hex[:10]}@example.com"
        self.password = "screw by screw 42"
        self.steps_total = None
        self.watchdog = None
        self.ui = None
        self.started = time.monotonic()
        self.extra_failures = []
        self.closing = False

    # -- health ---------------------------------------------------------------------------

    def check_alive(self):
        if self.closing:
            return  # the close step judges the exit itself
        if self.watchdog is not None and self.watchdog.failure:
            raise AppFailed(self.watchdog.failure)
        gone = self.desktop.app_exit()
        if gone:
            raise AppFailed(f"the app is gone: {gone}")

    def idle(self, seconds):
        """A person looking away: nothing is sent, the watchdog keeps asking."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.check_alive()
            time.sleep(0.25)

    def failed_quietly(self, name, failure):
        """With --keep-going: a failed look inside a step that goes on."""
        self.extra_failures.append((name, str(failure)))
        self.log(f"     FAILED (going on): {failure}")

    def settle(self, seconds=1.0):
        """Lets a keystroke's or click's consequences happen before the next look."""
        self.idle(seconds)

    # -- looks ----------------------------------------------------------------------------

    def see(self, what, **match):
        return self.ui.wait_for(what, **match)

    def button(self, name, what=None, **extra):
        return self.see(what or f'the "{_show(name)}" button', role="push button", name=name,
                        **extra)

    def window_box(self):
        return extents(self.ui.windows()[0])

    def theme_brightness(self):
        """Mean brightness of a strip of the window's background under the title bar."""
        x, y, w, h = self.window_box()
        shot = os.path.join(self.out_dir, "theme-probe.png")
        if not self.desktop.screenshot(shot):
            return None
        return self.desktop.region_brightness(shot, (x + 4, y + 60, 24, h - 80))

    def counter(self):
        label = self.ui.query(role="label", name=re.compile(r"^STEP \d+ / \d+$"))
        if label is None:
            return None
        done, total = re.findall(r"\d+", label.name)
        return int(done), int(total)

    def wait_counter(self, expected, why):
        try:
            self.ui.wait_until(f"the step counter shows {expected:02d}",
                               lambda: (self.counter() or (None,))[0] == expected, 8)
        except StepFailed:
            shown = self.counter()
            raise StepFailed(f"{why}: the step counter shows "
                             f"{'nothing' if shown is None else f'{shown[0]:02d} / {shown[1]:02d}'}"
                             f", expected {expected:02d}") from None


def press_enter_on(j, button, expected, why):
    """Focuses `button` and presses Enter, as a keyboard user does; then `expected()` must
    see the result. With --keep-going a failure is still reported, after the button has been
    pressed through its action, so the journey can go on."""
    j.ui.focus(button)
    j.ui.wait_until(f"{why}: the button takes the keyboard", lambda: j.ui.focused(button), 5)
    key("Return")
    try:
        expected()
    except StepFailed:
        if j.keep_going:
            j.ui.press(button)
        raise


def _show(name):
    return name.pattern if isinstance(name, re.Pattern) else name


# -- the steps -----------------------------------------------------------------------------


def step_start(j):
    j.see('the heading "Create your account"', role="label", name="Create your account")
    j.see("the e-mail field", role="text", name="Email address")
    if not j.ui.focused(j.ui.query(role="text", name="Email address")):
        raise StepFailed("the e-mail field does not have the keyboard on a fresh start")


def step_sign_up(j):
    ui = j.ui
    ui.type_into(j.see("the e-mail field", role="text", name="Email address"), j.email)
    ui.type_into(j.see("the password field", role="password text", name="Password"),
                 j.password)
    ui.press(biggest(ui, ui.find_all(role="push button", name="Create account")))
    j.see("the home page's question", role="label",
          name=re.compile(r"What device are you\s+opening today\?"))
    j.see("the search field", role="text", name="Search the teardown library")


def search(j, text):
    field = j.see("the search field", role="text", name="Search the teardown library")
    j.ui.type_into(field, "")
    key("ctrl+a")
    type_keys(text)


def step_search_missing_model(j):
    search(j, "Zorblax Q9 Ultra")
    j.see('the "build this one" call-out', role="label",
          name="Velka 1.1 can build this one on the spot")
    j.button("Build my custom guide")


def step_search_typo(j):
    search(j, "Pixle 8")
    j.button("Google Pixel 8 Battery Replacement", "the Pixel 8 guide among the results")


def step_open_guide(j):
    j.ui.press(j.button("Google Pixel 8 Battery Replacement", "the Pixel 8 result"))
    j.see("the guide's title", role="label", name="Google Pixel 8 Battery Replacement")
    j.see('"Before we start"', role="label", name="Before we start")
    j.ui.wait_until("the step counter", j.counter, 10)
    done, total = j.counter()
    if done != 0 or total < 2:
        raise StepFailed(f"the step counter shows {done:02d} / {total:02d}, expected 00 / NN")
    j.steps_total = total
    j.idle(IDLE_ON_GUIDE_S)


def step_tick_safety_row(j):
    ui = j.ui
    row = ui.wait_until("the safety row", lambda: ui.query(
        role="check box", name="The device is powered off and unplugged."), 10)
    ui.scroll_into_view(row, scroll_area_of(ui, row), "the safety row")
    start = j.button(re.compile(r"^Start teardown"), "the start button")
    if start.getState().contains(pyatspi.STATE_ENABLED):
        raise StepFailed("the start button works before the safety row is ticked")
    ui.press(row)
    ui.wait_until("the safety row ticked",
                  lambda: row.getState().contains(pyatspi.STATE_CHECKED), 5)
    ui.wait_until("the start button enabled once the row is ticked",
                  lambda: start.getState().contains(pyatspi.STATE_ENABLED), 5)


def step_start_teardown(j):
    start = j.button(re.compile(r"^Start teardown"), "the start button")
    j.ui.scroll_into_view(start, scroll_area_of(j.ui, start), "the start button")
    press_enter_on(j, start, lambda: j.wait_counter(1, "Enter on the focused start button"),
                   "the start button")


def step_instruction_on_screen(j, number):
    """The instruction of step `number` is readable where it is: inside the step's
    viewport, without scrolling."""
    ui = j.ui
    heading = j.see(f'the "Step {number}" heading', role="label", name=f"Step {number}")
    area = scroll_area_of(ui, heading)
    labels = ui.find_all(role="label", root=area)
    after = [a for i, a in enumerate(labels) if i > 0 and labels[i - 1].name == f"Step {number}"]
    if not after:
        raise StepFailed(f"step {number} shows no instruction under its heading")
    instruction = after[0]
    if not ui.on_screen(instruction, area):
        raise StepFailed(
            f"step {number}'s instruction \"{text_of(instruction)[:60]}…\" is not visible in the "
            f"step's viewport: text at {extents(instruction)}, viewport at {extents(area)}")


def walk_step(j, number, how):
    """Reads step `number` and moves on with the keyboard: → or Enter on the focused
    "Step done — next" button."""
    try:
        step_instruction_on_screen(j, number)
    except StepFailed as failure:
        if not j.keep_going:
            raise
        j.failed_quietly(f"step-{number}", failure)
    nxt = j.button("Step done — next")
    if how == "arrow":
        key("Right")
        try:
            j.wait_counter(number + 1, f"→ on step {number}")
        except StepFailed:
            if j.keep_going:
                j.ui.press(nxt)
            raise
    else:
        press_enter_on(j, nxt, lambda: j.wait_counter(
            number + 1, f'Enter on the focused "Step done — next" on step {number}'),
            "the next button")


def walk_step_by_voice(j, number):
    """Reads step `number` and says "next" with Ctrl+Space held, as push-to-talk: the
    program hears a recorded "next" through its recognizer and moves on."""
    if not j.desktop.voice_env:
        j.log("voice: no speech recognizer in the cache (scripts/fetch-voice-model); → instead")
        walk_step(j, number, "arrow")
        return
    step_instruction_on_screen(j, number)
    j.see("the hold-to-talk button", role="push button", name="Hold to talk (Ctrl+Space)")
    xdotool("keydown", "ctrl+space")
    time.sleep(0.3)
    xdotool("keyup", "space", "ctrl")
    try:
        j.ui.wait_until(f"the step counter shows {number + 1:02d}",
                        lambda: (j.counter() or (None,))[0] == number + 1, 30)
    except StepFailed:
        raise StepFailed(f'a spoken "next" on step {number} did not move on within 30 s') from None


def step_back_with_arrow(j):
    done, _ = j.counter()
    key("Left")
    j.wait_counter(done - 1, f"← on step {done}")
    key("Right")
    j.wait_counter(done, f"→ on step {done - 1}")


def ask_coach(j, question):
    ui = j.ui
    field = j.see("the coach's question field", role="text", name="Stuck? Ask anything…")
    conversation = j.see("the conversation", name="Conversation")
    answers_before = len(coach_answers(ui, conversation))
    ui.type_into(field, question)
    key("Return")
    j.see("the question in the conversation", role="label", name=question, root=conversation)

    def newest_answer():
        answers = coach_answers(ui, conversation)
        if len(answers) > answers_before and text_of(answers[-1]).strip():
            return answers[-1]
        return None

    answer = ui.wait_until("an answer from Velka", newest_answer, 60)
    j.settle(1.5)  # the list scrolls after the bubble has its height
    answer = newest_answer()
    if not ui.on_screen(answer, conversation):
        raise StepFailed(
            f"the newest answer (\"{text_of(answer)[:50]}…\") is not visible in the conversation: "
            f"answer at {extents(answer)}, conversation viewport at {extents(conversation)}")


def step_ask_coach_twice(j):
    ask_coach(j, "Which tool lifts the display without cracking it?")
    ask_coach(j, "Is it safe to reuse the old adhesive?")
    j.idle(IDLE_AFTER_COACH_S)


def step_finish_teardown(j):
    finish = j.button("Finish teardown")
    press_enter_on(j, finish, lambda: j.see("the finished page", role="label",
                                              name="Device open. Nicely done."),
                   "the finish button")


def step_open_settings(j):
    j.ui.press(j.button("Settings", "the title bar's Settings button"))
    j.see('the "Settings" heading', role="label", name="Settings")
    j.see("the signed-in e-mail", name=j.email)
    j.see('the "Dark mode" switch', role="check box", name="Dark mode")


def switch_theme(j, to_dark):
    switch = j.see('the "Dark mode" switch', role="check box", name="Dark mode")
    if switch.getState().contains(pyatspi.STATE_CHECKED) == to_dark:
        raise StepFailed(f"the switch already shows {'dark' if to_dark else 'light'} mode")
    j.ui.press(switch)
    j.ui.wait_until("the switch follows",
                    lambda: switch.getState().contains(pyatspi.STATE_CHECKED) == to_dark, 5)

    def looks_right():
        j.check_alive()
        b = j.theme_brightness()
        return b is not None and (b < 0.35 if to_dark else b > 0.65)

    try:
        j.ui.wait_until("the window in the new theme", looks_right, 8)
    except StepFailed:
        j.check_alive()
        raise StepFailed(f"the window does not look {'dark' if to_dark else 'light'}: "
                         f"background brightness {j.theme_brightness():.2f}") from None
    j.settle(2)


def step_theme_light(j):
    switch_theme(j, False)


def step_theme_dark(j):
    switch_theme(j, True)


def scroll_to_page_foot(j):
    """The wheel over the page's middle, as a user scrolls to the buttons below the fold."""
    x, y, w, h = j.window_box()
    xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
    for _ in range(10):
        xdotool("click", "5")
    j.settle(0.5)


def step_check_updates(j):
    # The button is at the foot of the settings page, below the fold on a laptop's screen.
    scroll_to_page_foot(j)
    # Which result depends on the network (the build's web host is not the local server);
    # there must be one, on screen, and not only "Checking…", which may be too short to see.
    j.ui.press(j.button("Check for updates"))

    def result():
        n = j.ui.query(role="notification")
        return n if n is not None and text_of(n) != "Checking for updates…" else None

    notice = j.ui.wait_until("the update check's result", result, 40)
    j.log(f"    update check says: {text_of(notice)}")


def step_open_studio(j):
    j.ui.press(j.button("Invoice Studio", "the title bar's Invoice Studio button"))
    j.see('the "Invoice Studio" heading', role="label", name="Invoice Studio")
    j.see("the customer name field", role="text", name="Name")


def type_into_field(j, name, text):
    field = j.see(f'the "{name}" field', role="text", name=name)
    j.ui.type_into(field, text)
    j.ui.wait_until(f'"{text}" in the "{name}" field', lambda: text in text_of(field), 5)


def step_type_in_studio(j):
    type_into_field(j, "Name", "Ada Lovelace")


def step_studio_idle(j):
    j.idle(IDLE_IN_STUDIO_S)


def step_type_after_idle(j):
    type_into_field(j, "Phone", "555 0142")
    j.settle(3)


def step_print_preview(j):
    j.ui.press(j.button("Print / Save PDF"))
    dialog = j.see("the print preview window", role="dialog", name="Print preview")
    j.see("the invoice page in the preview", role="image", name="Invoice page", root=dialog,
          timeout=30)
    j.see('the "Print" button', role="push button", name="Print", root=dialog)
    j.idle(3)
    j.ui.press(j.see("the preview's Close button", role="push button", name="Close",
                     root=dialog))
    j.ui.wait_until("the print preview closes",
                    lambda: j.ui.query(role="dialog", name="Print preview") is None, 10)


def step_issue_invoice(j):
    """A line from the quick add chips, then Save PDF: the invoice is issued and saved."""
    # The chips sit further down the editor: pressed through their action, as a screen
    # reader does, without scrolling to them.
    chips = j.ui.wait_until("a quick add chip", lambda: j.ui.find_all(
        role="push button", name=re.compile(r"^Add ")), 10)
    j.ui.press(chips[0])
    j.settle(1)
    j.ui.press(j.button("Print / Save PDF"))
    dialog = j.see("the print preview window", role="dialog", name="Print preview")
    j.ui.press(j.see('the "Save PDF" button', role="push button", name="Save PDF", root=dialog))
    # The save chooser starts in its file name field.
    j.see("the save chooser", role="dialog", name="Save PDF")
    j.settle(1)
    path = os.path.join(j.out_dir, "Invoice_journey.pdf")
    key("ctrl+a")
    type_keys(path)
    key("Return")
    j.ui.wait_until("the saved PDF", lambda: os.path.exists(path), 20)
    j.ui.press(j.see("the preview's Close button", role="push button", name="Close",
                     root=dialog))
    j.ui.wait_until("the print preview closes",
                    lambda: j.ui.query(role="dialog", name="Print preview") is None, 10)


def step_open_invoices(j):
    j.ui.press(j.button("Invoices", "the studio's Invoices button"))
    j.see('the "Invoices" heading', role="label", name="Invoices")
    search = j.see("the invoice search", role="text", name="Search invoices")
    j.ui.type_into(search, "Lovelace")
    j.see("Ada Lovelace's invoice, issued", role="list item",
          name=re.compile(r"Ada Lovelace.*Issued"))


def step_record_payment(j):
    j.ui.press(j.button("Record payment"))
    dialog = j.see("the payment dialog", role="dialog", name="Record a payment")
    # The amount offered is the balance: paying it settles the invoice.
    j.ui.press(j.see('the dialog\'s "Record payment" button', role="push button",
                     name="Record payment", root=dialog))
    j.ui.wait_until("the payment dialog closes",
                    lambda: j.ui.query(role="dialog", name="Record a payment") is None, 10)
    j.see("Ada Lovelace's invoice, paid", role="list item",
          name=re.compile(r"Ada Lovelace.*Paid"))
    j.ui.press(j.button("Back", "the invoices page's Back button"))
    j.see('the "Invoice Studio" heading', role="label", name="Invoice Studio")
def step_open_jobs(j):
    j.ui.press(j.button("Repair jobs", "the title bar's Repair jobs button"))
    j.see('the "Repair jobs" heading', role="label", name="Repair jobs")


def check_in(j, number, customer, phone, problem):
    """Checks a Google Pixel 8 in through the check-in dialog; the list then shows `number`."""
    j.ui.press(j.button("Check in a device"))
    dialog = j.see("the check-in dialog", role="dialog", name="Check a device in")
    for name, text in (("Customer name", customer), ("Phone", phone),
                       ("Brand", "Google"), ("Model", "Pixel 8")):
        field = j.see(f'the "{name}" field', role="text", name=name, root=dialog)
        j.ui.type_into(field, text)
    field = j.see('the problem field', role="text",
                  name="Problem, as the customer describes it", root=dialog)
    j.ui.type_into(field, problem)
    j.ui.press(j.button("Check in", root=dialog))
    j.ui.wait_gone("the check-in dialog closes", role="dialog", name="Check a device in")
    j.see("the new job in the list", role="table cell", name=number)


def step_check_in_job(j):
    check_in(j, "JOB-0001", "Grace Hopper", "555 0199", "Battery drains by noon")


def bill_repair(j, press, customer):
    """`press` presses "Bill this repair"; Invoice Studio then shows the job's customer and
    device."""
    press()
    # Only when the studio still holds an invoice that was never issued does the app ask first.
    j.settle()
    start = j.ui.query(role="push button", name="Start the bill")
    if start is not None:
        j.ui.press(start)
    j.see('the "Invoice Studio" heading', role="label", name="Invoice Studio")
    name = j.see("the customer name field", role="text", name="Name")
    j.ui.wait_until("the job's customer in the studio", lambda: customer in text_of(name), 10)
    model = j.see("the device model field", role="text", name="Model")
    j.ui.wait_until("the job's device in the studio", lambda: "Pixel 8" in text_of(model), 10)


def step_bill_job(j):
    j.ui.click(j.see("the new job in the list", role="table cell", name="JOB-0001"))
    j.settle()
    bill = j.button("Bill this repair")
    bill_repair(j, lambda: j.ui.press(bill), "Grace Hopper")


JOB_GUIDE_CUSTOMER = "Katherine Johnson"
BACK_TO_JOBS = "Back to repair jobs"


def step_check_in_second_job(j):
    j.ui.press(j.button("Back", "the studio's Back button"))
    j.see('the "Repair jobs" heading', role="label", name="Repair jobs")
    check_in(j, "JOB-0002", JOB_GUIDE_CUSTOMER, "555 0123", "Battery swells")


def step_job_opens_guide(j):
    j.ui.click(j.see("the second job in the list", role="table cell", name="JOB-0002"))
    j.settle(0.5)
    j.ui.press(j.button("Open guide"))
    # The library's guide for the device and the repair, over the jobs list: its back arrow
    # says where it goes. The session finished earlier starts again at the introduction.
    j.see("the guide's title", role="label", name="Google Pixel 8 Battery Replacement",
          timeout=20)
    j.button(BACK_TO_JOBS, "the header's back arrow")
    j.see('"Before we start"', role="label", name="Before we start")
    step_tick_safety_row(j)
    start = j.button(re.compile(r"^Start teardown"), "the start button")
    j.ui.press(start)
    j.wait_counter(1, "the start button")


def step_job_guide_to_finish(j):
    """→ through the steps, as quickly as a person who knows them, then Enter on Finish."""
    _, total = j.counter()
    for number in range(1, total):
        key("Right")
        j.wait_counter(number + 1, f"→ on step {number}")
    finish = j.button("Finish teardown")
    press_enter_on(j, finish, lambda: j.see("the finished page", role="label",
                                              name="Device open. Nicely done."),
                   "the finish button")


def step_job_finish_view(j):
    """The finish view of a job's guide: the bill first, and the way back named after the jobs
    list, both on screen without scrolling."""
    window = j.window_box()
    for name in ("Bill this repair", BACK_TO_JOBS, "Review steps"):
        found = [b for b in j.ui.find_all(role="push button", name=name)
                 if j.ui.on_screen(b, j.ui.windows()[0])]
        box = extents(found[-1]) if found else None
        if box is None or not (window[1] <= box[1] and box[1] + box[3] <= window[1] + window[3]):
            raise StepFailed(f'the finish view\'s "{name}" button is not all in the window '
                             f"(button at {box}, window at {window})")
    if j.ui.query(role="push button", name="Back to home"):
        raise StepFailed('a guide opened from a job still offers "Back to home"')
    # Finished with Enter, the keyboard is on the first way on, not in the coach's field.
    bill = j.button("Bill this repair", "the finish view's Bill this repair")
    j.ui.wait_until('the keyboard on "Bill this repair"', lambda: j.ui.focused(bill), 5)


def step_bill_from_finish_view(j):
    """Enter on the focused "Bill this repair", as the keyboard user goes on."""
    bill = j.button("Bill this repair", "the finish view's Bill this repair")
    if not j.ui.focused(bill):
        raise StepFailed('"Bill this repair" no longer has the keyboard')
    bill_repair(j, lambda: key("Return"), JOB_GUIDE_CUSTOMER)
    brand = j.see("the device brand field", role="text", name="Brand")
    j.ui.wait_until("the job's brand in the studio", lambda: "Google" in text_of(brand), 10)


def step_sign_out(j):
    j.ui.press(j.button("Settings", "the title bar's Settings button"))
    j.see("the settings page", role="label", name="Settings")
    scroll_to_page_foot(j)
    j.ui.press(j.button("Sign out"))
    j.see("the sign-in page", role="text", name="Email address")
    j.ui.wait_until("the sign-in page's heading", lambda: j.ui.query(
        role="label", name=re.compile("^(Welcome back|Create your account)$")), 10)


def step_sign_in(j):
    ui = j.ui
    if ui.query(role="label", name="Create your account"):
        ui.press(smallest(ui, ui.find_all(role="push button", name="Sign in")))
    j.see('the heading "Welcome back"', role="label", name="Welcome back")
    ui.type_into(j.see("the e-mail field", role="text", name="Email address"), j.email)
    ui.type_into(j.see("the password field", role="password text", name="Password"),
                 j.password)
    key("Return")
    j.see("the home page's question", role="label",
          name=re.compile(r"What device are you\s+opening today\?"))
    j.ui.press(j.button("Settings", "the title bar's Settings button"))
    j.see("the signed-in e-mail", name=j.email)


def step_stay_open(j):
    left = MIN_JOURNEY_S - (time.monotonic() - j.started)
    if left > 0:
        j.idle(left)


def step_close(j):
    close = j.button("Close", "the title bar's Close button")
    j.watchdog.stop()
    j.closing = True
    try:
        j.ui.press(close)
    except StepFailed:
        pass  # an app that ends while answering is judged by how it ended, below
    deadline = time.monotonic() + 15
    while j.desktop.app_exit() is None and time.monotonic() < deadline:
        time.sleep(0.2)
    gone = j.desktop.app_exit()
    if gone is None:
        raise StepFailed("the app is still running 15 s after its window was closed")
    if gone != "exited with code 0":
        raise AppFailed(f"closing the window: the app {gone}")


def _area(node):
    box = extents(node) or (0, 0, 0, 0)
    return box[2] * box[3]


def biggest(ui, nodes):
    """Of buttons with one name (the form's button and the mode link), the form's."""
    if not nodes:
        raise StepFailed("no such button on screen")
    return max(nodes, key=_area)


def smallest(ui, nodes):
    if not nodes:
        raise StepFailed("no such button on screen")
    return min(nodes, key=_area)


def scroll_area_of(ui, node):
    """The scroll area `node` sits in (whose box is what shows of it)."""
    area = None
    for role in ("scroll pane", "layered pane", "viewport"):
        area = ui.enclosing(node, role)
        if area is not None:
            return area
    raise StepFailed("it is not inside a scroll area")


def coach_answers(ui, conversation):
    """The texts of Velka's bubbles, oldest first."""
    out = []
    for bubble in ui.find_all(name="Velka", root=conversation):
        labels = ui.find_all(role="label", root=bubble)
        if labels:
            out.append(labels[-1])
    return out


FIRST_STEPS = [
    ("start", "the app starts on the sign-up page", step_start),
    ("sign-up", "sign up with a fresh e-mail", step_sign_up),
    ("search-missing", "search a model the library does not have", step_search_missing_model),
    ("search-typo", 'search "Pixle 8"', step_search_typo),
    ("open-guide", "open the Pixel 8 guide, and read it for a while", step_open_guide),
    ("safety", "tick the safety row", step_tick_safety_row),
    ("start-teardown", "Enter on the focused start button", step_start_teardown),
    # here: one step per guide step (teardown_steps)
    ("coach", "ask the coach two questions; the newest answer shows", step_ask_coach_twice),
    ("finish", "Enter on the focused finish button", step_finish_teardown),
    ("settings", "open Settings", step_open_settings),
    ("theme", "switch to light mode", step_theme_light),
    ("theme-back", "switch back to dark mode", step_theme_dark),
    ("updates", "check for updates", step_check_updates),
    ("studio", "open Invoice Studio", step_open_studio),
    ("studio-type", "type the customer's name", step_type_in_studio),
    ("studio-idle", f"leave Invoice Studio alone for {IDLE_IN_STUDIO_S} s", step_studio_idle),
    ("studio-type-again", "type the customer's phone", step_type_after_idle),
    ("print-preview", "open the print preview, then close it", step_print_preview),
    ("issue", "add a line and save the invoice as PDF: it is issued", step_issue_invoice),
    ("invoices", "open the invoices page and find Ada Lovelace's invoice", step_open_invoices),
    ("paid", "record the payment: the invoice is paid", step_record_payment),
    ("jobs", "open Repair jobs from the title bar", step_open_jobs),
    ("check-in", "check a Pixel 8 in with its battery problem", step_check_in_job),
    ("bill-job", "Bill this repair: the studio shows the job's customer and device",
     step_bill_job),
    ("check-in-2", "back to the jobs list; check a second Pixel 8 in", step_check_in_second_job),
    ("job-guide", "Open guide on the second job: the Pixel 8 battery guide, then start it",
     step_job_opens_guide),
    ("job-guide-steps", "→ through its steps, then Enter on the focused finish button",
     step_job_guide_to_finish),
    ("job-finish", 'the finish view offers the bill and "Back to repair jobs", all in view, '
     "the keyboard on the bill", step_job_finish_view),
    ("bill-from-guide", "Enter on the focused Bill this repair: the studio shows the job's "
     "customer and device", step_bill_from_finish_view),
    ("sign-out", "sign out in Settings", step_sign_out),
    ("sign-in", "sign in again", step_sign_in),
    ("stay-open", f"stay open until {MIN_JOURNEY_S} s have passed", step_stay_open),
    ("close", "close the window: the app ends cleanly", step_close),
]


def teardown_steps(total):
    """One step per guide step, alternating → and Enter; ← once on the way."""
    out = []
    for number in range(1, total):
        how = "arrow" if number % 2 else "enter"
        out.append((f"step-{number}", f"read step {number} of {total}, then "
                    f"{'→' if how == 'arrow' else 'Enter on Step done — next'}",
                    lambda j, n=number, h=how: walk_step(j, n, h)))
        if number == 2:
            out.append(("step-back", "← and → again", step_back_with_arrow))
        if number == 3:
            out[-1] = (f"step-{number}", f'read step {number} of {total}, then say "next" '
                       "with Ctrl+Space held", lambda j, n=number: walk_step_by_voice(j, n))
    out.append((f"step-{total}", f"read step {total} of {total}",
                lambda j: step_instruction_on_screen(j, total)))
    return out
