#!/usr/bin/env python3
"""A loopback HTTP(S) server that answers as the web services and their faults do.

  loopback_server.py LOG [--tls CERT KEY] [--root DIR]

Listens on 127.0.0.1 at a free port, prints the port on the first line of standard
output, and appends one line per request to LOG: milliseconds since start, the method,
the request target as received, and the Proxy-Authorization header (or "-"); and one
line per request to LOG.headers: every header as "Name: value", separated by \x1e.

Paths:
  /say/TEXT/...          200 with TEXT (percent-decoded) as the body, whatever follows
  /status/CODE           that status with the body "status body"
  /sequence/ID/C1,C2,... the next code of the list on each request (the last repeats)
  /redirect/N            302 to /redirect/N-1; /redirect/0 answers "arrived"
  /loop                  302 to itself
  /to-file               302 to file:///etc/hostname
  /sleep/SECONDS         the body "late" after that long
  /stall                 headers announcing 100 bytes, then silence
  /chunked/BYTES         a chunked body of that many bytes
  /announce/BYTES        Content-Length BYTES, then a few bytes and the end
  /garbage               bytes that are not HTTP, then the end
  /files/MODE/NAME       the file NAME of the --root folder (404 when missing); MODE is
                         "plain", "slow" (16 KiB every 10 ms), "stall-FILE" (FILE stops
                         after half its bytes), "trickle-FILE" (FILE comes one byte a
                         second) or "tohttp-PORT-FILE" (FILE redirects to
                         http://127.0.0.1:PORT/files/plain/FILE)
  /tile/Z/X/Y.png        a 256 x 256 PNG tile of the colour (X mod 256, Y mod 256, Z mod
                         256); /tile/Z/X/Y.png?ms=N answers after N milliseconds
  absolute URL           as a proxy would: "proxied" (the target and header are logged)
"""
import functools
import http.server
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse
import zlib

START = time.monotonic()
LOCK = threading.Lock()
SEQUENCES = {}
ROOT = None


# Kept, so that a benchmark fetching the same tiles again times the client, not zlib.
@functools.lru_cache(maxsize=4096)
def png_tile(red, green, blue, size=256):
    """A PNG of one colour, made with zlib alone."""
    def chunk(kind, data):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        return len(data).to_bytes(4, "big") + kind + data + crc.to_bytes(4, "big")
    header = size.to_bytes(4, "big") * 2 + bytes([8, 2, 0, 0, 0])
    row = b"\x00" + bytes([red, green, blue]) * size
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * size))
            + chunk(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in two writes: with Nagle on, a kept-alive connection waits
    # for the client's delayed acknowledgement (40 ms) on every reply.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def log_request_line(self):
        auth = self.headers.get("Proxy-Authorization", "-")
        line = "%d\t%s\t%s\t%s\n" % (int((time.monotonic() - START) * 1000), self.command, self.path, auth)
        headers = "\x1e".join("%s: %s" % (k, v) for k, v in self.headers.items())
        with LOCK:
            with open(LOG, "a", encoding="utf-8") as log:
                log.write(line)
            with open(LOG + ".headers", "a", encoding="utf-8") as log:
                log.write(headers + "\n")

    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.log_request_line()
        path = self.path
        if not path.startswith("/"):
            self.reply(200, b"proxied")
            return
        parts = path.split("?", 1)[0].split("/")
        kind = parts[1] if len(parts) > 1 else ""
        arg = parts[2] if len(parts) > 2 else ""
        if kind == "say":
            self.reply(200, urllib.parse.unquote_to_bytes(arg))
        elif kind == "status":
            self.reply(int(arg), b"status body")
        elif kind == "sequence":
            codes = [int(c) for c in parts[3].split(",")]
            with LOCK:
                n = SEQUENCES.get(arg, 0)
                SEQUENCES[arg] = n + 1
            code = codes[min(n, len(codes) - 1)]
            self.reply(code, b"ok" if code == 200 else b"busy")
        elif kind == "redirect":
            n = int(arg)
            if n == 0:
                self.reply(200, b"arrived")
            else:
                self.reply(302, headers=[("Location", "/redirect/%d" % (n - 1))])
        elif kind == "loop":
            self.reply(302, headers=[("Location", "/loop")])
        elif kind == "to-file":
            self.reply(302, headers=[("Location", "file:///etc/hostname")])
        elif kind == "sleep":
            time.sleep(float(arg))
            self.reply(200, b"late")
        elif kind == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
        elif kind == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            left = int(arg)
            block = b"x" * 65536
            try:
                while left > 0:
                    chunk = block[: min(left, len(block))]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                    left -= len(chunk)
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif kind == "announce":
            self.send_response(200)
            self.send_header("Content-Length", arg)
            self.end_headers()
            self.wfile.write(b"abc")
            self.close_connection = True
        elif kind == "files" and ROOT and len(parts) > 3:
            self.serve_file(arg, urllib.parse.unquote(parts[3]))
        elif kind == "tile" and len(parts) > 4:
            query = urllib.parse.parse_qs(path.split("?", 1)[1]) if "?" in path else {}
            if "ms" in query:
                time.sleep(int(query["ms"][0]) / 1000.0)
            try:
                z, x, y = int(arg), int(parts[3]), int(parts[4].split(".")[0].split("?")[0])
            except ValueError:
                self.reply(404, b"no tile")
                return
            self.reply(200, png_tile(x % 256, y % 256, z % 256), [("Content-Type", "image/png")])
        elif kind == "garbage":
            self.wfile.write(b"\x00\xffNOT HTTP AT ALL\r\n\r\n" * 4)
            self.close_connection = True
        else:
            self.reply(404, b"unknown")

    def serve_file(self, mode, name):
        words = mode.split("-")
        if words[0] == "tohttp" and len(words) == 3 and words[2] == name:
            self.reply(302, headers=[("Location", "http://127.0.0.1:%s/files/plain/%s" % (words[1], name))])
            return
        path = os.path.join(ROOT, name)
        if "/" in name or not os.path.isfile(path):
            self.reply(404, b"missing")
            return
        with open(path, "rb") as f:
            body = f.read()
        if words[0] == "stall" and len(words) == 2 and words[1] == name:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            time.sleep(30)
            self.close_connection = True
            return
        if words[0] == "trickle" and len(words) == 2 and words[1] == name:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                for at in range(len(body)):
                    self.wfile.write(body[at : at + 1])
                    self.wfile.flush()
                    time.sleep(1)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if words[0] != "slow":
            self.reply(200, body)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for at in range(0, len(body), 16384):
                self.wfile.write(body[at : at + 16384])
                self.wfile.flush()
                time.sleep(0.01)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def main():
    global LOG, ROOT
    LOG = sys.argv[1]
    args = sys.argv[2:]
    server = Server(("127.0.0.1", 0), Handler)
    if "--root" in args:
        at = args.index("--root")
        ROOT = args[at + 1]
        del args[at : at + 2]
    if len(args) == 3 and args[0] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[1], args[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
