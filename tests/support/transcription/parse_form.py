#!/usr/bin/python3
"""Parses a multipart/form-data body with Python's own email parser.

Usage: parse_form.py <body file> <content type>
Prints a JSON list of parts: name, filename, content_type, and the value as text
(for text parts), or as length, first bytes and, for vocab.bin, the inflated JSON.
"""
import base64
import email.parser
import email.policy
import json
import sys
import zlib

body = open(sys.argv[1], "rb").read()
head = b"Content-Type: " + sys.argv[2].encode() + b"\r\nMIME-Version: 1.0\r\n\r\n"
message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
if not message.is_multipart():
    sys.exit("not multipart")
parts = []
for part in message.iter_parts():
    payload = part.get_payload(decode=True)
    entry = {"name": part.get_param("name", header="content-disposition")}
    filename = part.get_param("filename", header="content-disposition")
    if filename is not None:
        entry["filename"] = filename
        entry["content_type"] = part.get_content_type()
        entry["length"] = len(payload)
        entry["head"] = base64.b64encode(payload[:4]).decode()
        if filename == "vocab.bin":
            entry["inflated"] = json.loads(zlib.decompress(payload, wbits=-15).decode("utf-8"))
    else:
        entry["value"] = payload.decode("utf-8")
    parts.append(entry)
print(json.dumps(parts))
