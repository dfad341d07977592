#!/usr/bin/env python3
"""The update journey: the real shell (test-control build) installed as a bundle, its client, a loopback HTTPS
release host and releases published by the project's script. Run under a display (xvfb-run).

Usage: update_journey.py SHELL_PROGRAM PUBLISH_SCRIPT
"""
import base64
import io
import json
import os
import queue
import shutil
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import unittest

SHELL, PUBLISH = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
PLATFORM = "linux-x86_64"
QUESTION = ("Hay una nueva versión disponible (1.0.4). ¿Quieres actualizar ahora? "
            "La aplicación se reiniciará al terminar.")


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def read_json(path):
    with open(path) as file:
        return json.load(file)


def read_text(path):
    if not os.path.exists(path):
        return None
    with open(path) as file:
        return file.read().strip()


class ReleaseHost:
    """Loopback HTTPS server with a test certificate; the requests it served are read from its log."""

    def __init__(self, folder):
        self.root = os.path.join(folder, "www")
        os.makedirs(os.path.join(self.root, "desktop"))
        self.cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
            "-keyout", key, "-out", self.cert)
        self.log = os.path.join(folder, "requests.log")
        open(self.log, "w").close()
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "https_server.py"), self.root, self.cert, key, self.log],
            stdout=subprocess.PIPE, text=True)
        self.base = "https://127.0.0.1:" + self.process.stdout.readline().strip()

    def requests(self):
        with open(self.log) as file:
            return file.read().split()

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


class Shell:
    """The shell with its test-control channel: requests and notices are JSON lines."""

    def __init__(self, program, env, log):
        self.log = open(log, "a")
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.log, env=env, text=True, bufsize=1)
        self.messages = queue.Queue()
        self.next_id = 0
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            if line.startswith("@control "):
                self.messages.put(json.loads(line[len("@control "):]))

    def _next(self, timeout, what):
        try:
            return self.messages.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("the shell did not answer: " + what) from None

    def wait_loaded(self, timeout=90):
        while True:
            message = self._next(timeout, "main window loaded")
            if message.get("event") == "loaded" and message.get("window") == "main":
                return

    def request(self, op, **fields):
        self.next_id += 1
        self.process.stdin.write(json.dumps({"id": self.next_id, "op": op, **fields}) + "\n")
        self.process.stdin.flush()
        while True:
            message = self._next(30, op)
            if message.get("id") == self.next_id:
                if not message["ok"]:
                    raise AssertionError(op + " failed: " + str(message.get("error")))
                return message.get("value")

    def dialog(self, action="read"):
        return self.request("dialog", action=action)

    def running(self):
        return self.process.poll() is None

    def close(self):
        try:
            self.process.stdin.close()  # the test-control shell quits at the end of its input
        except BrokenPipeError:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.reader.join(timeout=10)
        self.process.stdout.close()
        self.log.close()


class UpdateJourney(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orvanta-update-journey-")
        self.host = ReleaseHost(self.dir)
        self.keys = self.make_keys("right")
        # An installed 1.0.3: this build's shell in a bundle folder.
        self.bundle = os.path.join(self.dir, "app", "orvanta-desktop")
        os.makedirs(self.bundle)
        self.program = os.path.join(self.bundle, "orvanta-desktop")
        shutil.copy2(SHELL, self.program)
        with open(os.path.join(self.bundle, "bundle.json"), "w") as file:
            json.dump({"name": "orvanta-desktop", "version": "1.0.3", "platform": PLATFORM}, file)
        self.marker = os.path.join(self.dir, "started-version")
        self.shells = []

    def tearDown(self):
        for shell in self.shells:
            shell.close()
        self.host.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def make_keys(self, name):
        public, secret = os.path.join(self.dir, name + ".pub"), os.path.join(self.dir, name + ".key")
        run("minisign", "-G", "-W", "-p", public, "-s", secret)
        with open(public, "rb") as file:
            return {"secret": secret, "public_base64": base64.b64encode(file.read()).decode()}

    def publish(self, version, signer):
        """Packs `version` (its program records that it started) and publishes it with the release script."""
        archive = os.path.join(self.dir, "orvanta-desktop-%s-%s.tar.gz" % (version, PLATFORM))
        program = "#!/bin/sh\necho %s > '%s'\n" % (version, self.marker)
        bundle_json = json.dumps({"name": "orvanta-desktop", "version": version, "platform": PLATFORM})
        with tarfile.open(archive, "w:gz") as tar:
            for name, data, mode in [("orvanta-desktop/bundle.json", bundle_json, 0o644),
                                     ("orvanta-desktop/orvanta-desktop", program, 0o755)]:
                info = tarfile.TarInfo(name)
                info.size, info.mode = len(data.encode()), mode
                tar.addfile(info, io.BytesIO(data.encode()))
        run(PUBLISH, "-k", signer["secret"], "-u", self.host.base, "-o", self.host.root, "-n", "Mejoras", archive)

    def start_shell(self):
        env = dict(os.environ)
        home = os.path.join(self.dir, "home")
        env.update({
            "HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "ORVANTA_TEST_UPDATE_MANIFEST_URL": self.host.base + "/desktop/latest.json",
            "ORVANTA_TEST_UPDATE_PUBKEY": self.keys["public_base64"],
            "ORVANTA_TEST_UPDATE_CA_FILE": self.host.cert,
        })
        shell = Shell(self.program, env, os.path.join(self.dir, "shell.log"))
        self.shells.append(shell)
        shell.wait_loaded()
        return shell

    def installed_version(self):
        return read_json(os.path.join(self.bundle, "bundle.json"))["version"]

    def archive_requested(self):
        return any(path.endswith(".tar.gz") for path in self.host.requests())

    def manifest_requests(self):
        return self.host.requests().count("/desktop/latest.json")

    def assert_untouched(self, shell):
        self.assertTrue(shell.running(), "the shell stopped")
        self.assertEqual(shell.request("eval", script="return 1 + 1"), 2)
        self.assertEqual(self.installed_version(), "1.0.3")
        with open(self.program, "rb") as installed, open(SHELL, "rb") as built:
            self.assertEqual(installed.read(), built.read())
        self.assertFalse(os.path.exists(self.bundle + ".previous"))
        self.assertFalse(os.path.exists(self.marker))

    def test_newer_release_signed_with_the_right_key_installs_and_restarts_as_it(self):
        self.publish("1.0.4", self.keys)
        shell = self.start_shell()
        shown = wait_for(shell.dialog, 60, "the update question")
        self.assertEqual(shown["text"], QUESTION)
        shell.dialog("accept")
        wait_for(lambda: not shell.running(), 90, "the shell to restart")
        self.assertEqual(wait_for(lambda: read_text(self.marker), 30, "the new version to start"), "1.0.4")
        self.assertEqual(self.installed_version(), "1.0.4")
        self.assertEqual(read_json(os.path.join(self.bundle + ".previous", "bundle.json"))["version"], "1.0.3")

    def test_release_signed_with_another_key_is_downloaded_and_rejected(self):
        self.publish("1.0.4", self.make_keys("other"))
        shell = self.start_shell()
        wait_for(shell.dialog, 60, "the update question")
        shell.dialog("accept")
        wait_for(self.archive_requested, 30, "the archive download")
        time.sleep(3)  # verification and the would-be restart happen right after the download
        self.assert_untouched(shell)

    def test_nothing_is_offered_for_the_same_version_or_no_content(self):
        for case in ("same version", "no content"):
            with self.subTest(case):
                if case == "same version":
                    self.publish("1.0.3", self.keys)
                else:
                    with open(os.path.join(self.host.root, "desktop", "latest.json.status"), "w") as file:
                        file.write("204")
                seen = self.manifest_requests()
                shell = self.start_shell()
                wait_for(lambda: self.manifest_requests() > seen, 60, "the update check")
                time.sleep(2)
                self.assertIsNone(shell.dialog())
                self.assertFalse(self.archive_requested())
                self.assert_untouched(shell)
                shell.close()

    def test_declining_leaves_everything_and_the_next_start_asks_again(self):
        self.publish("1.0.4", self.keys)
        os.makedirs(self.bundle + ".previous")  # left by an earlier update: goes once this version has started
        for start in ("first start", "next start"):
            with self.subTest(start):
                shell = self.start_shell()
                self.assertEqual(wait_for(shell.dialog, 60, "the update question")["text"], QUESTION)
                shell.dialog("cancel")
                time.sleep(2)
                self.assertIsNone(shell.dialog())
                self.assertFalse(self.archive_requested())
                self.assert_untouched(shell)
                shell.close()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
