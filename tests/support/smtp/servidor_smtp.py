#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (aiosmtpd, Debian python3-aiosmtpd).

Listens on 127.0.0.1 on a free port, plain, with TLS from the first byte (--cert/--key) or, with
--starttls as well, plain until the client asks for STARTTLS (which is then required before any
mail); asks for a login when --user is given, and keeps every message it accepts as message-N.json in the
folder: the envelope, whether the session logged in, whether it had raised the connection to TLS
with STARTTLS, and the message as Python's email package
reads it (headers decoded, the text body, each attachment with its type, name and bytes in
base64). Prints "PORT <n>" once it listens; stops when its standard input closes.

    servidor_smtp.py --folder DIR [--cert server.pem --key server.key [--starttls]] [--user U --password P]
"""

import argparse
import asyncio
import base64
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
from email import policy
from email.parser import BytesParser
from email.utils import getaddresses, parseaddr


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        msg = BytesParser(policy=policy.default).parsebytes(raw)
        name, address = parseaddr(str(msg["From"]))
        body = msg.get_body(preferencelist=("plain",))
        parts = []
        for part in msg.iter_attachments():
            parts.append({
                "content_type": part.get_content_type(),
                "filename": part.get_filename(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
            })
        self.count += 1
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "authenticated": bool(getattr(session, "authenticated", False)),
            "starttls": getattr(session, "ssl", None) is not None,
            "from_name": name,
            "from_address": address,
            "to": [a for _, a in getaddresses([str(msg["To"])])],
            "subject": str(msg["Subject"]),
            "body_type": body.get_content_type() if body else "",
            "body_charset": body.get_content_charset() if body else "",
            "body": body.get_content() if body else "",
            "attachments": parts,
            "raw": base64.b64encode(raw).decode("ascii"),
        }
        path = os.path.join(self.folder, "message-%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.rename(path + ".tmp", path)
        return "250 Message accepted for delivery"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--folder", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--starttls", action="store_true")
    ap.add_argument("--user")
    ap.add_argument("--password")
    args = ap.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user \
            and auth_data.password.decode() == args.password
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    if args.user:
        kwargs = {"authenticator": authenticator, "auth_required": True, "auth_require_tls": False}
    if args.starttls:
        kwargs.update({"tls_context": context, "require_starttls": True})
        context = None
    port = free_port()
    controller = Controller(Handler(args.folder), hostname="127.0.0.1", port=port, ssl_context=context,
                            server_hostname="127.0.0.1", **kwargs)
    controller.start()
    print("PORT %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
