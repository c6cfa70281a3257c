#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium, driven through its
DevTools protocol, plays the page that scripts/web built.

  browser_test.py SITE_DIR EXPECTED_BOT_LINE      the checks (scripts/test runs them)
  browser_test.py SITE_DIR --shots DIR            phone-sized pictures of the menu, a fight and a result, and timings

The checks: the menu draws (its picture is not blank); a touch on PLAY starts
level 1; ?bot&level=1&seed=1&ability=Lasers wins level 1 and prints the
summary line the native build prints; a reload keeps the wallet (the saves
come back from IndexedDB); a hidden page pauses the run; storage refused
plays on with a visible note; a browser without WebGL 2 gets a plain
message; and the console shows no error on the way."""
import base64
import functools
import http.server
import json
import os
import sqlite3
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cdp  # noqa: E402
import serve  # noqa: E402

# The phone the checks play on: 360 x 640 CSS pixels at 1.5 device pixels
# each, a 540 x 960 canvas, as the desktop's window tests use; PLAY sits at
# (270, 838) of it.
PHONE = dict(width=360, height=640, deviceScaleFactor=1.5, mobile=True)
PLAY = (180, 559)


def start_server(site):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(serve.Handler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


class Failure(AssertionError):
    pass


def check(ok, what):
    if not ok:
        raise Failure(what)
    print(f"ok: {what}", flush=True)


def open_page(browser, metrics=PHONE):
    page = browser.page()
    for domain in ("Runtime", "Log", "Page"):
        page.call(f"{domain}.enable")
    page.call("Emulation.setDeviceMetricsOverride", **metrics)
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return page


def go(page, url, frames=20, timeout=60):
    page.call("Page.navigate", url=url)
    page.wait_for(f"typeof Module === 'object' && Module.skybrawlFrames >= {frames}", timeout, f"{frames} frames of {url}")


def small_shot(page):
    """The page at a quarter of its size, decoded: (width, height, bpp, rows)."""
    size = page.evaluate("[innerWidth, innerHeight]")
    png = base64.b64decode(page.call("Page.captureScreenshot", format="png",
                                     clip=dict(x=0, y=0, width=size[0], height=size[1], scale=0.25))["data"])
    return cdp.decode_png(png)


def colours(shot):
    w, h, bpp, rows = shot
    return {row[x * bpp:x * bpp + 3] for row in rows for x in range(w)}


def difference(a, b):
    """The fraction of pixels that differ by more than a little."""
    w, h, bpp, rows_a = a
    rows_b = b[3]
    differ = 0
    for ra, rb in zip(rows_a, rows_b):
        for x in range(w):
            if max(abs(ra[x * bpp + k] - rb[x * bpp + k]) for k in range(3)) > 24:
                differ += 1
    return differ / (w * h)


def tap(page, x, y):
    page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(x=x, y=y)])
    page.pump(0.15)
    page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def drag(page, start, end, steps=10):
    page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(x=start[0], y=start[1])])
    for i in range(1, steps + 1):
        page.pump(0.05)
        x = start[0] + (end[0] - start[0]) * i / steps
        y = start[1] + (end[1] - start[1]) * i / steps
        page.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[dict(x=x, y=y)])
    page.pump(0.5)
    page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def answer_dialog(page, accept, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        if any(e.get("method") == "Page.javascriptDialogOpening" for e in page.events):
            page.events = [e for e in page.events if e.get("method") != "Page.javascriptDialogOpening"]
            page.call("Page.handleJavaScriptDialog", accept=accept)
            return
        page.pump(0.2)
    raise Failure("no dialog asked the player")


def console_text(page):
    return [text for _, text in page.console_lines()]


def wait_console(page, predicate, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        for text in console_text(page):
            if predicate(text):
                return text
        page.pump(0.5)
    raise Failure(f"timed out after {timeout} s waiting for {what}; the console said:\n" + "\n".join(console_text(page)[-30:]))


def saved_wallet(page):
    """The wallet in the prefs store the game's file system holds now."""
    data = page.evaluate("""(() => {
        try { return btoa(String.fromCharCode.apply(null, FS.readFile('/save/skybrawl/prefs.db'))); }
        catch (e) { return null; } })()""")
    if data is None:
        return None
    with tempfile.NamedTemporaryFile(suffix=".db") as f:
        f.write(base64.b64decode(data))
        f.flush()
        db = sqlite3.connect(f.name)
        try:
            row = db.execute("SELECT value FROM prefs WHERE key = 'wallet'").fetchone()
        finally:
            db.close()
    return row[0] if row else None


def saves_settled(page, timeout=15):
    page.wait_for("Module.skybrawlStorage && !Module.skybrawlStorage.syncing && !Module.skybrawlStorage.again "
                  "&& (Module.skybrawlStorage.synced || 0) > 0", timeout, "the saves to reach IndexedDB")


def errors_of(page):
    return [f"{level}: {text}" for level, text in page.console_lines() if level in ("error", "exception", "assert")]


def run_checks(site, expected):
    server, base = start_server(site)
    browser = cdp.Browser()
    try:
        page = open_page(browser)

        # The menu draws.
        go(page, base + "?seed=3", frames=30)
        first = page.evaluate("Module.skybrawlFirstFrameMs")
        menu = small_shot(page)
        check(len(colours(menu)) > 50, f"the menu draws ({len(colours(menu))} colours, first frame {first:.0f} ms "
                                       "after the navigation)")

        # A touch on PLAY opens level 1, where holding and dragging a finger starts the run.
        # The menu's cards settle before PLAY takes a touch, in game time, which a slow
        # software renderer stretches: the touch is tried again until the level opens.
        started = lambda t: t == "Level started: 1"
        for attempt in range(4):
            page.pump(2.5)
            tap(page, *PLAY)
            page.pump(3)
            drag(page, (180, 420), (180, 300))
            try:
                wait_console(page, started, 8, "level 1 to start after a touch on PLAY and a drag")
                break
            except Failure:
                if attempt == 3:
                    raise
        check(True, f"a touch on PLAY starts level 1 and a finger steers (touch {attempt + 1})")

        # The autopilot wins level 1 and prints the native build's line.
        page.events.clear()
        go(page, base + "?bot&level=1&seed=1&ability=Lasers")
        line = wait_console(page, lambda t: t.startswith('{"level"'), 180, "the summary line")
        check(json.loads(line)["result"] == "win", f"the bot wins level 1: {line}")
        check(line == expected, f"the browser's line equals the native one ({expected})")
        page.wait_for("window.skybrawlSessionCode === 0", 30, "the session to end")
        saves_settled(page)
        wallet = saved_wallet(page)
        check(wallet is not None and wallet >= json.loads(line)["money"], f"the win is in the wallet ({wallet})")

        # A reload keeps it: the game's files come back from IndexedDB.
        page.call("Page.navigate", url=base + "?seed=3")
        page.wait_for("typeof Module === 'object' && Module.skybrawlFrames >= 10", 60, "the menu after a reload")
        check(saved_wallet(page) == wallet, f"a reload keeps the wallet ({wallet})")

        # A link that asks to forget the progress asks the player first. A
        # store forgotten starts afresh, and its menu pays the first day of
        # the daily reward.
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "data",
                               "daily_reward.json")) as f:
            first_day = json.load(f)["fields"]["_rewards"][0]
        for accept, expect in ((False, (wallet,)), (True, (None, 0, first_day))):
            page.call("Page.navigate", url=base + "?reset-progress&seed=3")
            answer_dialog(page, accept)
            page.wait_for("typeof Module === 'object' && Module.skybrawlFrames >= 10", 60, "the menu")
            saves_settled(page) if accept else None
            kept = saved_wallet(page)
            check(kept in expect, f"?reset-progress, {'accepted' if accept else 'declined'}: the wallet is {kept}")

        # A hidden page pauses the run: after it comes back, nothing moves.
        page.events.clear()
        go(page, base + "?bot&level=1&seed=2&ability=Lasers")
        wait_console(page, lambda t: t == "Level started: 1", 60, "the bot to start level 1")
        page.pump(2)
        moving = [small_shot(page)]
        page.pump(0.5)
        moving.append(small_shot(page))
        set_hidden = """(hidden => {
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
            Object.defineProperty(document, 'visibilityState', {configurable: true,
                                  get: () => hidden ? 'hidden' : 'visible'});
            document.dispatchEvent(new Event('visibilitychange'));
        })(%s)"""
        page.evaluate(set_hidden % "true")
        page.pump(1.0)
        page.evaluate(set_hidden % "false")
        page.pump(1.5)
        still = [small_shot(page)]
        page.pump(1.0)
        still.append(small_shot(page))
        check(difference(*moving) > 0.002, f"the fight moves while the page is shown ({difference(*moving):.4f})")
        check(difference(*still) < difference(*moving) / 4 and difference(still[0], moving[1]) > 0.002,
              f"a hidden page pauses the run (after: {difference(*still):.4f} of the picture changes)")
        check(not page.evaluate("'skybrawlSessionCode' in window"), "the paused run waits")

        check(not errors_of(page), "no console error: " + "; ".join(errors_of(page)))
        page.ws.sock.close()

        # Storage refused (a private window, no quota): the game plays on and says so.
        page = open_page(browser)
        page.call("Page.addScriptToEvaluateOnNewDocument", source="""Object.defineProperty(window, 'indexedDB', {
            get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); }
        });""")
        go(page, base + "?seed=3", frames=30)
        note = page.evaluate("document.getElementById('note').hidden ? '' : document.getElementById('note').textContent")
        check("not be kept" in note, f"storage refused: the game plays on with a note ({note!r})")
        page.ws.sock.close()

        # Installable, and playable with no network: the service worker has every file.
        page = open_page(browser)
        go(page, base + "?seed=3", frames=10)
        page.wait_for("navigator.serviceWorker.controller !== null", 60,
                      "the service worker to take the page")
        manifest = page.call("Page.getAppManifest")
        check(not manifest.get("errors") and '"portrait"' in manifest.get("data", ""),
              f"the manifest reads ({manifest.get('errors')})")
        installable = page.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
        check(not installable, f"the page is installable ({installable})")
        server.shutdown()
        server.server_close()
        go(page, base + "?seed=3", frames=30)
        check(len(colours(small_shot(page))) > 50, "with the server gone, the game loads and plays from the offline copy")
        check(not errors_of(page), "no console error offline: " + "; ".join(errors_of(page)))
        page.ws.sock.close()
        server, base = start_server(site)

        # No WebGL 2: a plain message instead of a blank canvas.
        page = open_page(browser)
        page.call("Page.addScriptToEvaluateOnNewDocument", source="""(() => {
            const real = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
            };
        })();""")
        page.call("Page.navigate", url=base)
        page.wait_for("document.readyState === 'complete'", 20, "the page")
        text = page.evaluate("document.getElementById('message').hidden ? '' : document.getElementById('message').textContent")
        check("WebGL 2" in text and not page.evaluate("typeof Module === 'object'"),
              f"no WebGL 2: a plain message ({text[:60]!r}...)")
        page.ws.sock.close()
    finally:
        browser.close()
        server.shutdown()
    print("web: all browser checks passed", flush=True)


def take_shots(site, out):
    """Phone-sized pictures (1080 x 2400 with a top inset) and timings, for a person to look at."""
    os.makedirs(out, exist_ok=True)
    server, base = start_server(site)
    browser = cdp.Browser()
    try:
        page = open_page(browser, dict(width=360, height=800, deviceScaleFactor=3, mobile=True))
        # A notch 40 CSS pixels (120 device pixels) tall, as the page's CSS sees it where the
        # browser can emulate one; else the same inset given as the flag.
        try:
            page.call("Emulation.setSafeAreaInsetsOverride", insets=dict(top=40, topMax=40))
            inset = ""
        except RuntimeError:
            inset = "&safe-area=0,120,0,0"
        print(f"top inset: {'from the CSS safe area' if not inset else 'from --safe-area'}")
        # A software renderer draws a phone's 2.6 million pixels a few times a second, so the
        # waits are in game events, not frames.
        for name, query in (("menu", "?seed=3"), ("fight", "?bot&level=1&seed=1&ability=Lasers")):
            go(page, base + query + inset, frames=5, timeout=120)
            print(f"{name}: first frame {page.evaluate('Module.skybrawlFirstFrameMs'):.0f} ms after navigation")
            if name == "fight":
                wait_console(page, lambda t: t == "Level started: 1", 120, "the fight")
            page.pump(6)
            with open(os.path.join(out, f"{name}.png"), "wb") as f:
                f.write(page.screenshot())
        wait_console(page, lambda t: t.startswith('{"level"'), 400, "the summary line")
        with open(os.path.join(out, "result.png"), "wb") as f:
            f.write(page.screenshot())
        print("\n".join(t for t in console_text(page) if t.startswith("{")))
    finally:
        browser.close()
        server.shutdown()


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--shots":
        take_shots(sys.argv[1], sys.argv[3])
        return 0
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        run_checks(sys.argv[1], sys.argv[2])
    except Failure as e:
        print(f"web: FAILED: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
