#!/usr/bin/env python3
"""Small HTTPS server for tests: python3 https_server.py STATE ROOT

Makes a throwaway self-signed certificate (STATE/cert.pem, valid for
localhost and 127.0.0.1) with openssl, binds 127.0.0.1 on a free port,
writes the port to STATE/port and serves the files below ROOT.

STATE/routes (re-read on every request) overrides chosen paths, one per
line, fields separated by TAB:  path  kind  status  reason  hex-argument
  answer    status line with that status and reason, body = argument
  redirect  status line and a Location header = argument, empty body
  unsized   status line, body = argument without Content-Length (the end
            of the body is the end of the connection)
  stall     status line, a Content-Length of 1000 and 10 bytes, then nothing
A path with a query matches only that query; one without matches any.
Every request target is appended to STATE/requests before it is answered.
The server ends on SIGTERM, and by itself when its parent process ends.
"""
import functools
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time

state, root = sys.argv[1:3]
cert, key = os.path.join(state, "cert.pem"), os.path.join(state, "key.pem")
subprocess.run(
    ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
     "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
     "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"],
    check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

log_lock = threading.Lock()


def routes():
    table = {}
    try:
        with open(os.path.join(state, "routes"), encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) == 5:
                    table[fields[0]] = (fields[1], int(fields[2]), fields[3], bytes.fromhex(fields[4]))
    except FileNotFoundError:
        pass
    return table


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with log_lock, open(os.path.join(state, "requests"), "a", encoding="utf-8") as f:
            f.write(self.path + "\n")
        table = routes()
        route = table.get(self.path) or table.get(self.path.split("?", 1)[0])
        if route is None:
            return super().do_GET()
        kind, status, reason, arg = route
        self.send_response_only(status, reason)
        if kind == "redirect":
            self.send_header("Location", arg.decode("utf-8"))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "answer":
            self.send_header("Content-Length", str(len(arg)))
            self.end_headers()
            self.wfile.write(arg)
        elif kind == "unsized":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(arg)
        elif kind == "stall":
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            time.sleep(60)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, *args):
        super().__init__(*args)
        self.ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.ctx.load_cert_chain(cert, key)

    # The handshake runs in the request's own thread, so that a client that
    # never finishes it holds up nobody else.
    def finish_request(self, request, client_address):
        request.settimeout(10)
        try:
            tls = self.ctx.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(tls, client_address, self)
            tls.unwrap()  # close_notify: the client sees a clean end of a body without length
        except (ssl.SSLError, OSError):
            pass
        finally:
            tls.close()

    def handle_error(self, request, client_address):
        pass


def watch_parent(parent=os.getppid()):
    # A test program that dies without stopping the server takes it along.
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()
httpd = Server(("127.0.0.1", 0), functools.partial(Handler, directory=root))
with open(os.path.join(state, "port.tmp"), "w") as f:
    f.write(str(httpd.server_address[1]))
os.replace(os.path.join(state, "port.tmp"), os.path.join(state, "port"))
httpd.serve_forever()
