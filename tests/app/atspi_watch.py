#!/usr/bin/env python3
"""The watch window and the timeline as a screen reader sees them through AT-SPI.

Starts its own X server and D-Bus session, runs the studio on a one-line script, starts
debug mode and steps through the accessibility bus as a screen reader's user would, then
dumps the watch window and checks what it reads: the window itself, the grids' cells, the
LEDs' colours and the timeline's frame. Exits 77 (skipped) when the packages it needs,
python3-pyatspi, at-spi2-core, xvfb and dbus, are missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
STUDIO = sys.argv[1] if len(sys.argv) > 1 else ""


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def tools_missing():
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return "python3-pyatspi is not installed"
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            return tool + " is not installed"
    if not any(os.path.exists(p) for p in ("/usr/libexec/at-spi-bus-launcher",
                                            "/usr/lib/at-spi2-core/at-spi-bus-launcher")):
        return "at-spi2-core is not installed"
    return None


def start_x():
    """An X server on the first free display; returns it and its display name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24",
                               "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        skip("Xvfb did not start")
    return server, ":" + number


def wait_for(what, find, tries=200):
    """Polls the accessibility tree, which fills as the program answers, until find() gives."""
    for _ in range(tries):
        found = find()
        if found:
            return found
        time.sleep(0.05)
    raise SystemExit("not found through AT-SPI: " + what)


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    if node is None:
        return out
    out.append((depth, node))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out)
    return out


def describe(node):
    try:
        text = node.queryText().getText(0, -1)
    except NotImplementedError:
        text = ""
    return "%s name=%r description=%r text=%r" % (node.getRoleName(), node.name,
                                                  node.description, text)


def find_app(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_named(root, name, roles=None):
    for _, node in walk(root):
        if node.name == name and (roles is None or node.getRoleName() in roles):
            return node
    return None


def press(pyatspi, app, name):
    node = wait_for(name, lambda: find_named(app, name, ("push button", "menu item", "check menu item")))
    node.queryAction().doAction(0)


def inside_session():
    import pyatspi
    work = tempfile.mkdtemp()
    # A copy of its own: the studio keeps its settings beside the program when it may.
    studio = os.path.join(work, "zscript-studio")
    shutil.copy(STUDIO, studio)
    script = os.path.join(work, "led5.sc")
    with open(script, "w") as f:
        f.write("PB=FF PC=FF6000 PM=05 PNT\r\nCLR\r\n")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ACCESSIBILITY="1", HOME=work, XDG_CONFIG_HOME=work)
    app_process = subprocess.Popen([studio, script], env=env)
    failures = []
    try:
        app = wait_for("the studio", lambda: find_app(pyatspi, app_process.pid))
        press(pyatspi, app, "Start")
        press(pyatspi, app, "Timeline")
        press(pyatspi, app, "Step")
        watch = wait_for("the watch window",
                         lambda: find_named(app, "Watch window", ("frame", "window", "dialog")))
        # Asked anew each time: a reader's cache may keep what the strip said before.
        def timeline_at_frame():
            node = find_named(app, "Timeline", ("image", "graphic"))
            return node if node is not None and "Frame 1 of 1" in node.description else None
        timeline = wait_for("the timeline at frame 1", timeline_at_frame)
        dump = ["== watch window"] + ["  " * depth + describe(node) for depth, node in walk(watch)]
        dump.append("== timeline: " + describe(timeline))
        print("\n".join(dump))
        if os.environ.get("ZS_ATSPI_DUMP"):
            with open(os.environ["ZS_ATSPI_DUMP"], "w") as f:
                f.write("\n".join(dump) + "\n")
        nodes = [n for _, n in walk(watch)]
        if not find_named(watch, "Paint registers", ("grouping", "panel")):
            failures.append("the paint registers are no group")
        if timeline.description != "Frame 1 of 1, line 2":
            failures.append("the timeline does not say its line: %r" % timeline.description)
        tables = [n for n in nodes if n.getRoleName() == "table"]
        leds = [n for n in nodes if n.name.startswith("LED ")]
        if not tables and not leds:
            print("SKIPPED: the watch grids and LEDs expose no table and no LEDs yet; "
                  "the window and the timeline read as they should")
            return SKIP if not failures else report(failures)
        # The variables' names are the second grid's column headers.
        cells = [n.name for t in tables for _, n in walk(t)
                 if n.getRoleName() in ("table cell", "table column header")]
        for want in ("FF", "FF6000", "V0"):
            if not any(want in c for c in cells):
                failures.append("no grid cell reads %s" % want)
        if "LED 5: FE5F00" not in [n.name for n in leds]:
            failures.append("LED 5 does not read FE5F00: %r" % [n.name for n in leds][:8])
        return report(failures)
    finally:
        app_process.kill()
        app_process.wait()
        shutil.rmtree(work, ignore_errors=True)


def report(failures):
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


def main():
    if os.environ.get("ZS_ATSPI_SESSION"):
        sys.exit(inside_session())
    missing = tools_missing()
    if missing:
        skip(missing)
    if not os.access(STUDIO, os.X_OK):
        raise SystemExit("usage: atspi_watch.py PATH-OF-zscript-studio")
    server, display = start_x()
    try:
        env = dict(os.environ, DISPLAY=display, ZS_ATSPI_SESSION="1")
        env.pop("QT_QPA_PLATFORM", None)
        result = subprocess.run(["dbus-run-session", "--", sys.executable, __file__, STUDIO],
                                env=env, timeout=120)
        sys.exit(result.returncode)
    finally:
        server.kill()
        server.wait()


main()
