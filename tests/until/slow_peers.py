#!/usr/bin/env python3
"""Peers that never answer, on loopback addresses only, for the Until tests.

  slow_peers.py tcp HOST:PORT ...   listeners whose accept queue is full, so
                                     that every further connection attempt
                                     hangs as towards a host that drops packets
  slow_peers.py dns HOST            a name server that takes every question
                                     and answers none

Prints "ready" once all are set up, then waits until it is killed.
"""
import socket
import sys
import time

kind, addresses = sys.argv[1], sys.argv[2:]
kept = []
for address in addresses:
    if kind == "dns":
        server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        server.bind((address, 53))
        kept.append(server)
        continue
    host, port = address.rsplit(":", 1)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, int(port)))
    listener.listen(0)
    kept.append(listener)
    # Fill the accept queue; the kernel drops every SYN after that.
    for _ in range(2):
        client = socket.socket()
        client.setblocking(False)
        try:
            client.connect((host, int(port)))
        except BlockingIOError:
            pass
        kept.append(client)
time.sleep(0.3)
print("ready", flush=True)
while True:
    time.sleep(60)
