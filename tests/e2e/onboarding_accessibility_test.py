#!/usr/bin/python3
"""First start of the program driven from outside, by accessible names, as a screen reader user would.

The real program runs on a virtual X display with the accessibility bus on, against the demo store
server on a free loopback port, with a throw-away profile and a keyring of its own. The walk: consent
(tick the agreement, continue), server settings (local, the server's address, save), sign-in as the demo
cashier. On every screen each control that takes the keyboard focus must carry a role and a name.

usage: onboarding_accessibility_test.py BIN_DIR
Run it inside a private session bus (dbus-run-session); the CTest entry does.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import Atspi

PROGRAM_NAME = "selvaro_kasir_mobile"
CASHIER_LOGIN = "kasir@demo.test"
CASHIER_PASSWORD = "kasir123"
WAIT_S = 30

# Roles that say nothing about what a control is.
MEANINGLESS_ROLES = {"unknown", "invalid", "filler", "redundant object", "panel"}


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=WAIT_S):
    """Polls probe() until it returns something true; fails with `what` when the time is up."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            result = probe()
            if result:
                return result
        except Exception as error:  # the tree changes while it is read
            last_error = error
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


class Process:
    """A child program whose output is collected line by line."""

    def __init__(self, args, env):
        self.lines = []
        self.lock = threading.Lock()
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True, errors="replace", start_new_session=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def find(self, pattern):
        with self.lock:
            for line in self.lines:
                match = re.search(pattern, line)
                if match:
                    return match
        return None

    def output(self):
        with self.lock:
            return "\n".join(self.lines)

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.reader.join(5)


def start_xvfb():
    """A virtual display on a display number the server picks itself; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        proc.kill()
        raise Failure("Xvfb did not start")
    return proc, ":" + number.decode().strip()


# --- reading the accessibility tree ------------------------------------------------------------------

def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return []


def walk(acc):
    yield acc
    for child in children(acc):
        if child is not None:
            yield from walk(child)


def states(acc):
    return acc.getState()


def is_showing(acc):
    s = states(acc)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def role(acc):
    return acc.getRoleName()


def name(acc):
    """What a screen reader announces as the control's name; a masked field too has its label there."""
    return acc.name


def describe(acc):
    return f"{role(acc)} {name(acc)!r}"


class Screen:
    """The program as the accessibility bus shows it."""

    def __init__(self):
        self.app = None

    def application(self):
        if self.app is None:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app is not None and app.name == PROGRAM_NAME:
                    # Read every value fresh: the screens change under the test.
                    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
                    self.app = app
        return self.app

    def showing(self):
        app = self.application()
        if app is None:
            return []
        return [acc for acc in walk(app) if is_showing(acc)]

    def find(self, wanted, roles=None):
        for acc in self.showing():
            if name(acc) == wanted and (roles is None or role(acc) in roles):
                return acc
        return None

    def wait(self, wanted, roles=None, timeout=WAIT_S):
        label = f"{'/'.join(roles) if roles else 'anything'} named {wanted!r}"
        return wait_for(label, lambda: self.find(wanted, roles), timeout)

    def wait_gone(self, wanted, roles=None, timeout=WAIT_S):
        wait_for(f"{wanted!r} to disappear", lambda: self.find(wanted, roles) is None, timeout)

    def check_focusable_controls(self, screen_name):
        """Every control that takes the focus has a meaningful role and a name."""
        focusable = [acc for acc in self.showing() if states(acc).contains(pyatspi.STATE_FOCUSABLE)]
        if not focusable:
            raise Failure(f"{screen_name}: no focusable control found")
        nameless = [describe(acc) for acc in focusable
                    if not name(acc).strip() or role(acc) in MEANINGLESS_ROLES]
        if nameless:
            raise Failure(f"{screen_name}: focusable controls without a role or a name: {nameless}")
        return focusable


def action(acc, name):
    actions = acc.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    for i, candidate in enumerate(names):
        if candidate.lower() == name.lower():
            try:
                done = actions.doAction(i)
            except Exception as error:  # GLib.GError from the bus
                # A program busy opening a screen (the camera) may answer after the bus stops waiting; the
                # press was delivered, and the step after it checks that it took effect.
                if "Did not receive a reply" not in str(error):
                    raise
                print(f"{describe(acc)}: {name} sent, the answer came late", flush=True)
                return
            if not done:
                raise Failure(f"{describe(acc)}: action {name} was refused")
            return
    raise Failure(f"{describe(acc)} has no {name} action (it has {names})")


def is_checked(acc):
    return states(acc).contains(pyatspi.STATE_CHECKED)


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, text.characterCount)


class Keyboard:
    """Typing goes to the X window that has the input focus; the field is focused through the bus."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        self.window = None

    def _xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def focus_window(self):
        if self.window is None:
            found = wait_for("the program's window", lambda: self._xdotool(
                "search", "--onlyvisible", "--name", PROGRAM_NAME).split())
            self.window = found[0]
        self._xdotool("windowfocus", "--sync", self.window)

    def replace_text(self, field, text):
        self.focus_window()
        action(field, "SetFocus")
        wait_for(f"the focus in {describe(field)}", lambda: states(field).contains(pyatspi.STATE_FOCUSED))
        self._xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        self._xdotool("type", "--delay", "20", text)
        wait_for(f"{text!r} in {describe(field)}", lambda: text_of(field) == text, timeout=10)


# --- the walk ---------------------------------------------------------------------------------------

def consent(screen):
    screen.wait("Syarat & Privasi")
    screen.check_focusable_controls("consent")
    agree_text = "Saya telah membaca dan menyetujui Syarat & Ketentuan serta Kebijakan Privasi."
    box = screen.wait(agree_text, ["check box"])
    button = screen.wait("Setuju & Lanjutkan", ["push button"])
    screen.wait("Baca Dokumen", ["push button"])
    if is_checked(box):
        raise Failure("consent: the agreement starts ticked")
    # Qt 6.4 does not tell assistive tools that a control is disabled: pressing the button before the
    # agreement is ticked must simply do nothing, so the screen is still there for the next step.
    action(button, "Press")

    action(box, "Toggle")
    wait_for("the agreement ticked", lambda: is_checked(box))
    if screen.find(agree_text, ["check box"]) is None:
        raise Failure("consent: the screen was left before the agreement was ticked")
    action(button, "Press")
    screen.wait_gone(agree_text, ["check box"])


def server_settings(screen, keyboard, server_url):
    screen.wait("Pengaturan Server")
    local = screen.wait("Lokal (WiFi)", ["radio button"])
    screen.wait("Online (VPS)", ["radio button"])
    action(local, "Press")
    wait_for("the local choice selected", lambda: is_checked(local))
    field = screen.wait("Alamat Server Lokal", ["text", "entry", "password text"])
    screen.check_focusable_controls("server settings")
    keyboard.replace_text(field, server_url)
    action(screen.wait("Simpan & Lanjutkan", ["push button"]), "Press")
    screen.wait_gone("Alamat Server Lokal", ["text", "entry"])


def sign_in(screen, keyboard, server):
    screen.wait("Masuk ke akun Anda", timeout=WAIT_S)
    login = screen.wait("Email / Username", ["text", "entry"])
    # Named by its label and still a password field, whose typing a screen reader does not echo.
    password = screen.wait("Password", ["password text"])
    reveal = screen.wait("Tampilkan password", ["push button"])
    button = screen.wait("Masuk", ["push button"])
    screen.check_focusable_controls("sign-in")

    keyboard.replace_text(login, CASHIER_LOGIN)
    keyboard.replace_text(password, CASHIER_PASSWORD)
    action(reveal, "Press")
    screen.wait("Sembunyikan password", ["push button"])
    action(button, "Press")
    wait_for("the server to accept the sign-in",
             lambda: server.find(r"POST /api/login 200\b"), timeout=WAIT_S)


def printer_setup(screen, keyboard, printer, printer_port):
    """The printer setup offered after the first sign-in: the virtual printer typed, tested, a test page, saved."""
    screen.wait("Atur Printer", timeout=WAIT_S)
    address = screen.wait("IP Printer", ["text", "entry"])
    port = screen.wait("Port", ["text", "entry"])
    for button in ("Kembali", "Tes Koneksi", "Simpan", "Nanti saja", "Cara mengetahui IP printer"):
        screen.wait(button)
    screen.check_focusable_controls("printer setup")
    keyboard.replace_text(address, "127.0.0.1")
    keyboard.replace_text(port, str(printer_port))
    action(screen.wait("Tes Koneksi", ["push button"]), "Press")
    screen.wait(f"Printer terhubung (127.0.0.1:{printer_port}).")
    action(screen.wait("Cetak Halaman Tes", ["push button"]), "Press")
    wait_for("the test page at the virtual printer", lambda: printer.find(r"Halaman Tes Printer"))
    action(screen.wait("Simpan", ["push button"]), "Press")
    screen.wait_gone("IP Printer", ["text", "entry"])


def product_card_in_stock(screen):
    """A product card is a button named "<name>, <price>, Stok <n>" ("..., Habis" when sold out)."""
    for acc in screen.showing():
        if role(acc) == "push button" and re.fullmatch(r".+, Rp [\d.]+, Stok \d+", name(acc)):
            return acc
    return None


def catalogue(screen):
    """The home screen after sign-in: every control named, and a product added by its card."""
    screen.wait("Cari produk / Scan barcode...", ["text", "entry"])
    screen.wait("Semua Kategori", ["radio button"])
    for button in ("Menu", "Scan Barcode", "Sembunyikan Produk", "Lanjut ke Pembayaran"):
        screen.wait(button, ["push button"])
    screen.check_focusable_controls("catalogue")
    card = wait_for("a product card in stock", lambda: product_card_in_stock(screen))
    action(card, "Press")
    screen.wait("1 item")


def menu_screens(screen):
    """The history, the daily report and the settings, each reached from the catalogue's menu by name."""
    visits = (("Riwayat Transaksi", "Riwayat", ("Hari Ini", "7 Hari", "30 Hari", "Semua")),
              ("Laporan Penjualan", "Laporan", ("Transaksi Hari Ini",)),
              ("Pengaturan", "Pengaturan", ("Atur Printer", "Cetak otomatis setelah bayar", "Kebijakan Privasi")))
    for entry, title, controls in visits:
        action(screen.wait("Menu", ["push button"]), "Press")
        action(screen.wait(entry, ["menu item"]), "Press")
        screen.wait(title)
        for control in controls:
            screen.wait(control)
        screen.check_focusable_controls(title.lower())
        action(screen.wait("Kembali", ["push button"]), "Press")
        screen.wait("Cari produk / Scan barcode...", ["text", "entry"])


def cart(screen):
    """The cart screen in both modes and the camera scanner, reached from the catalogue by name."""
    action(screen.wait("Lanjut ke Pembayaran", ["push button"]), "Press")
    for button in ("Kembali", "Matikan Suara", "Pelanggan", "Kosongkan Keranjang", "Diskon/Pajak", "Hold",
                   "Checkout", "Tambah", "Hapus dari keranjang"):
        screen.wait(button, ["push button"])
    screen.check_focusable_controls("cart")

    # Checkout as far as the first money question, every control named on the way.
    action(screen.wait("Checkout", ["push button"]), "Press")
    action(screen.wait("Tunai (Cash)", ["push button"]), "Press")
    field = wait_for("the opening balance or the cash received",
                     lambda: screen.find("Modal Awal", ["text", "entry"]) or screen.find("Uang Diterima", ["text", "entry"]))
    screen.check_focusable_controls(f"payment: {name(field)}")
    action(screen.wait("Batal", ["push button"]), "Press")
    screen.wait_gone(name(field), ["text", "entry"])
    action(screen.wait("Kembali", ["push button"]), "Press")
    screen.wait_gone("Checkout", ["push button"])

    action(screen.wait("Sembunyikan Produk", ["push button"]), "Press")
    screen.wait("Scan barcode / ketik kode produk", ["text", "entry"])
    screen.check_focusable_controls("cart-only")
    action(screen.wait("Scan kamera", ["push button"]), "Press")
    screen.wait("Kamera tidak tersedia")
    screen.check_focusable_controls("scanner")
    action(screen.wait("Tutup", ["push button"]), "Press")
    screen.wait("Scan barcode / ketik kode produk", ["text", "entry"])


def main():
    bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("run this test inside dbus-run-session", file=sys.stderr)
        return 2

    profile = tempfile.mkdtemp(prefix="kasir-a11y-")
    runtime = os.path.join(profile, "runtime")
    home = os.path.join(profile, "home")
    os.makedirs(runtime, mode=0o700)
    os.makedirs(home)
    base_env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                    XDG_CONFIG_HOME=os.path.join(home, ".config"),
                    XDG_DATA_HOME=os.path.join(home, ".local/share"),
                    XDG_CACHE_HOME=os.path.join(home, ".cache"))
    started = []
    app = server = printer = screen = None
    try:
        # The program keeps its token in the Secret Service: a keyring of its own, unlocked.
        keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                   env=base_env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        keyring.stdin.write(b"kasir")
        keyring.stdin.close()
        started.append(keyring)

        server = Process([os.path.join(bin_dir, "kasir_demo_server"), "--host", "127.0.0.1", "--port", "0",
                          "--data", os.path.join(profile, "server")], base_env)
        match = wait_for("the demo server", lambda: server.find(r"Listening on (http://127\.0\.0\.1:\d+)$"))
        server_url = match.group(1)

        printer = Process([os.path.join(bin_dir, "kasir_virtual_printer"), "--host", "127.0.0.1", "--port", "0",
                           "--out", os.path.join(profile, "receipts")], base_env)
        match = wait_for("the virtual printer", lambda: printer.find(r"listening on 127\.0\.0\.1:(\d+),"))
        printer_port = int(match.group(1))

        xvfb, display = start_xvfb()
        started.append(xvfb)

        app_env = dict(base_env, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        app_env.pop("WAYLAND_DISPLAY", None)
        app = Process([os.path.join(bin_dir, PROGRAM_NAME)], app_env)
        screen = Screen()
        wait_for("the program on the accessibility bus", screen.application)
        keyboard = Keyboard(display)

        consent(screen)
        server_settings(screen, keyboard, server_url)
        sign_in(screen, keyboard, server)
        printer_setup(screen, keyboard, printer, printer_port)
        catalogue(screen)
        menu_screens(screen)
        cart(screen)
        print("onboarding walked by accessible names: consent, server settings, sign-in, printer setup, catalogue, "
              "history, report, settings, cart, scanner")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        try:
            shown = [describe(acc) for acc in screen.showing()]
            print("--- on screen ---\n" + "\n".join(shown), file=sys.stderr)
        except Exception:
            pass
        if app is not None:
            print("--- program output ---\n" + app.output(), file=sys.stderr)
        if server is not None:
            print("--- demo server output ---\n" + server.output(), file=sys.stderr)
        return 1
    finally:
        for process in (app, server, printer):
            if process is not None:
                process.stop()
        for proc in reversed(started):
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
