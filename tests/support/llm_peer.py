#!/usr/bin/python3
"""HTTP peer for the language-model tests.

Serves the routes of a scenario file on 127.0.0.1 (port 0) and prints "PORT <n>" once it
listens. Every request is checked against the route's expectations (method, path and query,
headers that must be present with a value, headers that must be absent, the JSON body
compared member by member in order); a mismatch is answered with status 599 and a JSON error
naming the difference. Each request is echoed on stdout as "REQUEST <json>".

A route answers with "respond", or with the answers of "responses" in turn. Answers replay
fixture files byte for byte, optionally cut into chunks at given offsets (each
sent as its own chunk of a chunked body, with a pause so the client reads them apart), with
LF turned into CRLF, and ended normally, cut off mid-body ("cut") or held open without more
data until the client goes away ("stall").

It decodes and encodes nothing with the application's code: only Python's json and
http.server.
"""
import json
import os
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SCENARIO = json.load(open(sys.argv[1], encoding="utf-8"))
FIXTURES = sys.argv[2]
# Requests are served on several threads; each echo line must reach stdout whole.
ECHO_LOCK = threading.Lock()


def echo(line):
    with ECHO_LOCK:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def ordered(text):
    return json.loads(text, object_pairs_hook=lambda pairs: ("obj", pairs))


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        record = {
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
        }
        echo("REQUEST " + json.dumps(record))
        route = self.find_route()
        if route is None:
            return self.mismatch("no route for %s %s" % (self.command, self.path))
        problem = self.check(route.get("expect", {}), body)
        if problem:
            return self.mismatch(problem)
        self.respond(self.next_answer(route))

    @staticmethod
    def next_answer(route):
        # "responses": one answer per request in turn, the last one for every later request.
        if "responses" not in route:
            return route.get("respond", {})
        with ECHO_LOCK:
            served = route.get("served", 0)
            route["served"] = served + 1
        answers = route["responses"]
        return answers[min(served, len(answers) - 1)]

    def find_route(self):
        path = self.path.split("?", 1)[0]
        for route in SCENARIO["routes"]:
            exp = route.get("expect", {})
            if exp.get("method", "POST") == self.command and exp.get("path", "").split("?", 1)[0] == path:
                return route
        return None

    def check(self, exp, body):
        if "path" in exp and exp["path"] != self.path:
            return "path %r, expected %r" % (self.path, exp["path"])
        for name, value in exp.get("headers", {}).items():
            got = self.headers.get(name)
            if got != value:
                return "header %s is %r, expected %r" % (name, got, value)
        for name in exp.get("absentHeaders", []):
            if self.headers.get(name) is not None:
                return "header %s present, expected none" % name
        if "body" in exp:
            try:
                got = ordered(body.decode("utf-8"))
            except ValueError as e:
                return "body is not JSON: %s" % e
            want = ordered(fixture(exp["body"]).decode("utf-8"))
            if got != want:
                return "body %s differs from %s" % (body.decode("utf-8", "replace"), exp["body"])
        return None

    def mismatch(self, problem):
        sys.stderr.write("peer: %s\n" % problem)
        data = json.dumps({"error": {"message": "peer: " + problem}}).encode()
        self.send_response(599)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def respond(self, r):
        data = fixture(r["body"]) if "body" in r else r.get("text", "").encode("utf-8")
        data = data * int(r.get("repeat", 1))
        if r.get("crlf"):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        end = r.get("end", "complete")
        if r.get("stallHead"):
            # No answer head at all until the client goes away.
            self.connection.settimeout(30)
            try:
                while self.connection.recv(4096):
                    pass
            except OSError:
                pass
            self.close_connection = True
            return
        chunked = r.get("chunked", True)
        self.send_response(int(r.get("status", 200)))
        for name, value in r.get("headers", {"Content-Type": "text/event-stream"}).items():
            self.send_header(name, value)
        if not chunked:
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
            return
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.wfile.flush()
        limit = int(r["cutAfter"]) if "cutAfter" in r else len(data)
        pieces = self.split(data[:limit], r)
        for piece in pieces:
            if piece:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
                time.sleep(float(r.get("pause", 0.01)))
        if end == "complete":
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        elif end == "cut":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif end == "stall":
            # Hold the connection until the client gives up (bounded, in case it never does).
            self.connection.settimeout(30)
            try:
                while self.connection.recv(4096):
                    pass
            except OSError:
                pass
            self.close_connection = True

    @staticmethod
    def split(data, r):
        if "split" in r:
            cuts = [0] + [c for c in r["split"] if 0 < c < len(data)] + [len(data)]
            return [data[a:b] for a, b in zip(cuts, cuts[1:])]
        every = int(r.get("every", 0))
        if every > 0:
            return [data[i:i + every] for i in range(0, len(data), every)]
        return [data]


class Server(ThreadingHTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
