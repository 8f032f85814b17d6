"""Reads one e-mail message (a file named by the first argument) with
Python's standard e-mail package and prints what a mail reader sees of it
as JSON (see ReadMailWithPython in smtpresponder.h)."""

import base64
import json
import re
import sys
from email import policy
from email.header import decode_header, make_header
from email.parser import BytesParser
from email.utils import getaddresses


def strict_addresses(values):
    """The address lists of raw header values, each name decoded by the
    older interface, which drops the white space between two adjacent
    encoded words (RFC 2047 section 6.2); policy.default keeps it in a
    display name."""
    return [[str(make_header(decode_header(name))), address] for name, address in getaddresses(values)]


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    msg = BytesParser(policy=policy.default).parsebytes(raw)
    plain = BytesParser(policy=policy.compat32).parsebytes(raw, headersonly=True)

    defects = []
    attachments = []
    body = None
    for part in msg.walk():  # the message itself first
        defects += [repr(d) for d in part.defects]
        for name, value in part.items():
            defects += ["%s: %r" % (name, d) for d in getattr(value, "defects", ())]
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            content_type = part["Content-Type"]
            attachments.append({
                "filename": part.get_filename(),
                "name": content_type.params.get("name") if content_type is not None else None,
                "content_type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
            })
        elif body is None and part.get_content_type() == "text/plain":
            body = part.get_content()

    lines = raw.split(b"\r\n")
    words = re.findall(rb"=\?[^?\s]+\?[BbQq]\?[^?\s]*\?=", raw)
    print(json.dumps({
        "from": getaddresses(msg.get_all("From", [])),
        "to": getaddresses(msg.get_all("To", [])),
        "cc": getaddresses(msg.get_all("Cc", [])),
        "bcc": getaddresses(msg.get_all("Bcc", [])),
        "from_strict": strict_addresses(plain.get_all("From", [])),
        "to_strict": strict_addresses(plain.get_all("To", [])),
        "cc_strict": strict_addresses(plain.get_all("Cc", [])),
        "subject": msg["Subject"],
        "message_id": msg["Message-ID"],
        "body": body,
        "attachments": attachments,
        "defects": defects,
        "longest_line": max(len(line) for line in lines),
        "long_lines": [line.decode("latin-1") for line in lines if len(line) >= 78],
        "longest_encoded_word": max((len(w) for w in words), default=0),
        "eight_bit": any(b >= 0x80 for b in raw),
    }))


main()
