#!/usr/bin/python3
# Proxies for tests on 127.0.0.1 (a free port, printed as "PORT n"), each tunnelled
# connection logged on stdout as "CONNECT <kind> <host>:<port> <user>":
#   socks  SOCKS 4, 4A and 5; SOCKS 5 requires the user --user with the password read from
#          the first line of stdin (so that it never shows in a process list).
#   ftp    an FTP proxy: the client logs in as "user@host[:port]", the proxy opens the
#          control connection to that server and logs in there as "user".
# Runs until it is killed.
import argparse
import socket
import struct
import sys
import threading


def relay(a, b):
    def pump(src, dst):
        try:
            while True:
                data = src.recv(65536)
                if not data:
                    break
                dst.sendall(data)
        except OSError:
            pass
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
    threading.Thread(target=pump, args=(b, a), daemon=True).start()
    pump(a, b)


def read_exact(conn, n):
    data = b''
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise OSError('closed')
        data += chunk
    return data


def read_until_zero(conn):
    data = b''
    while not data.endswith(b'\0'):
        data += read_exact(conn, 1)
    return data[:-1]


def log(kind, host, port, user):
    print('CONNECT %s %s:%d %s' % (kind, host, port, user), flush=True)


def socks(conn, args, password):
    version = read_exact(conn, 1)[0]
    if version == 4:
        cmd, port = struct.unpack('!BH', read_exact(conn, 3))
        ip = read_exact(conn, 4)
        user = read_until_zero(conn).decode('latin-1')
        host = socket.inet_ntoa(ip)
        kind = 'SOCKS4'
        if ip[:3] == b'\0\0\0' and ip[3]:
            host = read_until_zero(conn).decode('latin-1')
            kind = 'SOCKS4A'
        upstream = socket.create_connection((host, port))
        conn.sendall(b'\0\x5a' + b'\0' * 6)
    elif version == 5:
        methods = read_exact(conn, read_exact(conn, 1)[0])
        if 2 not in methods:
            conn.sendall(b'\x05\xff')
            return
        conn.sendall(b'\x05\x02')
        read_exact(conn, 1)
        user = read_exact(conn, read_exact(conn, 1)[0]).decode('latin-1')
        given = read_exact(conn, read_exact(conn, 1)[0]).decode('latin-1')
        if user != args.user or given != password:
            conn.sendall(b'\x01\x01')
            print('REFUSED SOCKS5 %s' % user, flush=True)
            return
        conn.sendall(b'\x01\x00')
        _, cmd, _, atyp = read_exact(conn, 4)
        if atyp == 1:
            host = socket.inet_ntoa(read_exact(conn, 4))
        elif atyp == 3:
            host = read_exact(conn, read_exact(conn, 1)[0]).decode('latin-1')
        else:
            conn.sendall(b'\x05\x08\x00\x01' + b'\0' * 6)
            return
        port = struct.unpack('!H', read_exact(conn, 2))[0]
        upstream = socket.create_connection((host, port))
        conn.sendall(b'\x05\x00\x00\x01' + socket.inet_aton('0.0.0.0') + b'\0\0')
        kind = 'SOCKS5'
    else:
        return
    log(kind, host, port, user)
    relay(conn, upstream)


def ftp(conn, args, password):
    conn.sendall(b'220 proxy ready\r\n')
    reader = conn.makefile('rb')
    while True:
        line = reader.readline()
        if not line:
            return
        words = line.decode('latin-1').strip().split(' ', 1)
        if words[0].upper() == 'USER' and len(words) == 2 and '@' in words[1]:
            break
        conn.sendall(b'530 log in as user@host first\r\n')
    user, target = words[1].rsplit('@', 1)
    host, _, port = target.partition(':')
    port = int(port or 21)
    upstream = socket.create_connection((host, port))
    up_reader = upstream.makefile('rb')
    while True:  # the server's greeting, possibly several lines
        greeting = up_reader.readline()
        if not greeting or greeting[3:4] == b' ':
            break
    upstream.sendall(('USER %s\r\n' % user).encode('latin-1'))
    log('FTP', host, port, user)
    # The client waits for the answer to its USER line: nothing of it is left in the reader.
    relay(conn, upstream)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('kind', choices=['socks', 'ftp'])
    parser.add_argument('--user', default='')
    args = parser.parse_args()
    password = sys.stdin.readline().rstrip('\n')
    handler = socks if args.kind == 'socks' else ftp
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    print('PORT %d' % listener.getsockname()[1], flush=True)

    def serve(conn):
        try:
            handler(conn, args, password)
        except OSError:
            pass
        finally:
            conn.close()

    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == '__main__':
    main()
