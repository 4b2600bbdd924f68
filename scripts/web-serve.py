#!/usr/bin/env python3
# Serves a web build on 127.0.0.1 as a phone would best be served: the files
# gzip-compressed where the browser takes it, each compressed once.
#
#   scripts/web-serve.py DIR PORT
import functools
import gzip
import http.server
import os
import sys

COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".css", ".svg", ".txt"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}
    packed = {}  # path -> (modification time, gzip bytes)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        wants = "gzip" in self.headers.get("Accept-Encoding", "")
        if not wants or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        body = self.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Bytes(body)

    def compressed(self, path):
        stamp = os.stat(path).st_mtime_ns
        cached = self.packed.get(path)
        if not cached or cached[0] != stamp:
            with open(path, "rb") as f:
                cached = (stamp, gzip.compress(f.read(), 9))
            self.packed[path] = cached
        return cached[1]


class _Bytes:
    """A body that copyfile can read once, as it reads a file."""
    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = (self.data, b"") if size < 0 else (self.data[:size], self.data[size:])
        return data

    def close(self):
        pass


def main(argv):
    if len(argv) != 3:
        print("usage: scripts/web-serve.py DIR PORT", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(argv[2])), handler) as server:
        server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
