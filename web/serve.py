#!/usr/bin/env python3
"""Serves the web build's site on this machine: the pre-compressed .br copy of a file when the
browser takes brotli, the right types for wasm and the manifest, validators (ETag, Last-Modified)
that the browser revalidates every time (no-cache) and answers of 304 when nothing changed.
Usage: serve.py [SITE_DIR] [--port N] [--host 127.0.0.1]"""
import argparse
import http.server
import os
import sys
from functools import partial

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    # Chromium keeps no validators of an HTTP/1.0 answer to revalidate with.
    protocol_version = "HTTP/1.1"

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return None
        ext = os.path.splitext(path)[1]
        body = path
        encoded = False
        if "br" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path + ".br"):
            body = path + ".br"
            encoded = True
        f = open(body, "rb")
        # Validators: a browser revalidates (no-cache) and gets 304 with no body, so the service
        # worker's copy of a file the page has just loaded costs no second download.
        st = os.fstat(f.fileno())
        tag = f'"{st.st_size:x}-{st.st_mtime_ns:x}{"-br" if encoded else ""}"'
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if encoded:
            self.send_header("Content-Encoding", "br")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if os.environ.get("DASHLINE_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("site", nargs="?", default="build/web/site")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--host", default="127.0.0.1")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.site, "index.html")):
        print(f"serve.py: {a.site}: no site here (make web builds it)", file=sys.stderr)
        return 2
    server = http.server.ThreadingHTTPServer((a.host, a.port), partial(Handler, directory=a.site))
    print(f"Dashline on http://{a.host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
