#!/usr/bin/env python3
"""Serves the web page (build-web/) on this machine only.

    tools/web_serve.py [PAGE_DIR [PORT]]

Listens on 127.0.0.1 (PORT, default 8020; 0 picks a free one), prints the
address and serves the folder's files, .wasm as application/wasm, until
interrupted.  Any static web server does the same for the page.
"""
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html; charset=utf-8",
    }
    # Set by a test to see every request.
    requests = None

    def log_message(self, format, *args):
        if self.requests is not None:
            self.requests.append(self.path)


def make_server(root, port=0, requests=None):
    """A server of `root` on 127.0.0.1:port; requests (a list) gets every path asked for."""
    handler = functools.partial(type("Handler", (PageHandler,), {"requests": requests}), directory=root)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8020
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"web_serve: no page in {root} (make web)")
    server = make_server(root, port)
    print(f"Kurvix: http://127.0.0.1:{server.server_port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
