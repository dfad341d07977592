#!/usr/bin/env python3
"""Loopback HTTPS server for the update tests: serves a folder; "<name>.status" answers "<name>" with a status.

Usage: https_server.py ROOT CERT KEY [LOG]  -- prints the chosen port on the first line of standard output;
with LOG, appends the path of every request to that file.
"""
import http.server
import os
import ssl
import sys
import threading
import time

root, cert, key = sys.argv[1:4]
log = sys.argv[4] if len(sys.argv) > 4 else None


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if log:
            with open(log, "a") as file:
                file.write(self.path + "\n")
        name = os.path.normpath(self.path.split("?", 1)[0]).lstrip("/")
        path = os.path.join(root, name)
        if os.path.isfile(path + ".status"):
            with open(path + ".status") as status:
                code = int(status.read().strip())
            self.send_response(code)
            if code != 204:
                self.send_header("Content-Length", "0")
            self.end_headers()
        elif os.path.isfile(path):
            with open(path, "rb") as file:
                body = file.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            self.send_error(404)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)


def leave_with_parent(parent):
    # A test killed by its runner must not leave this server holding the runner's output open.
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=leave_with_parent, args=(os.getppid(),), daemon=True).start()
print(server.server_address[1], flush=True)
server.serve_forever()
