"""What the black-box expectations that differ by platform are, one row per platform."""

PLATFORMS = {
    "posix": {
        # Name of each program as the failure report gives it.
        "module": {"korpack": "korpack", "kordump": "kordump"},
        # Characters that end a directory part of a name.
        "delimiters": "/",
        # How the directory part of a specification is handed on in front of each match.
        "directory_separator": "/",
        # Environment under which kordump writes 24-hour times with leading zeros and ":".
        "clock24_env": {"LC_ALL": "C"},
        # Code of an output written onto a full device, and of a pipe closed by its reader.
        "disk_full_code": 101,
        "broken_pipe_code": 32,
        # Code when a conversion's output would be its own input.
        "same_file_code": 32,
    },
    "win32": {
        "module": {"korpack": "korpack.exe", "kordump": "kordump.exe"},
        "delimiters": "\\:",
        "directory_separator": "\\",
        "clock24_env": {"LC_ALL": "en_GB.UTF-8"},
        "disk_full_code": 101,
        "broken_pipe_code": 109,
        "same_file_code": 32,
    },
}
