"""What the black-box expectations that differ by platform are, one row per platform."""

PLATFORMS = {
    "posix": {
        # Name of each program as the failure report gives it.
        "module": {"korpack": "korpack", "kordump": "kordump"},
        # Characters that end a directory part of a name.
        "delimiters": "/",
        # How the directory part of a file specification is handed on in front of each match.
        "directory_separator": "/",
        # Environment under which kordump writes 24-hour times with leading zeros and ":".
        "clock24_env": {"LC_ALL": "C"},
        # Code of an output written onto a full device, and of a pipe closed by its reader.
        "disk_full_code": 101,
        "broken_pipe_code": 109,
        # Code when a conversion's output would be its own input.
        "same_file_code": 32,
        # Order of the matches of a search: ascending bytes of their names, or the system's own.
        "search_order": "bytes",
        # Whether names that differ only in case name the same file.
        "names_ignore_case": False,
        # Bytes of a message that the failure report gives differently (the report is written
        # in the console's code page on Windows): a table for bytes.translate, or None.
        "report_bytes": None,
        # kordump's times of 0, 32707 and 50709 seconds under each locale (LC_ALL) named.
        "locale_times": [
            ("en_US.UTF-8", [b"12:00:00 AM", b"09:05:07 AM", b"02:05:09 PM"]),
            ("de_DE.UTF-8", [b"00:00:00", b"09:05:07", b"14:05:09"]),
            ("fi_FI.UTF-8", [b"00.00.00", b"09.05.07", b"14.05.09"]),  # T_FMT %H.%M.%S
            ("C", [b"00:00:00", b"09:05:07", b"14:05:09"]),
            ("xx_NOWHERE.UTF-8", [b"00:00:00", b"09:05:07", b"14:05:09"]),  # not installed: C
        ],
    },
    "win32": {
        "module": {"korpack": "korpack.exe", "kordump": "kordump.exe"},
        "delimiters": "\\:",
        "directory_separator": "\\",
        "clock24_env": {"LC_ALL": "en_GB.UTF-8"},
        # The system's own codes, passed through: ERROR_DISK_FULL, and for a pipe closed by its
        # reader ERROR_PIPE_NOT_CONNECTED as Wine gives it (Windows itself gives ERROR_NO_DATA, 232).
        "disk_full_code": 112,
        "broken_pipe_code": 233,
        "same_file_code": 32,
        "search_order": "system",
        "names_ignore_case": True,
        # ANSI 1252 to OEM 850 (the code pages of en_GB): an ellipsis has no OEM form and is
        # written as a dot; e acute is 0x82.
        "report_bytes": bytes.maketrans(b"\x85\xe9", b".\x82"),
        # Wine takes the thread locale from LC_ALL; C is en-US there.
        "locale_times": [
            ("en_US.UTF-8", [b"12:00:00 AM", b"9:05:07 AM", b"2:05:09 PM"]),
            ("C", [b"12:00:00 AM", b"9:05:07 AM", b"2:05:09 PM"]),
            ("en_GB.UTF-8", [b"00:00:00", b"09:05:07", b"14:05:09"]),
            ("de_DE.UTF-8", [b"00:00:00", b"09:05:07", b"14:05:09"]),
            ("fi_FI.UTF-8", [b"0.00.00", b"9.05.07", b"14.05.09"]),
        ],
    },
}
