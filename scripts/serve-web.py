#!/usr/bin/env python3
"""Serves the web build's folder as static files, as any static host would.

    serve-web.py DIR [--host 127.0.0.1] [--port 8080]

Types that browsers insist on are set (`.wasm` as application/wasm, which
streaming compilation requires; the manifest as application/manifest+json);
the service worker and the page are sent with `no-cache`, so a browser
always checks them and picks up a new build. Port 0 takes a free port; the
address is printed on one line ("serving DIR at URL").
"""
import argparse
import functools
import http.server
import socket
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".data": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    # Filled by the owner: every path asked for, in order (the test sums a
    # first visit's download from it).
    requested = None

    def end_headers(self):
        if self.path.split("?")[0].endswith((".html", "/", "service-worker.js")):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        if self.requested is not None:
            self.requested.append(self.path.split("?")[0])
        super().do_GET()

    def log_message(self, format, *args):
        pass  # one line per file would drown the test's own report


class Server:
    """A static server on a thread: `with Server(dir) as s: s.url`."""

    def __init__(self, directory, host="127.0.0.1", port=0):
        handler = type("PageHandler", (Handler,), {"requested": []})
        self.requested = handler.requested
        self._httpd = http.server.ThreadingHTTPServer(
            (host, port), functools.partial(handler, directory=directory))
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self.url = f"http://{'127.0.0.1' if host in ('', '0.0.0.0') else host}:{self.port}/"
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def stop(self):
        if self._thread.is_alive():
            self._httpd.shutdown()
            self._thread.join()
        self._httpd.server_close()

    def __exit__(self, *exc):
        self.stop()


def lan_addresses():
    """This machine's addresses that a phone on the same network can reach."""
    found = []
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the route
            found.append(s.getsockname()[0])
    except OSError:
        pass
    return [a for a in found if not a.startswith("127.")]


def main():
    parser = argparse.ArgumentParser(description="Serve the web build's folder.")
    parser.add_argument("dir")
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on (0.0.0.0: every network, for a phone)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--page", default="", help="page to name in the printed address")
    args = parser.parse_args()
    try:
        server = Server(args.dir, args.host, args.port)
    except OSError as e:
        print(f"serve-web: cannot listen on {args.host}:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    with server:
        print(f"serving {args.dir} at {server.url}{args.page}", flush=True)
        if args.host == "0.0.0.0":
            for address in lan_addresses():
                print(f"on a phone on this network: http://{address}:{server.port}/{args.page}",
                      flush=True)
        try:
            threading.Event().wait()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
