#!/usr/bin/env python3
"""The web page's build-time files, natively (no browser, no wasm):

    page_files_test.py CMAKE WEB_ASSETS_TOOL

- the service worker's cache is named after the build's files: a changed
  byte in any of them names a new cache, a rebuild of the same files keeps
  the name; only files that exist are cached; a missing start page stops the
  build;
- the assets tool writes a manifest that names the icons it wrote, at their
  real sizes;
- the static server sends the types browsers insist on, and no-cache where a
  new build must be noticed.
"""
import importlib.util
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.request

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CMAKE, ASSETS_TOOL = sys.argv[1], sys.argv[2]
PAGE_FILES = "brevanto.html,index.html,brevanto.js,brevanto.wasm,offline.js"


def write_service_worker(folder, start_page="brevanto.html"):
    result = subprocess.run(
        [CMAKE, f"-DDIR={folder}", f"-DTEMPLATE={ROOT}/src/app/web/service-worker.js.in",
         f"-DSTART_PAGE={start_page}", f"-DFILES={PAGE_FILES}", "-P",
         f"{ROOT}/cmake/WebOffline.cmake"], capture_output=True, text=True)
    if result.returncode != 0:
        return None, result.stderr
    with open(os.path.join(folder, "service-worker.js")) as f:
        worker = f.read()
    cache = re.search(r"const CACHE = '(brevanto-[0-9a-f]{16})';", worker).group(1)
    files = json.loads(re.search(r"const FILES = (\[.*\]);", worker).group(1).replace("'", '"'))
    return (cache, files), worker


def put(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


class ServiceWorkerCache(unittest.TestCase):
    def test_named_after_the_files_it_caches(self):
        with tempfile.TemporaryDirectory() as folder:
            put(folder, "brevanto.html", b"<html>")
            put(folder, "brevanto.js", b"js")
            put(folder, "brevanto.wasm", b"\0asm")
            (first, files), _ = write_service_worker(folder)
            self.assertEqual(files, ["brevanto.html", "brevanto.js", "brevanto.wasm"])
            (again, _), _ = write_service_worker(folder)
            self.assertEqual(first, again, "the same build must keep its cache")
            put(folder, "brevanto.wasm", b"\0asn")
            (changed, _), _ = write_service_worker(folder)
            self.assertNotEqual(first, changed, "a changed program needs a new cache")
            put(folder, "offline.js", b"x")
            (added, files), _ = write_service_worker(folder)
            self.assertNotIn(added, (first, changed))
            self.assertIn("offline.js", files)

    def test_missing_start_page_stops_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            put(folder, "brevanto.js", b"js")
            result, error = write_service_worker(folder)
            self.assertIsNone(result)
            self.assertIn("start page", error)


class Assets(unittest.TestCase):
    def test_manifest_names_the_icons_written(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([ASSETS_TOOL, folder, "brevanto.html"], check=True)
            with open(os.path.join(folder, "manifest.webmanifest")) as f:
                manifest = json.load(f)
            self.assertEqual(manifest["start_url"], "brevanto.html")
            self.assertEqual(manifest["orientation"], "portrait")
            self.assertRegex(manifest["theme_color"], r"^#[0-9a-f]{6}$")
            purposes = set()
            for icon in manifest["icons"]:
                with open(os.path.join(folder, icon["src"]), "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                width, height = struct.unpack(">II", head[16:24])
                self.assertEqual(icon["sizes"], f"{width}x{height}")
                purposes.add(icon["purpose"])
            self.assertEqual(purposes, {"any", "maskable"})
            sizes = {icon["sizes"] for icon in manifest["icons"]}
            self.assertTrue({"192x192", "512x512"} <= sizes, sizes)

    def test_unwritable_folder_fails(self):
        result = subprocess.run([ASSETS_TOOL, "/nonexistent/folder", "brevanto.html"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn("could not write", result.stderr)


class StaticServer(unittest.TestCase):
    def test_types_and_caching(self):
        spec = importlib.util.spec_from_file_location(
            "serve_web", os.path.join(ROOT, "scripts", "serve-web.py"))
        serve = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(serve)
        with tempfile.TemporaryDirectory() as folder:
            for name in ("brevanto.wasm", "manifest.webmanifest", "service-worker.js",
                         "brevanto.html", "brevanto.js"):
                put(folder, name, b"x")
            with serve.Server(folder) as server:
                def head(name):
                    with urllib.request.urlopen(server.url + name) as reply:
                        return reply.headers
                self.assertEqual(head("brevanto.wasm")["Content-Type"], "application/wasm")
                self.assertEqual(head("manifest.webmanifest")["Content-Type"],
                                 "application/manifest+json")
                self.assertEqual(head("service-worker.js")["Cache-Control"], "no-cache")
                self.assertEqual(head("brevanto.html?seed=3")["Cache-Control"], "no-cache")
                self.assertIsNone(head("brevanto.js")["Cache-Control"])
                self.assertIn("/brevanto.wasm", server.requested)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
