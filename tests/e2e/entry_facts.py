#!/usr/bin/python3
"""The files of the window kill test, one process for thousands of them.

  entry_facts.py make FOLDER COUNT [OWNER]  makes COUNT files, each with times of its own, every
                                            third read-only, the first with a stored record (so
                                            that the creation time shown for it is the same at
                                            every run), all owned by OWNER when given
  entry_facts.py facts FOLDER               one line per entry: its name, times to the
                                            nanosecond, permissions and stored record, so that
                                            an entry half-changed differs from both its lines
                                            before and after a change
"""
import os
import pwd
import sys

RECORD = "user.DOSATTRIB"
# A normal file's record with the creation time 2001-02-03 04:05:06.007, as the program writes it.
FIRST_RECORD = bytes.fromhex(
    "3078300003000300110000000000000000000000000000000000000000000000000000007016b67d968dc001"
    "0000000000000000")


def make(folder, count, owner):
    os.makedirs(folder, exist_ok=True)
    ids = pwd.getpwnam(owner)[2:4] if owner else None
    for i in range(count):
        path = os.path.join(folder, "f%04d.txt" % i)
        with open(path, "w") as file:
            file.write("%d\n" % i)
        if i == 0:
            os.setxattr(path, RECORD, FIRST_RECORD)
        stamp = (1000000000 + i) * 1000000000 + i * 4999
        os.utime(path, ns=(stamp, stamp))
        if i % 3 == 0:
            os.chmod(path, 0o444)
        if ids:
            os.chown(path, *ids)


def facts(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        info = os.lstat(path)
        try:
            record = os.getxattr(path, RECORD, follow_symlinks=False).hex()
        except OSError:
            record = "-"
        print(name, info.st_mtime_ns, info.st_atime_ns, oct(info.st_mode & 0o7777), record)


if sys.argv[1] == "make":
    make(sys.argv[2], int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else None)
else:
    facts(sys.argv[2])
