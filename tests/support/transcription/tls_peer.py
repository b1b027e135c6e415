#!/usr/bin/python3
"""A one-shot HTTPS peer for the TLS test: a test CA and a server certificate for 127.0.0.1
are made in the given folder, then the server answers the Deepgram key request and the listen
upload. Prints the port once listening.

Usage: tls_peer.py <folder> <answer json file>
"""
import http.server
import os
import ssl
import subprocess
import sys

folder, answer_file = sys.argv[1], sys.argv[2]
answer = open(answer_file, "rb").read()


def run(*args):
    subprocess.run(["/usr/bin/openssl", *args], check=True, capture_output=True, cwd=folder)


run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
    "-keyout", "ca.key", "-out", "ca.pem")
run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
    "-out", "server.csr")
with open(os.path.join(folder, "ext.cnf"), "w") as ext:
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
    "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path == "/deepgram/v1/key" and self.headers.get("X-Platform") == "ios":
            self.reply(200, b'{"key":"tls-key"}')
        elif self.path.startswith("/v1/listen?") and self.headers.get("Authorization") == "Token tls-key" \
                and body.startswith(b"RIFF"):
            self.reply(200, answer)
        else:
            self.reply(400, b'{"error":"unexpected request"}')

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
