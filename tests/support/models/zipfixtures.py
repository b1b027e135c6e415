#!/usr/bin/python3
"""Writes the ZIP archives the reader tests need: `zipfixtures.py <kind> <out.zip> [arg]`.

Archives come from Python's zipfile; where zipfile cannot produce a damaged or unusual archive,
a valid one is written first and then patched at the byte offsets the format defines.
"""
import io
import os
import struct
import sys
import zipfile


def eocd_offset(data):
    return data.rfind(b"PK\x05\x06")


def central_offset(data):
    return struct.unpack_from("<I", data, eocd_offset(data) + 16)[0]


def patch(path, offset, fmt, value):
    data = bytearray(open(path, "rb").read())
    struct.pack_into(fmt, data, offset, value)
    open(path, "wb").write(bytes(data))


def write(path, entries, compression=zipfile.ZIP_DEFLATED, comment=b""):
    with zipfile.ZipFile(path, "w", compression) as z:
        for name, content in entries:
            if name.endswith("/"):
                z.writestr(zipfile.ZipInfo(name), b"")
            else:
                z.writestr(name, content)
        z.comment = comment


class Unseekable(io.RawIOBase):
    """A sink without seek/tell, so zipfile falls back to data descriptors."""

    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def write(self, b):
        self.target.write(b)
        return len(b)


def main():
    kind, out = sys.argv[1], sys.argv[2]
    arg = sys.argv[3] if len(sys.argv) > 3 else None
    if kind == "tree":
        # stored and deflated entries, nested folders, an empty file, a folder without entry
        with zipfile.ZipFile(out, "w") as z:
            z.writestr(zipfile.ZipInfo("top/"), b"")
            z.writestr(zipfile.ZipInfo("top/empty/"), b"")
            z.writestr("top/stored.txt", b"stored bytes\n" * 100, zipfile.ZIP_STORED)
            z.writestr("top/deflated.bin", os.urandom(300000) + b"\0" * 700000, zipfile.ZIP_DEFLATED)
            z.writestr("top/nested/deeper/leaf.txt", "Grüße aus dem Archiv\n", zipfile.ZIP_DEFLATED)
            z.writestr("implicit/folder/file.txt", b"parent folder never listed", zipfile.ZIP_DEFLATED)
            z.writestr("zero.txt", b"", zipfile.ZIP_DEFLATED)
            z.writestr("zero-stored.txt", b"", zipfile.ZIP_STORED)
    elif kind == "empty":
        write(out, [])
    elif kind == "named":
        # one entry with the given name
        write(out, [(arg, b"x")])
    elif kind == "comment":
        # the largest comment, holding a fake end record whose length does not reach the end
        fake = b"PK\x05\x06" + b"\0" * 16 + struct.pack("<H", 3)
        comment = (fake + b"#" * 65535)[:65535]
        write(out, [("inside.txt", b"found")], comment=comment)
    elif kind == "bad-crc-stored":
        write(out, [("good.txt", b"fine"), ("altered.txt", b"original content")], zipfile.ZIP_STORED)
        data = bytearray(open(out, "rb").read())
        at = data.find(b"original content")
        data[at] ^= 0x20
        open(out, "wb").write(bytes(data))
    elif kind == "bad-crc-deflated":
        write(out, [("payload.txt", b"some deflated text " * 50)])
        data = open(out, "rb").read()
        patch(out, central_offset(data) + 16, "<I", 0xDEADBEEF)
    elif kind == "bomb":
        # 20 MiB of zeros declared as 1000 bytes in the central directory
        write(out, [("bomb.bin", b"\0" * (20 * 1024 * 1024))])
        data = open(out, "rb").read()
        patch(out, central_offset(data) + 24, "<I", 1000)
    elif kind == "short":
        # the entry yields fewer bytes than it declares
        write(out, [("short.txt", b"abc" * 100)])
        data = open(out, "rb").read()
        patch(out, central_offset(data) + 24, "<I", 301)
    elif kind == "large":
        # entries whose sizes add up to the given number of bytes
        total = int(arg)
        write(out, [("part1.bin", b"\0" * (total // 2)), ("part2.bin", b"\0" * (total - total // 2))])
    elif kind == "data-descriptor":
        with open(out, "wb") as f:
            with zipfile.ZipFile(Unseekable(f), "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr("streamed.txt", b"written without seeking " * 20)
    elif kind == "bzip2":
        write(out, [("packed.txt", b"bzip2 content " * 10)], zipfile.ZIP_BZIP2)
    elif kind == "method-mismatch":
        write(out, [("m.txt", b"mismatch " * 10)])
        patch(out, 8, "<H", 0)  # local header says stored, central directory says deflate
    elif kind == "multi-disk":
        write(out, [("a.txt", b"a")])
        data = open(out, "rb").read()
        patch(out, eocd_offset(data) + 4, "<H", 1)
    elif kind == "many-entries-marker":
        write(out, [("a.txt", b"a")])
        data = open(out, "rb").read()
        patch(out, eocd_offset(data) + 10, "<H", 0xFFFF)
    elif kind == "symlink":
        with zipfile.ZipFile(out, "w") as z:
            info = zipfile.ZipInfo("link")
            info.create_system = 3
            info.external_attr = (0o120777 << 16)
            z.writestr(info, "/etc/passwd")
    elif kind == "ten-fifth-bad":
        # ten stored entries, the fifth altered after writing
        write(out, [("file%d.txt" % i, b"content of file %d" % i) for i in range(10)], zipfile.ZIP_STORED)
        data = bytearray(open(out, "rb").read())
        at = data.find(b"content of file 4")
        data[at] ^= 0x01
        open(out, "wb").write(bytes(data))
    elif kind == "invalid-utf8":
        write(out, [("placeholder", b"x")])
        data = bytearray(open(out, "rb").read())
        for at in (30, central_offset(data) + 46):
            data[at:at + 2] = b"\xff\xfe"
        open(out, "wb").write(bytes(data))
    elif kind == "empty-name":
        write(out, [("x", b"x")])
        data = open(out, "rb").read()
        patch(out, 26, "<H", 0)
        patch(out, central_offset(data) + 28, "<H", 0)
    elif kind == "nul-name":
        write(out, [("ab", b"x")])
        data = bytearray(open(out, "rb").read())
        for at in (30, central_offset(data) + 46):
            data[at + 1] = 0
        open(out, "wb").write(bytes(data))
    else:
        sys.exit("unknown kind " + kind)


if __name__ == "__main__":
    main()
