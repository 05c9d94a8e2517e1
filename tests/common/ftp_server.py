#!/usr/bin/python3
# A local FTP server for tests: serves --root to one user on 127.0.0.1 (a free port,
# printed as "PORT n"), with file names taken and given as single bytes (Latin-1, which
# carries Windows-1252 names byte for byte), as Windows peers send them; user names and
# passwords are read the same way. The password is read (in UTF-8) from the first line of
# stdin, so that it never shows in a process list. With --tls
# DIR a key and a certificate for 127.0.0.1 are made in DIR (cert.pem) and the server
# requires explicit TLS (AUTH TLS) on the control connection and on every data connection
# (PROT P), and, as many servers do, a data connection must resume the TLS session of its
# control connection. With --tls-control-only the server takes AUTH TLS and plain logins but
# refuses to protect data connections (PROT P). As it takes names as bytes, it does not
# announce UTF8 in its FEAT reply. With --stock the server is pyftpdlib as shipped, names in
# UTF-8 (what it cannot read as UTF-8 it replaces). With --drop-retr every download sends the
# preliminary reply and half of the file, then drops both connections without a word, as a
# server does that dies or loses its network during a transfer. With --long-nlst the names
# are listed in "ls -l" form, as some servers answer NLST. Runs until it is killed.
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import FilesystemError
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler, _strerror
from pyftpdlib.servers import FTPServer


class ByteNames:
    long_nlst = False

    def decode(self, data):
        return data.decode('latin-1')

    def ftp_NLST(self, path):
        try:
            listing = sorted(self.run_as_current_user(self.fs.listdir, path))
        except (OSError, FilesystemError) as err:
            self.respond('550 %s.' % _strerror(err))
            return None
        if self.long_nlst:
            lines = self.fs.format_list(path, listing)
            data = ''.join(line.decode('utf8') for line in lines).encode('latin-1', 'replace')
        else:
            data = ''.join(name + '\r\n' for name in listing).encode('latin-1', 'replace')
        self.push_dtp_data(data, cmd="NLST")
        return path


    def ftp_FEAT(self, line):
        push = self.push
        self.push = lambda data: push(data.replace(' UTF8\r\n', ''))
        try:
            super().ftp_FEAT(line)
        finally:
            del self.push


class PlainHandler(ByteNames, FTPHandler):
    pass


class HalfThenDrop:
    def __init__(self, handler, data):
        self.handler, self.data, self.sent = handler, data, False

    def more(self):
        if not self.sent:
            self.sent = True
            return self.data[:len(self.data) // 2]
        self.handler.close()
        return b''


class DroppingHandler(PlainHandler):
    def ftp_RETR(self, file):
        with open(file, 'rb') as f:
            data = f.read()
        self.push_dtp_data(HalfThenDrop(self, data), isproducer=True, cmd="RETR")
        return file


class TlsDataHandler(TLS_DTPHandler):
    # pyftpdlib closes a data connection that has something to read before the transfer
    # command came, but a client may start the TLS handshake right after connecting (curl
    # does): while the handshake is pending the connection stays and the handshake runs.
    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()

    # A data connection that does not resume the control connection's session could come
    # from anyone who saw the port: refused, as vsftpd's require_ssl_reuse does.
    def handle_ssl_established(self):
        from OpenSSL.SSL import _lib
        if not _lib.SSL_session_reused(self.socket._ssl):
            self.cmd_channel.respond("522 Data connection must reuse the TLS session.")
            self.close()


class TlsHandler(ByteNames, TLS_FTPHandler):
    dtp_handler = TlsDataHandler


class TlsControlOnlyHandler(TlsHandler):
    def ftp_PROT(self, line):
        if line.upper() == 'P':
            self.respond('534 Data connections are not protected here.')
        else:
            super().ftp_PROT(line)


def make_certificate(folder):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = '127.0.0.1'
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b'subjectAltName', False, b'IP:127.0.0.1'),
        crypto.X509Extension(b'basicConstraints', True, b'CA:TRUE'),
    ])
    cert.sign(key, 'sha256')
    cert_file = os.path.join(folder, 'cert.pem')
    key_file = os.path.join(folder, 'key.pem')
    with open(cert_file, 'wb') as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(key_file, 'wb') as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    return cert_file, key_file


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--user', required=True)
    parser.add_argument('--tls')
    parser.add_argument('--tls-control-only', action='store_true')
    parser.add_argument('--stock', action='store_true')
    parser.add_argument('--drop-retr', action='store_true')
    parser.add_argument('--long-nlst', action='store_true')
    args = parser.parse_args()
    password = sys.stdin.buffer.readline().decode('utf-8').rstrip('\n')
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, password, args.root, perm='elradfmw')
    handler = PlainHandler
    if args.stock:
        handler = FTPHandler
    if args.drop_retr:
        handler = DroppingHandler
    handler.long_nlst = args.long_nlst
    if args.tls:
        handler = TlsHandler
        handler.certfile, handler.keyfile = make_certificate(args.tls)
        if args.tls_control_only:
            handler = TlsControlOnlyHandler
        else:
            handler.tls_control_required = True
            handler.tls_data_required = True
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(('127.0.0.1', 0), handler)
    print('PORT %d' % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == '__main__':
    main()
