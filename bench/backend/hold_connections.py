#!/usr/bin/env python3
"""Holds idle and slow-header connections to a server until stopped (SIGTERM).

Idle sockets come from several loopback addresses, so they stay under a per-client cap; each slow
head has its own address and sends one byte per second. A socket the server closes is opened again,
so the number held stays the same for the whole run.

usage: hold_connections.py PORT IDLE SLOW [PER_ADDRESS]
"""
import selectors
import signal
import socket
import sys
import time

port, idle_count, slow_count = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
per_address = int(sys.argv[4]) if len(sys.argv) > 4 else 50
HEAD = b"GET /rest/v1/teardowns HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"s" * 200 + b"\r\n\r\n"

running = True
signal.signal(signal.SIGTERM, lambda *_: globals().update(running=False))
sel = selectors.DefaultSelector()


def open_socket(source):
    s = socket.socket()
    s.bind((source, 0))
    s.settimeout(3)
    try:
        s.connect(("127.0.0.1", port))
    except OSError:
        s.close()
        return None
    s.setblocking(False)
    return s


class Held:
    def __init__(self, source, slow):
        self.source, self.slow, self.sent, self.sock = source, slow, 0, None
        self.reopen()

    def reopen(self):
        if self.sock is not None:
            sel.unregister(self.sock)
            self.sock.close()
        self.sock, self.sent = open_socket(self.source), 0
        if self.sock is not None:
            sel.register(self.sock, selectors.EVENT_READ, self)


held = [Held(f"127.0.{10 + i // (per_address * 250)}.{1 + (i // per_address) % 250}", False)
        for i in range(idle_count)]
held += [Held(f"127.0.9.{1 + i}", True) for i in range(slow_count)]
reopened, next_byte = 0, time.monotonic()
while running:
    for key, _ in sel.select(timeout=0.2):
        try:
            data = key.fileobj.recv(4096)
        except OSError:
            data = b""
        if not data:
            key.data.reopen()
            reopened += 1
    if time.monotonic() >= next_byte:
        next_byte += 1.0
        for h in held:
            if h.slow and h.sock is not None:
                try:
                    h.sock.send(HEAD[h.sent % len(HEAD):h.sent % len(HEAD) + 1])
                    h.sent += 1
                except OSError:
                    h.reopen()
                    reopened += 1
    for h in held:
        if h.sock is None:
            h.reopen()
print(f"held {sum(h.sock is not None for h in held)} connections; reopened {reopened} that the "
      f"server closed", file=sys.stderr)
