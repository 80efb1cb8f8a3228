#!/usr/bin/env python3
"""A fleet whose answers are known, dated back from today, for report_fleet.sh.

fleet.py DIR writes into DIR:
  shared.log    one shared log: computers newly short, short all along, short
                again after a gap, recovered lately and long ago, rare, a
                flood, forged dates and look-alike names
  journal.json  journalctl -o json: corvane's own entries, a logger(1) entry
                and a python3 entry that carry the record, one from another
                host, one the journal took a week after its date, cron's
  syslog.log    rsyslog's lines: one from the computer itself, one from
                another host
  logs/         a folder of per-computer logs, WS-A.log holding a WS-Q record
  expected.json what the report must answer
"""
import datetime
import json
import os
import sys

out = sys.argv[1]
today = datetime.date.today()


def day(n):
    """The day n days before today."""
    return today - datetime.timedelta(days=n)


def record(when, computer, threshold, user="USER", time="08:00:00"):
    return (f"{when:%m/%d/%Y},{time},{user},{computer},"
            f"The Windows drive free space is below {threshold} % !")


lines = []


def short(computer, first, last, threshold, user="USER"):
    """Short every day from `first` days ago to `last` days ago."""
    for n in range(first, last - 1, -1):
        lines.append(record(day(n), computer, threshold, user))


short("NEW-01", 2, 0, 5, "ANNA")           # new: nothing before these 3 days
short("ALWAYS-01", 119, 0, 10, "BEN")     # short all along
short("ALWAYS-02", 199, 0, 15, "CARL")    # the first in the logs' history
short("GAP-01", 70, 50, 25, "DORA")       # short, recovered, short again
short("GAP-01", 10, 0, 25, "DORA")
short("RECOV-01", 60, 20, 10, "EVE")      # recovered this week (20 days quiet)
short("RECOV-02", 100, 70, 10, "FRED")    # recovered long ago
lines.append(record(day(3), "RARE-01", 20, "GUS"))   # two records in all
lines.append(record(day(1), "RARE-01", 20, "GUS"))
short("FLOOD-01", 30, 0, 10, "HAL")
# One day of one computer's flood: thousands of lines, still one computer short.
lines += [record(day(5), "FLOOD-01", 10, "HAL", f"09:{k // 60 % 60:02d}:{k % 60:02d}")
          for k in range(3000)]
# Forged dates: one far ahead, one far before the logs.
lines.append("12/31/2099,08:00:00,MALLORY,DC-01,The Windows drive free space is below 5 % !")
lines.append("01/01/1980,08:00:00,MALLORY,OLD-01,The Windows drive free space is below 5 % !")
# Names that read as one: plain, with a zero width space, with a Cyrillic
# capital O, with a soft hyphen.
for name in ["ACCT-0001", "ACCT\u200b-0001", "ACCT-\u041e001", "ACCT\u00ad-0001"]:
    lines.append(record(day(30), name, 10, "IDA"))

with open(os.path.join(out, "shared.log"), "w", encoding="utf-8", newline="") as f:
    f.write("".join(line + "\r\n" for line in lines))

# The system's journal as journalctl -o json writes it.
MESSAGE_ID = "827ac9a3a05e4e7ba2a0a410e9b8ef48"
noon = datetime.datetime.combine(day(1), datetime.time(8, 0, 0))


def realtime(moment):
    # The record's moment read as UTC, as the journal's clock would give it
    # for a workstation on UTC.
    epoch = datetime.datetime(1970, 1, 1)
    return str(int((moment - epoch).total_seconds()) * 1000000)


def entry(computer, comm, host, when=noon, ident="corvane", extra=None):
    e = {"__REALTIME_TIMESTAMP": realtime(when), "PRIORITY": "4", "_COMM": comm,
         "_HOSTNAME": host, "SYSLOG_IDENTIFIER": ident,
         "MESSAGE": record(day(1), computer, 10, "JOE")}
    e.update(extra or {})
    return json.dumps(e)


journal = [
    entry("PC-J1", "corvane", "pc-j1.example.org", extra={"MESSAGE_ID": MESSAGE_ID}),
    entry("PC-J2", "logger", "pc-j2"),                          # logger -t corvane
    entry("PC-J3", "python3", "pc-j3", ident="python3",         # a native entry
          extra={"MESSAGE_ID": MESSAGE_ID}),
    entry("PC-J4", "corvane", "hr-0314", extra={"MESSAGE_ID": MESSAGE_ID}),
    entry("PC-J5", "corvane", "pc-j5", when=noon + datetime.timedelta(days=7),
          extra={"MESSAGE_ID": MESSAGE_ID}),
] + [json.dumps({"__REALTIME_TIMESTAMP": realtime(noon), "_COMM": "cron", "_HOSTNAME": "pc-j1",
                 "SYSLOG_IDENTIFIER": "CRON", "MESSAGE": f"(root) CMD (job {k})"})
     for k in range(300)]
with open(os.path.join(out, "journal.json"), "w", encoding="utf-8") as f:
    f.write("".join(line + "\n" for line in journal))

stamp = f"{day(1):%b} {day(1).day:2d} 08:00:00"
with open(os.path.join(out, "syslog.log"), "w", encoding="utf-8") as f:
    f.write(f"{stamp} pc-s1 corvane[10]: {record(day(1), 'PC-S1', 10, 'KIM')}\n")
    f.write(f"{stamp} hr-0314 corvane[11]: {record(day(1), 'DC-02', 10, 'KIM')}\n")
    f.write(f"{stamp} pc-s1 sshd[12]: Accepted publickey for kim\n")

os.makedirs(os.path.join(out, "logs"), exist_ok=True)
with open(os.path.join(out, "logs", "WS-A.log"), "w", encoding="utf-8", newline="") as f:
    f.write(record(day(2), "WS-A", 10) + "\r\n" + record(day(1), "WS-Q", 10) + "\r\n")
with open(os.path.join(out, "logs", "WS-B.log"), "w", encoding="utf-8", newline="") as f:
    f.write(record(day(1), "ws-b", 10) + "\r\n")


def weeks(first, last, only=None):
    """Days short in each of the last 8 weeks, oldest first, of a computer
    short every day from `first` to `last` days ago."""
    counts = [0] * 8
    days = only if only is not None else range(last, first + 1)
    for n in days:
        if n <= 55:
            counts[(55 - n) // 7] += 1
    return counts


gap = list(range(0, 11)) + list(range(50, 71))
expected = {
    "today": today.isoformat(),
    # Worst first: the lowest threshold, then the most days short, then the name.
    "now": [
        {"computer": "NEW-01", "days_short": 3, "lowest_threshold": 5,
         "short_since": day(2).isoformat(), "new": True, "last_user": "ANNA",
         "weeks": weeks(2, 0)},
        {"computer": "ALWAYS-01", "days_short": 7, "lowest_threshold": 10,
         "short_since": day(119).isoformat(), "new": False, "last_user": "BEN",
         "weeks": weeks(119, 0)},
        {"computer": "FLOOD-01", "days_short": 7, "lowest_threshold": 10,
         "short_since": day(30).isoformat(), "new": False, "last_user": "HAL",
         "weeks": weeks(30, 0), "doubts": ["flood"]},
        {"computer": "ALWAYS-02", "days_short": 7, "lowest_threshold": 15,
         "short_since": day(199).isoformat(), "new": False, "last_user": "CARL",
         "weeks": weeks(199, 0)},
        {"computer": "RARE-01", "days_short": 2, "lowest_threshold": 20,
         "short_since": day(3).isoformat(), "new": True, "last_user": "GUS",
         "weeks": weeks(0, 0, only=[3, 1])},
        {"computer": "GAP-01", "days_short": 7, "lowest_threshold": 25,
         "short_since": day(10).isoformat(), "new": False, "last_user": "DORA",
         "weeks": weeks(0, 0, only=gap)},
    ],
    "this_week": {"short": 6, "new": 2, "recovered": 1},
    # The week before: ALWAYS-01, ALWAYS-02, FLOOD-01, GAP-01 (new again
    # then: its last record before was 40 days earlier).
    "week_before": {"short": 4, "new": 1, "recovered": 0},
    "first_day": day(199).isoformat(),
    # FLOOD-01's flood: that day ALWAYS-01, ALWAYS-02, GAP-01 and FLOOD-01 were short.
    "flood_day": day(5).isoformat(),
    "doubts": {"DC-01": ["future-date"], "OLD-01": ["early-date"], "FLOOD-01": ["flood"],
               "ACCT-0001": ["look-alike"], "ACCT\u200b-0001": ["look-alike"],
               "ACCT-\u041e001": ["look-alike"], "ACCT\u00ad-0001": ["look-alike"]},
    # The most recently recovered first, then by name (byte order).
    "recovered": ["RECOV-01", "ACCT-0001", "ACCT-\u041e001", "ACCT\u00ad-0001",
                  "ACCT\u200b-0001"],
    "recovered_earlier": 1,
    "journal_doubts": {"PC-J1": [], "PC-J2": ["other-sender"], "PC-J3": ["other-sender"],
                       "PC-J4": ["other-host"], "PC-J5": ["clock"]},
    "syslog_doubts": {"PC-S1": [], "DC-02": ["other-host"]},
    "folder_doubts": {"WS-A": [], "WS-Q": ["other-file"], "ws-b": []},
}
with open(os.path.join(out, "expected.json"), "w", encoding="utf-8") as f:
    json.dump(expected, f, ensure_ascii=False, indent=1)
